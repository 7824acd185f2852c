#pragma once

#include "text/Texts.h"

// What the communication event handler does with each CommEvent code.
enum class CommEventKind { Ignored, Data, Event, Error };

struct CommEventInfo {
    CommEventKind kind;
    T message;      // the same in every language
    bool losesData; // overrun and receive-buffer overflow
};

CommEventInfo describeCommEvent(int code);
