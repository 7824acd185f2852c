#pragma once

#include "common/Language.h"
#include <QtGlobal>

class MSComm;
class Prompts;

// The window's side of dialling and hanging up.
class CallControls {
  public:
    virtual ~CallControls() = default;
    // Opens a closed port (closes an open one); reports its own failure.
    virtual void portToggle() = 0;
    // The Hang Up menu item and toolbar button together.
    virtual void setHangUpEnabled(bool enabled) = 0;
    virtual void StartConnectTimer() = 0;
    // Everything back to "no call, port closed" after a hang-up.
    virtual void showHungUp() = 0;
    // Lets the window's events run until the port has sent what it holds, for at most
    // the given time.
    virtual void waitUntilSent(int maxMs) = 0;
};

// Dialling and hanging up a modem with AT commands. The program does not follow the
// modem: its replies arrive as received data in the terminal.
namespace modem {

// Asks for a number and sends "ATDT" + the number as typed + CR LF, opening the port
// first when it is closed.
void dial(Prompts& prompts, MSComm& comm, Language language, CallControls& window);

// Sends "ATH", pulses DTR (restoring its value), closes the port and resets the window.
void hangUp(Prompts& prompts, MSComm& comm, CallControls& window);

} // namespace modem
