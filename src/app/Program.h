#pragma once

#include "common/ProgramState.h"
#include "common/Services.h"
#include "serial/MSComm.h"
#include "settings/SettingsStore.h"
#include "terminal/frmTerminal.h"

#include <memory>

// The program put together: the serial component on the real device layer, the
// program state and the main window, on a settings file and with prompts and a clock
// from the caller. main() runs it; the try-out test and the screenshots use it as is.
class Program {
  public:
    // endProgram: what the window's closing procedure calls to end the event loop.
    Program(SettingsStore& store, Prompts& prompts, Clock& clock, std::function<void()> endProgram,
            std::function<void(const QString&, const QString&)> tellDesktop = {});
    ~Program();

    frmTerminal& window() { return *m_window; }
    MSComm& comm() { return m_comm; }
    ProgramState& state() { return m_state; }

  private:
    SettingsStore& m_store;
    PosixSerialOs m_os;
    MSComm m_comm;
    ProgramState m_state;
    Services m_services;
    std::unique_ptr<frmTerminal> m_window;
};
