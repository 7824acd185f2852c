/*
 * Routes Dial and Hang Up to the modem functions, passing the shared prompts, port and language.
 * It also keeps the two actions' enabled state in step with the port and with sends:
 * setLineCommands(false) records Hang Up's state so that setLineCommands(true) can restore it.
 */
#include "CallCommands.h"

#include "common/ProgramState.h"
#include "common/WaitCycle.h"
#include "modem/Dialling.h"
#include "serial/MSComm.h"

#include <QAction>
#include <QElapsedTimer>

CallCommands::CallCommands(Services services, CallControls& window, QAction& dialItem,
                           QAction& hangUpItem)
    : m_s(std::move(services)), m_window(window), m_dialItem(dialItem), m_hangUpItem(hangUpItem) {
    // Hang Up starts disabled; only showPort, setHangUpEnabled or setLineCommands turn it on.
    m_hangUpItem.setEnabled(false);
}

void CallCommands::dial() {
    modem::dial(m_s.prompts, m_s.comm, m_s.state.LanguageOffset, m_window);
}

void CallCommands::hangUp() {
    modem::hangUp(m_s.prompts, m_s.comm, m_window);
}

void CallCommands::setHangUpEnabled(bool enabled) {
    m_hangUpItem.setEnabled(enabled);
}

void CallCommands::showPort(bool open) {
    m_dialItem.setEnabled(true);
    m_hangUpItem.setEnabled(open);
}

void CallCommands::setLineCommands(bool enabled) {
    // Only the disabling call records the state, so repeated enabling reuses it. For example, if
    // Hang Up was on and the port closed during the send, PortOpen() is false and Hang Up comes
    // back disabled.
    if (!enabled)
        m_hangUpBeforeSend = m_hangUpItem.isEnabled();
    m_dialItem.setEnabled(enabled);
    m_hangUpItem.setEnabled(enabled && m_hangUpBeforeSend && m_s.comm.PortOpen());
}

void CallCommands::waitUntilSent(int maxMs) {
    MSComm& comm = m_s.comm;
    QElapsedTimer waited;
    waited.start();
    waitUntil(m_s.state.wake, [&] {
        // The wait ends when the port closes, the output buffer empties, or maxMs has passed since
        // start, so bytes that never leave cannot hold it forever.
        return !comm.PortOpen() || comm.OutBufferCount() == 0 || waited.hasExpired(maxMs);
    });
}
