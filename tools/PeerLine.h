#pragma once

// The line the peer tool speaks on: a pseudo-terminal it makes for the program to
// open, or a serial device.
#include <string>
#include <zlib.h>

[[noreturn]] void fail(const std::string& why);

struct Line {
    int fd = -1;
    int slaveKeeper = -1; // holds the pty open while the program has not opened it yet
};

// Makes the line; for a pseudo-terminal prints "PTY <path>" for the program to open.
// waitForOpen: return once the program has opened the pty (nothing is sent into a line
// nobody listens to); keepOpen: hold the pty's other end open so the program sees no
// hang-up while it reopens the port.
Line openLine(bool pty, const std::string& device, long bps, bool waitForOpen, bool keepOpen);

// Whether the program has the pty's other end open now (a device: always).
bool programPresent(int fd);

void printCrc(uLong crc, long long count);
