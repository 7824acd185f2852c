#pragma once

// The peer as a stand-in Amiga for a user trying Trackferry: it speaks to the user
// through the program's terminal. A typed "r" (or a disk image simply sent) makes it
// receive a disk image and show its CRC-32; a typed "s" makes it send one at once
// (the user has started the program's receive before typing it, as with an Amiga
// the receiving side starts first); "?" shows the keys again.
// It greets the program each time the program opens the port, and ends when the
// program that started it is gone.
#include "PeerLine.h"

struct TryOptions {
    bool german = false;
    long rate = 100000; // bytes a second the peer sends: a transfer one can watch
};

int serveTryOut(Line& line, const TryOptions& options);
