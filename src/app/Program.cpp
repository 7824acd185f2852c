#include "Program.h"

#include "settings/PortPaths.h"

Program::Program(SettingsStore& store, Prompts& prompts, Clock& clock,
                 std::function<void()> endProgram,
                 std::function<void(const QString&, const QString&)> tellDesktop)
    : m_store(store), m_comm(m_os, [this](int port) { return portpaths::pathFor(m_store, port); }),
      m_services{
          prompts, clock, store, m_comm, m_state, std::move(endProgram), std::move(tellDesktop)} {
    m_window = std::make_unique<frmTerminal>(m_services);
    m_window->Form_Load();
}

Program::~Program() {
    // The port is closed while the window still hears of it, then the window goes.
    m_comm.setPortOpen(false);
    m_window.reset();
}
