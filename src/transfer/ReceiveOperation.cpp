// Receiving a file of a stated size, or until cancelled.
#include "Transfers.h"

#include "common/Clock.h"
#include "common/CommonDialog.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "common/Services.h"
#include "serial/MSComm.h"
#include "settings/Folders.h"
#include "text/Texts.h"
#include "transfer/PortDriver.h"
#include "transfer/ReceiveSink.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferMath.h"
#include "transfer/frmCancelSend.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

using namespace transfermath;

namespace {
const QString kReceiveFilter = QStringLiteral(
    "AMIGA Disk Files (*.ADF)|*.adf|AMIGA ROM Files (*.ROM)|*.rom|All Files (*.*)|*.*");

} // namespace

void Transfers::ReceiveFile() {
    if (m_running)
        return;
    const ReceiveSize parsed = parseReceiveSize(m_window.receiveSizeText());
    qint64 size = parsed.bytes;
    bool untilCancelled = false;
    switch (parsed.kind) {
    case ReceiveSize::Bytes:
        break;
    case ReceiveSize::UntilCancelled:
        m_window.setReceiveSizeText(Text(T::UntilCancelled));
        untilCancelled = true;
        break;
    case ReceiveSize::Negative:
    case ReceiveSize::TooLarge:
        // A refused size ends the command: nothing is chosen, created or reported.
        m_window.AppendToTerminal(
            Text(parsed.kind == ReceiveSize::Negative ? T::PositiveSize : T::SizeTooLarge) + kCrLf);
        m_window.setReceiveSizeText(Text(T::TryAgain));
        return;
    }
    m_cyclePosition = 0;
    receiveOne(size, untilCancelled);
}

Transfers::Choice Transfers::chooseReceiveTarget(QString& path, QString& title) {
    CommonDialog& dialog = m_window.fileDialog();
    dialog.Flags = 0x80004;
    dialog.CancelError = true;
    dialog.DialogTitle = Text(T::ReceiveDialogTitle);
    dialog.Filter = kReceiveFilter;
    for (;;) {
        dialog.FileName.clear();
        dialog.InitDir = folders::last(m_s.store, folders::Kind::Receive);
        if (!dialog.ShowSave())
            return Choice::Cancelled;
        path = dialog.FileName;
        folders::remember(m_s.store, folders::Kind::Receive, path);
        title = dialog.FileTitle;
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return Choice::Chosen;
        // Only a regular file is replaced: a device, a FIFO, a socket or a folder of the
        // same name stays as it is. A link to a regular file is followed.
        if (!info.isFile()) {
            m_s.prompts.warning(Text(T::NotARegularFile).arg(path));
            return Choice::Failed;
        }
        if (m_s.prompts.question(Text(T::ReplaceFile) + title + u'?', MsgButtons::YesNoCancel) ==
            MsgResult::Yes) {
            if (info.isSymLink())
                path = info.canonicalFilePath();
            return Choice::Chosen;
        }
    }
}

void Transfers::receiveOne(qint64 size, bool untilCancelled) {
    QString path;
    QString title;
    switch (chooseReceiveTarget(path, title)) {
    case Choice::Chosen:
        break;
    case Choice::Cancelled:
        setTransferControls(true);
        return;
    case Choice::Failed:
        return;
    }
    // A file the user agreed to replace is replaced by the first byte received, not
    // before: a receive cancelled while it waits leaves it as it was.
    setTransferControls(false);

    m_crc.preset();
    m_sink = std::make_unique<ReceiveSink>(m_crc, m_s.state.LanguageOffset);
    if (!m_sink->create(path)) {
        // Nothing was received: the message is the whole report.
        m_s.prompts.warning(m_sink->errorString());
        m_sink.reset();
        setTransferControls(true);
        return;
    }
    m_receiving.reset(new Receiving{*m_sink, path, size, untilCancelled, 512, {}, {}, 0, {}});
    armReceive(*m_receiving, Text(T::Waiting),
               Text(T::ReceiveDialogTitle) + QStringLiteral(" - ") + title, path);
    runReceive([this, size, untilCancelled] {
        Receiving& r = *m_receiving;
        if (!closeReceive(r)) {
            endReceive();
            return;
        }
        reportReceive(r);
        const bool another = finishReceive();
        endReceive();
        if (another &&
            m_s.prompts.question(Text(T::ReceiveAnother), MsgButtons::YesNo,
                                 Text(T::RepeatTitle)) == MsgResult::Yes &&
            m_s.comm.PortOpen())
            receiveOne(size, untilCancelled);
    });
}

