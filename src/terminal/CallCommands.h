#pragma once

#include "common/Services.h"

class CallControls;
class QAction;

// Dial and Hang Up: the two menu items (and their toolbar buttons, the same actions),
// what a send does to them, and the wait for a hang-up's bytes to leave the port.
class CallCommands {
  public:
    CallCommands(Services services, CallControls& window, QAction& dialItem, QAction& hangUpItem);

    void dial();
    void hangUp();

    void setHangUpEnabled(bool enabled);
    // Dial stays available; Hang Up while the port is open.
    void showPort(bool open);
    // During a send neither may touch the line; afterwards Hang Up is back as it was,
    // if the port is still open.
    void setLineCommands(bool enabled);
    // Lets the window's events run until the port has sent what it holds, or the time
    // is up.
    void waitUntilSent(int maxMs);

  private:
    Services m_s;
    CallControls& m_window;
    QAction& m_dialItem;
    QAction& m_hangUpItem;
    bool m_hangUpBeforeSend = false;
};
