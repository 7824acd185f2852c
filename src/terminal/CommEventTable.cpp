#include "CommEventTable.h"

CommEventInfo describeCommEvent(int code) {
    using K = CommEventKind;
    switch (code) {
    case 1:
        return {K::Ignored, {}, false};
    case 2:
        return {K::Data, {}, false};
    case 3:
        return {K::Event, T::EventCts, false};
    case 4:
        return {K::Event, T::EventDsr, false};
    case 5:
        return {K::Event, T::EventCd, false};
    case 6:
        return {K::Event, T::EventRing, false};
    case 7:
        return {K::Event, T::EventEof, false};
    case 1001:
        return {K::Error, T::ErrorBreak, false};
    case 1002:
        return {K::Error, T::ErrorCtsTimeout, false};
    case 1003:
        return {K::Error, T::ErrorDsrTimeout, false};
    case 1004:
        return {K::Error, T::ErrorFrame, false};
    case 1006:
        return {K::Error, T::ErrorOverrun, true};
    case 1007:
        return {K::Error, T::ErrorCdTimeout, false};
    case 1008:
        return {K::Error, T::ErrorRxOver, true};
    case 1009:
        return {K::Error, T::ErrorRxParity, false};
    case 1010:
        return {K::Error, T::ErrorTxFull, false};
    case 1011:
        return {K::Error, T::ErrorDcb, false};
    default:
        return {K::Error, T::ErrorUnknown, false};
    }
}
