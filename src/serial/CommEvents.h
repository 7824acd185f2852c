#pragma once

// Codes the serial component reports in CommEvent.
namespace comm {
enum Event {
    EvSend = 1,
    EvReceive = 2,
    EvCts = 3,
    EvDsr = 4,
    EvCd = 5,
    EvRing = 6,
    EvEof = 7,
    ErBreak = 1001,
    ErCtsTimeout = 1002,
    ErDsrTimeout = 1003,
    ErFrame = 1004,
    ErOverrun = 1006,
    ErCdTimeout = 1007,
    ErRxOver = 1008,
    ErRxParity = 1009,
    ErTxFull = 1010,
    ErDcb = 1011,
};
} // namespace comm