void Transfers::runReceive(std::function<void()> afterLoop) {
    Receiving& r = *m_receiving;
    auto* driver = new PortDriver(m_s.comm, m_s.state.wake, [this, &r] { return receiveStep(r); });
    m_receiveDriver.reset(driver);
    QObject::connect(driver, &PortDriver::finished, driver,
                     [this, afterLoop = std::move(afterLoop)] {
                         m_receiveDriver.release()->deleteLater();
                         afterLoop();
                     });
    driver->start();
}

void Transfers::endReceive() {
    m_receiving.reset();
    m_sink.reset();
    if (m_s.state.Ending)
        m_running = false; // the program ends: nothing more is asked or shown
}

void Transfers::armReceive(Receiving& r, const QString& waitingTitle, const QString& operation,
                           const QString& shownAs) {
    MSComm& comm = m_s.comm;
    ProgramState& state = m_s.state;
    state.TransferCancel = false;
    m_status.begin(waitingTitle, operation,
                   r.untilCancelled ? Text(T::UntilCancelled) : sendSizeLabel(r.size));
    state.ReceiveBusy = true;
    state.DataLost = false;
    comm.setInputMode(1);
    comm.setReadAtOnce(true);
    comm.setInputLen(0);
    comm.setNullDiscard(false);
    if (!r.untilCancelled && r.size < 768) {
        r.chunkLength = r.size;
        comm.setInputLen(int(r.size));
    }
    m_window.AppendToTerminal(header(T::ReceivingHeader, shownAs));
    // Exit or a signal may end the program while this receive waits: what the port
    // holds by then still goes into the file.
    m_activeReceive = {&r.sink, r.size, r.untilCancelled};
    m_strayWaiting = {};
    m_progressShown.invalidate();
    startRate(r.untilCancelled ? 0 : r.size);
}

PortDriver::Step Transfers::receiveStep(Receiving& r) {
    using Step = PortDriver::Step;
    MSComm& comm = m_s.comm;
    ProgramState& state = m_s.state;
    ReceiveSink& sink = r.sink;
    if (state.Ending || state.TransferCancel || (!r.untilCancelled && sink.taken() == r.size))
        return Step::Done;
    const bool holding = r.firstBurst > 0 && sink.taken() == 0;
    bool enough = !comm.PortOpen();
    if (!enough && holding) {
        if (comm.InBufferCount() < qMin(r.firstBurst, r.size)) {
            takeStrayBurst(r); // stray text taken off the line: the disk is still to come
            return Step::Wait;
        }
        enough = true;
    }
    if (!enough && comm.InBufferCount() < r.chunkLength) {
        // Written before waiting: at line speed each block reaches the disk at once, in
        // a flood the blocks gather into large writes.
        if (!sink.flush()) {
            r.failure = sink.errorString();
            return Step::Done;
        }
        return Step::Wait;
    }
    if (!r.start.isValid())
        r.start = m_s.clock.now();
    if (!comm.PortOpen()) {
        r.failure = portFailure();
        return Step::Done;
    }
    const qint64 missing = r.untilCancelled ? comm.InBufferSize() : r.size - sink.taken();
    const qint64 readLength =
        comm.InputLen() > 0 ? qMin<qint64>(comm.InputLen(), missing) : missing;
    if (!sink.append(comm.Input(readLength))) {
        r.failure = sink.errorString();
        return Step::Done;
    }
    const qint64 received = sink.taken();
    if (!r.untilCancelled && r.size - received < r.chunkLength) {
        r.chunkLength = r.size - received;
        comm.setInputLen(int(r.chunkLength));
    }
    showReceiveProgress(r, received, m_cyclePosition);
    if (!r.untilCancelled && received == r.size) {
        // The whole file: on the disk now, not when the closing steps come round.
        if (!sink.flush())
            r.failure = sink.errorString();
        return Step::Done;
    }
    return Step::Again;
}

void Transfers::showReceiveProgress(const Receiving& r, qint64 received, int& cyclePosition) {
    if (r.untilCancelled) {
        // No end to measure against: the bar cycles.
        cyclePosition += 2;
        if (cyclePosition >= 100)
            cyclePosition = 0;
        if (progressDue(false)) {
            m_status.setWindowTitle(Text(T::TransferStatus));
            m_status.setProgress(cyclePosition);
            showRate(received);
        }
    } else if (progressDue(received == r.size)) {
        const int p = percent(double(received), double(r.size));
        m_status.setWindowTitle(frmCancelSend::progressTitle(p));
        m_status.setProgress(p);
        showRate(received);
    }
}

