#include "CommEventTable.h"

CommEventInfo describeCommEvent(int code) {
    using K = CommEventKind;
    switch (code) {
    case 1:
        return {K::Ignored, {}, false};
    case 2:
        return {K::Data, {}, false};
    case 3:
        return {K::Event, QStringLiteral("Change in CTS Detected"), false};
    case 4:
        return {K::Event, QStringLiteral("Change in DSR Detected"), false};
    case 5:
        return {K::Event, QStringLiteral("Change in CD Detected"), false};
    case 6:
        return {K::Event, QStringLiteral("The Phone is Ringing"), false};
    case 7:
        return {K::Event, QStringLiteral("End of File Detected"), false};
    case 1001:
        return {K::Error, QStringLiteral("Break Received"), false};
    case 1002:
        return {K::Error, QStringLiteral("CTS Timeout"), false};
    case 1003:
        return {K::Error, QStringLiteral("DSR Timeout"), false};
    case 1004:
        return {K::Error, QStringLiteral("Framing Error"), false};
    case 1006:
        return {K::Error, QStringLiteral("Overrun Error"), true};
    case 1007:
        return {K::Error, QStringLiteral("Carrier Detect Timeout"), false};
    case 1008:
        return {K::Error, QStringLiteral("Receive Buffer Overflow"), true};
    case 1009:
        return {K::Error, QStringLiteral("Parity Error"), false};
    case 1010:
        return {K::Error, QStringLiteral("Transmit Buffer Full"), false};
    case 1011:
        return {K::Error, QStringLiteral("Error retrieving DCB"), false};
    default:
        return {K::Error, QStringLiteral("Unknown error or event"), false};
    }
}
