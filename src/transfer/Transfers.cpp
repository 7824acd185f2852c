#include "Transfers.h"

#include "common/Clock.h"
#include "common/Numbers.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "serial/MSComm.h"
#include "settings/PortParams.h"
#include "terminal/frmTerminal.h"
#include "text/TextTable.h"
#include "transfer/TransferMath.h"
#include "transfer/frmCancelSend.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace transfermath;

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kAdfFilter = QStringLiteral("AMIGA Disk Files (*.ADF)|*.adf|All Files (*.*)|*.*");
const QString kReceiveFilter = QStringLiteral(
    "AMIGA Disk Files (*.ADF)|*.adf|AMIGA ROM Files (*.ROM)|*.rom|All Files (*.*)|*.*");

QString portLostText(const MSComm& comm) {
    return comm.errorString().isEmpty() ? QStringLiteral("The port was closed")
                                        : comm.errorString();
}
} // namespace

Transfers::Transfers(frmTerminal& window, Services& services, frmCancelSend& status)
    : m_window(window), m_s(services), m_status(status) {}

QString Transfers::Text(int n) const {
    return TextTable::text(m_s.state.LanguageOffset, n);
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

QString Transfers::header(int verbText, const QString& path) const {
    return dateTimeLine(m_s.clock.now()) + kCrLf + Text(verbText) + u'\'' + path +
           QStringLiteral("' ") + Text(68) + m_s.comm.Settings() + u' ' +
           portparams::flowName(m_s.state.LanguageOffset, m_s.comm.Handshaking()) + kCrLf;
}

// ---- sending ----

Transfers::Choice Transfers::chooseFileToSend(QString& path, QString& title) {
    CommonDialog& dialog = m_window.OpenLog;
    dialog.DialogTitle = Text(64);
    dialog.Filter = kAdfFilter;
    for (;;) {
        dialog.CancelError = true;
        dialog.FileName.clear();
        if (!dialog.ShowOpen())
            return Choice::Cancelled;
        path = dialog.FileName;
        title = dialog.FileTitle;
        const QFileInfo info(path);
        if (info.exists() && !info.isFile()) {
            m_s.prompts.warning(QStringLiteral("%1 is not a file").arg(path));
            return Choice::Failed;
        }
        if (info.exists())
            return Choice::Chosen;
        m_s.prompts.warning(path + Text(81));
    }
}

void Transfers::waitForDrainedQueue() {
    MSComm& comm = m_s.comm;
    // A fast line may never leave the queue full long enough to wait at all, so the
    // window's events also run when it has been 10 ms since they last did.
    if (!m_eventsRun.isValid() || m_eventsRun.hasExpired(10)) {
        letEventsRun();
        m_eventsRun.start();
    }
    waitUntil(m_s.state.wake, [&] {
        return m_s.state.TransferCancel || !comm.PortOpen() || comm.OutBufferCount() == 0;
    });
}

QString Transfers::sendChunks(QFile& file, const SendPlan& plan) {
    MSComm& comm = m_s.comm;
    const qint64 chunkSize = comm.OutBufferSize();
    const qint64 length = plan.end - plan.start;
    qint64 position = plan.start;
    int percentDone = 0;
    QByteArray chunk;
    for (;;) {
        if (m_s.state.TransferCancel || position >= plan.end || file.atEnd())
            return {};
        const qint64 size = qMin(chunkSize, plan.end - position);
        chunk.resize(size);
        const qint64 got = file.read(chunk.data(), size);
        if (got != size)
            return QStringLiteral("Cannot read %1: %2")
                .arg(plan.path,
                     got < 0 ? file.errorString() : QStringLiteral("the file got shorter"));
        position += size;
        if (!comm.Output(chunk))
            return portLostText(comm);
        if (plan.range) {
            if (const auto p = rangePercent(position, plan.start, plan.end))
                percentDone = *p;
        } else {
            percentDone = percent(double(position), double(length));
        }
        m_status.setWindowTitle(frmCancelSend::progressTitle(percentDone));
        m_status.setProgress(percentDone);
        m_crc.UpdateCrc32(chunk);
        waitForDrainedQueue();
        if (!comm.PortOpen())
            return portLostText(comm);
    }
}

QString Transfers::sendReport(bool cancelled, const QString& path, const QDateTime& start) const {
    const QString first = cancelled ? Text(59) : QStringLiteral("100% ") + Text(69);
    return first + kCrLf + Text(61) + QStringLiteral(" = ") +
           formatElapsed(start.secsTo(m_s.clock.now())) + Text(62) + QStringLiteral(" '") + path +
           u'\'' + kCrLf + m_crc.reportLine() + kCrLf + kCrLf;
}

void Transfers::finishSend(const SendPlan& plan, const QDateTime& start, const QString& failure) {
    if (!failure.isEmpty()) {
        m_s.prompts.warning(failure);
        m_s.state.TransferCancel = true; // a send broken off by an error is not complete
    }
    const bool cancelled = m_s.state.TransferCancel;
    if (cancelled && m_s.comm.PortOpen())
        m_s.comm.setOutBufferCount(0); // the rest of the last chunk is not sent
    m_window.AppendToTerminal(sendReport(cancelled, plan.path, start));
    setTransferControls(true);
    m_s.state.TransferCancel = true;
    m_status.hide();
}

void Transfers::SendWholeFile() {
    if (m_running)
        return;
    for (;;) {
        setTransferControls(false);
        m_s.comm.setOutBufferCount(0);
        SendPlan plan;
        const Choice choice = chooseFileToSend(plan.path, plan.fileTitle);
        if (choice != Choice::Chosen) {
            setTransferControls(true);
            return;
        }
        QFile file(plan.path);
        m_crc.preset();
        QDateTime start = m_s.clock.now();
        QString failure;
        if (!file.open(QIODevice::ReadOnly)) {
            m_s.prompts.warning(
                QStringLiteral("Cannot open %1: %2").arg(plan.path, file.errorString()));
        } else {
            plan.end = file.size();
            m_s.state.TransferCancel = false;
            m_status.setWindowTitle(Text(65));
            m_status.Label1->setText(Text(66) + QStringLiteral(" - ") + plan.fileTitle);
            m_status.Label2->setText(sendSizeLabel(plan.end));
            m_status.setProgress(0);
            m_status.showActive();
            start = m_s.clock.now();
            m_window.AppendToTerminal(header(67, plan.path));
            failure = sendChunks(file, plan);
            file.close();
        }
        if (m_s.state.Ending)
            return;
        finishSend(plan, start, failure);
        if (m_s.prompts.question(Text(84), MsgButtons::YesNo, Text(85)) != MsgResult::Yes)
            return;
        if (!m_s.comm.PortOpen())
            return; // nothing more can be sent
    }
}

void Transfers::SendTrackRange() {
    if (m_running)
        return;
    const qint32 first = trackValue(m_window.Starttrack->text());
    const qint32 last = trackValue(m_window.Endtrack->text());
    if (last < first) {
        m_window.AppendToTerminal(Text(87) + kCrLf);
        return;
    }
    setTransferControls(false);
    m_s.comm.setOutBufferCount(0);
    SendPlan plan;
    plan.range = true;
    if (chooseFileToSend(plan.path, plan.fileTitle) != Choice::Chosen) {
        setTransferControls(true);
        return;
    }
    QFile file(plan.path);
    m_crc.preset();
    if (!file.open(QIODevice::ReadOnly)) {
        m_s.prompts.warning(
            QStringLiteral("Cannot open %1: %2").arg(plan.path, file.errorString()));
        finishSend(plan, m_s.clock.now(), {});
        return;
    }
    m_s.state.TransferCancel = false;
    const qint64 length = file.size();
    if (length != kAdfBytes) {
        const MsgResult answer =
            m_s.prompts.message({Text(88) + kCrLf + Text(89), Text(90), MsgIcon::Warning,
                                 MsgButtons::YesNo, MsgResult::Yes});
        if (answer != MsgResult::Yes)
            m_s.state.TransferCancel = true;
    }
    const TrackRange range = trackRange(first, last, length);
    plan.start = range.start;
    plan.end = range.end;
    if (range.cut)
        m_window.AppendToTerminal(Text(72) + kCrLf);
    if (plan.end <= plan.start && !m_s.state.TransferCancel) {
        // Nothing of the range is in the file: say so instead of reporting a send.
        m_window.AppendToTerminal(
            (m_s.state.LanguageOffset == TextTable::kGerman
                 ? QStringLiteral("Nichts zu senden: Track %1 beginnt hinter dem Ende der Datei "
                                  "(%2 Bytes).")
                 : QStringLiteral("Nothing to send: track %1 starts beyond the end of the file "
                                  "(%2 Bytes)."))
                .arg(first)
                .arg(length) +
            kCrLf);
        file.close();
        setTransferControls(true);
        m_s.state.TransferCancel = true;
        return;
    }
    m_status.setWindowTitle(Text(65));
    m_status.Label1->setText(Text(66) + QStringLiteral(" - ") + plan.fileTitle);
    m_status.Label2->setText(rangeSizeLabel(plan.end - plan.start, range.tracks));
    m_status.setProgress(0);
    m_status.showActive();
    file.seek(plan.start);
    m_window.AppendToTerminal(header(67, plan.path));
    m_window.AppendToTerminal(Text(70) + QString::number(first) + Text(71) + QString::number(last) +
                              kCrLf);
    const QDateTime start = m_s.clock.now();
    const QString failure = sendChunks(file, plan);
    file.close();
    if (m_s.state.Ending)
        return;
    finishSend(plan, start, failure);
}

// ---- receiving ----

void Transfers::ReceiveFile() {
    if (m_running)
        return;
    const ReceiveSize parsed = parseReceiveSize(m_window.Filecombo->currentText());
    qint64 size = parsed.bytes;
    bool untilCancelled = false;
    switch (parsed.kind) {
    case ReceiveSize::Bytes:
        break;
    case ReceiveSize::UntilCancelled:
        m_window.Filecombo->setEditText(Text(51));
        untilCancelled = true;
        break;
    case ReceiveSize::Negative:
    case ReceiveSize::TooLarge:
        m_window.AppendToTerminal(
            (parsed.kind == ReceiveSize::Negative ? Text(52)
             : m_s.state.LanguageOffset == TextTable::kGerman
                 ? QStringLiteral("Die Dateigröße ist zu groß (höchstens 2147483647 Bytes)!")
                 : QStringLiteral("The file size is too large (at most 2147483647 bytes)!")) +
            kCrLf);
        m_window.Filecombo->setEditText(Text(53));
        size = 0;
        break;
    }
    int cyclePosition = 0;
    do {
        if (!receiveOne(size, untilCancelled, cyclePosition))
            return;
    } while (m_s.prompts.question(Text(86), MsgButtons::YesNo, Text(85)) == MsgResult::Yes &&
             m_s.comm.PortOpen());
}

bool Transfers::receiveOne(qint64 size, bool untilCancelled, int& cyclePosition) {
    MSComm& comm = m_s.comm;
    ProgramState& state = m_s.state;
    CommonDialog& dialog = m_window.OpenLog;

    // Choosing the target file.
    QString path;
    QString title;
    bool replace = false;
    dialog.Flags = 0x80004;
    dialog.CancelError = true;
    dialog.DialogTitle = Text(54);
    dialog.Filter = kReceiveFilter;
    for (;;) {
        dialog.FileName.clear();
        if (!dialog.ShowSave()) {
            setTransferControls(true);
            return false;
        }
        path = dialog.FileName;
        title = dialog.FileTitle;
        if (!QFileInfo::exists(path))
            break;
        if (QFileInfo(path).isDir()) {
            m_s.prompts.warning(QStringLiteral("%1 is a folder").arg(path));
            return false;
        }
        if (m_s.prompts.question(Text(55) + title + u'?', MsgButtons::YesNoCancel) ==
            MsgResult::Yes) {
            replace = true;
            break;
        }
    }
    QFile file(path);
    if (replace && !file.remove()) {
        m_s.prompts.warning(QStringLiteral("Cannot delete %1: %2").arg(path, file.errorString()));
        return false;
    }
    setTransferControls(false);

    // Unbuffered, so a full disk is noticed at the block that does not fit.
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    m_crc.preset();
    QDateTime start;
    QString failure;
    if (!opened) {
        m_s.prompts.warning(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
        state.ReceiveBusy = true;
    } else {
        state.TransferCancel = false;
        m_status.setWindowTitle(Text(56));
        m_status.Label1->setText(Text(54) + QStringLiteral(" - ") + title);
        m_status.Label2->setText(untilCancelled ? Text(51) : sendSizeLabel(size));
        m_status.setProgress(0);
        m_status.showActive();
        state.ReceiveBusy = true;
        state.DataLost = false;
        comm.setInputMode(1);
        comm.setInputLen(0);
        comm.setNullDiscard(false);
        qint64 chunkLength = 512;
        if (!untilCancelled && size < 768) {
            chunkLength = size;
            comm.setInputLen(int(size));
        }
        m_window.AppendToTerminal(header(58, path));

        qint64 received = 0;
        while (!state.TransferCancel && (untilCancelled || received != size)) {
            waitUntil(state.wake, [&] {
                return state.TransferCancel || !comm.PortOpen() ||
                       comm.InBufferCount() >= chunkLength;
            });
            if (state.Ending)
                break;
            if (!start.isValid())
                start = m_s.clock.now();
            if (!comm.PortOpen()) {
                failure = portLostText(comm);
                break;
            }
            const qint64 missing = untilCancelled ? comm.InBufferSize() : size - received;
            const qint64 readLength =
                comm.InputLen() > 0 ? qMin<qint64>(comm.InputLen(), missing) : missing;
            const QByteArray block = comm.Input(readLength);
            qint64 written = 0;
            while (written < block.size()) {
                const qint64 n = file.write(block.constData() + written, block.size() - written);
                if (n <= 0)
                    break;
                written += n;
            }
            // The checksum covers exactly what is in the file.
            m_crc.UpdateCrc32(block.constData(), written);
            received += written;
            if (written < block.size()) {
                failure = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
                break;
            }
            if (!untilCancelled && size - received < chunkLength) {
                chunkLength = size - received;
                comm.setInputLen(int(chunkLength));
            }
            if (untilCancelled) {
                cyclePosition += 2;
                if (cyclePosition >= 100)
                    cyclePosition = 0;
                m_status.setWindowTitle(QStringLiteral("Transfer Status"));
                m_status.setProgress(cyclePosition);
            } else {
                const int p = percent(double(received), double(size));
                m_status.setWindowTitle(frmCancelSend::progressTitle(p));
                m_status.setProgress(p);
            }
        }
        file.close();
    }
    if (state.Ending)
        return false;
    if (!start.isValid())
        start = m_s.clock.now();
    if (!failure.isEmpty()) {
        m_s.prompts.warning(failure);
        state.TransferCancel = true;
    }

    // The report.
    const qint64 length = opened ? QFileInfo(path).size() : 0;
    const bool complete = opened && failure.isEmpty() && !untilCancelled && length == size &&
                          !(state.TransferCancel && length != size);
    QString report = complete ? QStringLiteral("100% ") + Text(60) + QStringLiteral("! (") +
                                    QString::number(length) + QStringLiteral(" Bytes)")
                              : Text(59) + QStringLiteral(" (") + QString::number(length) +
                                    QStringLiteral(" Bytes ") + Text(60) + u')';
    report += kCrLf + Text(61) + QStringLiteral(" = ") +
              formatElapsed(start.secsTo(m_s.clock.now())) + Text(62) + QStringLiteral(" '") +
              path + u'\'' + kCrLf + m_crc.reportLine() + kCrLf;
    m_window.AppendToTerminal(report);

    // End of the transfer.
    setTransferControls(true);
    state.TransferCancel = true;
    m_status.hide();
    if (state.DataLost)
        m_s.prompts.message({Text(93) + kCrLf + Text(92), Text(90), MsgIcon::Warning,
                             MsgButtons::Ok, MsgResult::Ok});
    letEventsRun();
    QString closing = kCrLf;
    if (comm.PortOpen() && comm.InBufferCount() >= 1) {
        m_s.prompts.message({Text(91) + QString::number(comm.InBufferCount()) +
                                 QStringLiteral(" bytes)!") + kCrLf + Text(92),
                             Text(90), MsgIcon::Warning, MsgButtons::Ok, MsgResult::Ok});
        closing = QStringLiteral("HEX: ") + BytesToHex(comm.Input()) + kCrLf + kCrLf;
    }
    m_window.AppendToTerminal(closing);
    comm.setInputLen(0);
    state.DataLost = false;
    state.ReceiveBusy = false;
    return !state.Ending;
}
