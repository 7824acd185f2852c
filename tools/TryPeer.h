#pragma once

// The peer as a stand-in Amiga for a user trying Trackferry: it speaks to the user
// through the program's terminal, and through its standard output ("say" lines) to
// the program's window that stands for the Amiga's screen. A disk image sent to it
// (or a typed "r" first) makes it receive one and show its CRC-32; the order "send"
// on its standard input (the window's button), or a typed "s", makes it send one at
// once (the user has started the program's receive before, as with an Amiga the
// receiving side starts first); "?" shows the keys again.
// It greets the program each time the program opens the port, and ends when the
// program that started it is gone.
#include "PeerLine.h"

struct TryOptions {
    bool german = false;
    long rate = 100000; // bytes a second the peer sends: a transfer one can watch
};

int serveTryOut(Line& line, const TryOptions& options);
