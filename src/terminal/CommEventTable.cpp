/*
 * Maps a numeric CommEvent code to how the event handler treats it: a kind, a message and whether
 * received data was lost.
 */
#include "CommEventTable.h"

#include "serial/CommEvents.h"

CommEventInfo describeCommEvent(int code) {
    using K = CommEventKind;
    // Send events are ignored and receive events carry data, both with an empty message. Any code
    // not listed falls to the default and is reported as an error with the unknown-error message,
    // so every code gets an answer.
    switch (code) {
    case comm::EvSend:
        return {K::Ignored, {}, false};
    case comm::EvReceive:
        return {K::Data, {}, false};
    // Line-state changes and end of file are events, not errors, and none of them loses data.
    case comm::EvCts:
        return {K::Event, T::EventCts, false};
    case comm::EvDsr:
        return {K::Event, T::EventDsr, false};
    case comm::EvCd:
        return {K::Event, T::EventCd, false};
    case comm::EvRing:
        return {K::Event, T::EventRing, false};
    case comm::EvEof:
        return {K::Event, T::EventEof, false};
    case comm::ErBreak:
        return {K::Error, T::ErrorBreak, false};
    case comm::ErCtsTimeout:
        return {K::Error, T::ErrorCtsTimeout, false};
    case comm::ErDsrTimeout:
        return {K::Error, T::ErrorDsrTimeout, false};
    case comm::ErFrame:
        return {K::Error, T::ErrorFrame, false};
    case comm::ErOverrun:
        return {K::Error, T::ErrorOverrun, true};
    case comm::ErCdTimeout:
        return {K::Error, T::ErrorCdTimeout, false};
    case comm::ErRxOver:
        return {K::Error, T::ErrorRxOver, true};
    case comm::ErRxParity:
        return {K::Error, T::ErrorRxParity, false};
    case comm::ErTxFull:
        return {K::Error, T::ErrorTxFull, false};
    case comm::ErDcb:
        return {K::Error, T::ErrorDcb, false};
    default:
        return {K::Error, T::ErrorUnknown, false};
    }
}