bool Transfers::closeReceive(Receiving& r) {
    m_activeReceive = {};
    stopRate();
    if (!r.sink.close() && r.failure.isEmpty())
        r.failure = r.sink.errorString();
    if (m_s.state.Ending)
        return false;
    if (!r.start.isValid())
        r.start = m_s.clock.now();
    if (!r.failure.isEmpty()) {
        m_s.prompts.warning(r.failure);
        m_s.state.TransferCancel = true;
    }
    return true;
}

bool Transfers::takeStrayBurst(Receiving& r) {
    // Before the first track is whole, a burst followed by this much quiet is not a disk:
    // the drive sends each track in one go, and no drive takes two seconds to start.
    constexpr qint64 kQuietMs = 2000;
    MSComm& comm = m_s.comm;
    const int waiting = comm.InBufferCount();
    const qint64 now = m_s.clock.steadyMs();
    if (waiting != m_strayWaiting.count) {
        m_strayWaiting = {waiting, now};
        return false;
    }
    if (waiting == 0 || now - m_strayWaiting.sinceMs < kQuietMs)
        return false;
    const QByteArray stray = comm.Input(waiting);
    m_strayWaiting = {};
    if (r.onStray)
        r.onStray(stray);
    return true;
}

bool Transfers::reportReceive(const Receiving& r, const std::optional<diskinfo::Disk>& read) {
    const qint64 length = r.sink.written();
    const bool complete = r.failure.isEmpty() && !r.untilCancelled && length == r.size;
    const QString first =
        complete ? QStringLiteral("100% ") + Text(T::Received) + QStringLiteral("! (") +
                       QString::number(length) + QStringLiteral(" Bytes)")
                 : Text(T::TransferCancelled) + QStringLiteral(" (") + QString::number(length) +
                       QStringLiteral(" Bytes ") + Text(T::Received) + u')';
    m_window.AppendToTerminal(report(first, r.path, r.start));
    m_window.transferEnded(r.start.secsTo(m_s.clock.now()), first);
    if (complete && read)
        showDiskLine(*read, r.path);
    else if (complete)
        describeDisk(r.path);
    return complete;
}

bool Transfers::finishReceive() {
    MSComm& comm = m_s.comm;
    ProgramState& state = m_s.state;
    setTransferControls(true);
    state.TransferCancel = true;
    m_status.hide();
    if (state.DataLost)
        m_s.prompts.message({Text(T::TransmissionError) + kCrLf + Text(T::ReceiveAgainAdvice),
                             Text(T::Warning), MsgIcon::Warning, MsgButtons::Ok, MsgResult::Ok});
    QString closing = kCrLf;
    if (comm.PortOpen() && comm.InBufferCount() >= 1) {
        m_s.prompts.message({Text(T::StillDataInBuffer) + QString::number(comm.InBufferCount()) +
                                 QStringLiteral(" bytes)!") + kCrLf + Text(T::ReceiveAgainAdvice),
                             Text(T::Warning), MsgIcon::Warning, MsgButtons::Ok, MsgResult::Ok});
        closing = leftoverHexLine(comm.Input(), Text(T::LeftoverInAll)) + kCrLf + kCrLf;
    }
    m_window.AppendToTerminal(closing);
    comm.setInputLen(0);
    comm.setReadAtOnce(false);
    state.DataLost = false;
    state.ReceiveBusy = false;
    // A port that went away cannot receive another file: no question about one.
    return !state.Ending && comm.PortOpen();
}

void Transfers::takeWhatThePortHolds() {
    if (!m_activeReceive.sink)
        return;
    MSComm& comm = m_s.comm;
    ReceiveSink& sink = *m_activeReceive.sink;
    while (comm.PortOpen() && !sink.failed()) {
        const qint64 missing = m_activeReceive.untilCancelled ? comm.InBufferSize()
                                                              : m_activeReceive.size - sink.taken();
        const QByteArray block = missing > 0 ? comm.Input(missing) : QByteArray();
        if (block.isEmpty())
            break;
        sink.append(block);
    }
    sink.flush();
}
