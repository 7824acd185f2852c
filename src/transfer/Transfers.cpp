#include "Transfers.h"

#include "common/Clock.h"
#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "settings/PortParams.h"
#include "terminal/frmTerminal.h"
#include "text/TextTable.h"
#include "text/Texts.h"
#include "transfer/TransferMath.h"

#include <QAction>
#include <QPushButton>

using namespace transfermath;

Transfers::Transfers(frmTerminal& window, Services& services, frmCancelSend& status)
    : m_window(window), m_s(services), m_status(status) {}

QString Transfers::Text(T id) const {
    return texts::get(id, m_s.state.LanguageOffset);
}

void Transfers::setTransferControls(bool enabled) {
    // While a transfer runs nothing may start another one or change the port under it;
    // afterwards the send and receive controls follow the port again.
    const bool portOpen = m_s.comm.PortOpen();
    m_window.toolButton(QStringLiteral("Properties"))->setEnabled(enabled);
    m_window.mnuProperties->setEnabled(enabled);
    for (QAction* a : {m_window.toolButton(QStringLiteral("SendFile")), m_window.mnuSendFile,
                       m_window.mnuReceiveFile})
        a->setEnabled(enabled && portOpen);
    m_window.Send->setEnabled(enabled && portOpen);
    m_window.Receive->setEnabled(enabled && portOpen);
    m_running = !enabled;
}

QString Transfers::header(T verbText, const QString& path) const {
    return dateTimeLine(m_s.clock.now()) + kCrLf + Text(verbText) + u'\'' + path +
           QStringLiteral("' ") + Text(T::At) + m_s.comm.Settings() + u' ' +
           portparams::flowName(m_s.state.LanguageOffset, m_s.comm.Handshaking()) + kCrLf;
}

QString Transfers::portFailure() const {
    const QString why = m_s.comm.errorString();
    return why.isEmpty() ? Text(T::PortWasClosed) : why;
}

bool Transfers::progressDue(bool last) {
    constexpr qint64 kShowEveryMs = 50;
    if (!last && m_progressShown.isValid() && !m_progressShown.hasExpired(kShowEveryMs))
        return false;
    m_progressShown.start();
    return true;
}
