#include "Dialling.h"

#include "common/Prompts.h"
#include "serial/MSComm.h"
#include "text/Texts.h"

namespace modem {
namespace {
// The AT commands of ITU-T V.250 for tone dialling and hanging up.
constexpr char kDial[] = "ATDT";
constexpr char kHangUp[] = "ATH";   // no line end: the modem acts on it at once
constexpr int kHangUpSendMs = 1000; // three bytes, even at 300 bit/s with some flow control
} // namespace

void dial(Prompts& prompts, MSComm& comm, Language language, CallControls& window) {
    const QString number = prompts.input(texts::get(T::DialPrompt, language),
                                         texts::get(T::DialTitle, language), QString());
    if (number.isEmpty())
        return;
    if (!comm.PortOpen()) {
        window.portToggle(); // shows its own failure
        if (!comm.PortOpen())
            return;
    }
    window.setHangUpEnabled(true);
    // The number goes out exactly as typed; the modem judges it. Latin-1, as every
    // character this program sends.
    comm.Output(QByteArray(kDial) + number.toLatin1() + "\r\n");
    window.StartConnectTimer();
}

void hangUp(Prompts& prompts, MSComm& comm, CallControls& window) {
    QString failure;
    if (!comm.Output(kHangUp))
        failure = comm.errorString();
    // A DTR pulse: most modems hang up when DTR drops; the setting ends as it was.
    const bool dtr = comm.DTREnable();
    comm.setDTREnable(true);
    comm.setDTREnable(false);
    comm.setDTREnable(dtr);
    window.setHangUpEnabled(false);
    if (comm.PortOpen()) {
        // Closing discards what the port has not sent yet: "ATH" must be out first.
        window.waitUntilSent(kHangUpSendMs);
        window.portToggle();
        if (comm.PortOpen())
            return; // the toggle has shown why it could not close
    }
    if (!failure.isEmpty())
        prompts.warning(failure);
    window.showHungUp();
}

} // namespace modem
