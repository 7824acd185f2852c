#include "Transfers.h"

#include "common/Clock.h"
#include "common/ProgramState.h"
#include "common/Services.h"
#include "serial/MSComm.h"
#include "settings/PortParams.h"
#include "text/TextTable.h"
#include "text/Texts.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferMath.h"

using namespace transfermath;

Transfers::Transfers(TransferHost& window, Services& services, frmCancelSend& status)
    : m_window(window), m_s(services), m_status(status) {}

QString Transfers::Text(T id) const {
    return texts::get(id, m_s.state.LanguageOffset);
}

void Transfers::setTransferControls(bool enabled) {
    m_window.setTransferControls(enabled);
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
