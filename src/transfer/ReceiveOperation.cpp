// Receiving a file of a stated size, or until cancelled.
#include "Transfers.h"

#include "common/Clock.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "serial/MSComm.h"
#include "terminal/frmTerminal.h"
#include "text/TextTable.h"
#include "transfer/TransferMath.h"
#include "transfer/frmCancelSend.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

using namespace transfermath;

namespace {
const QString kReceiveFilter = QStringLiteral(
    "AMIGA Disk Files (*.ADF)|*.adf|AMIGA ROM Files (*.ROM)|*.rom|All Files (*.*)|*.*");

} // namespace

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
                failure = portFailure();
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
    const bool complete = opened && failure.isEmpty() && !untilCancelled && length == size;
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
