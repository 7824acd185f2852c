// Sending a whole file or a range of tracks.
#include "Transfers.h"

#include "common/Clock.h"
#include "common/CommonDialog.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "common/Services.h"
#include "disk/DiskArchives.h"
#include "disk/DiskOpening.h"
#include "serial/MSComm.h"
#include "settings/Folders.h"
#include "text/Texts.h"
#include "transfer/SendJob.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferMath.h"
#include "transfer/frmCancelSend.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <utility>

using namespace transfermath;

namespace {
// A file of the system (/proc, some of /sys) says it is empty and still gives bytes:
// its size cannot plan a send, so it is not sent.
bool sizeIsUnknown(QIODevice& file) {
    if (file.size() != 0)
        return false;
    char probe;
    const bool holdsBytes = file.read(&probe, 1) > 0;
    file.seek(0);
    return holdsBytes;
}

} // namespace

Transfers::Choice Transfers::chooseFileToSend(QString& path, QString& title) {
    CommonDialog& dialog = m_window.fileDialog();
    dialog.DialogTitle = Text(T::SendDialogTitle);
    dialog.Filter = diskarchive::dialogFilter();
    if (!m_presetFile.isEmpty()) {
        path = std::exchange(m_presetFile, QString());
        title = QFileInfo(path).fileName();
        if (QFileInfo(path).isFile())
            return Choice::Chosen;
        m_s.prompts.warning(Text(T::NotAFile).arg(path));
        return Choice::Failed;
    }
    for (;;) {
        dialog.CancelError = true;
        dialog.FileName.clear();
        dialog.InitDir = folders::last(m_s.store, folders::Kind::Send);
        if (!dialog.ShowOpen())
            return Choice::Cancelled;
        path = dialog.FileName;
        folders::remember(m_s.store, folders::Kind::Send, path);
        title = dialog.FileTitle;
        const QFileInfo info(path);
        if (info.exists() && !info.isFile()) {
            m_s.prompts.warning(Text(T::NotAFile).arg(path));
            return Choice::Failed;
        }
        if (info.exists())
            return Choice::Chosen;
        m_s.prompts.warning(path + Text(T::NotFound));
    }
}

void Transfers::openSource(SendPlan plan, SourceReady then) {
    // The status window shows an unpacking that takes a while; its Cancel ends it.
    m_s.state.TransferCancel = false;
    m_opening = std::make_unique<DiskOpening>(DiskOpening::Request{plan.path, {}, plan.fileTitle},
                                              m_s.prompts, m_s.state.LanguageOffset);
    m_opening->start(
        [this, plan] {
            m_status.begin(Text(T::Unpacking), Text(T::UnpackingFile).arg(plan.fileTitle), {});
        },
        [this, plan, then = std::move(then)](std::optional<disksource::Source> source) mutable {
            // deleteLater instead of a plain reset keeps the opening object alive until control is
            // back in the event loop, since this callback may be running inside it; release leaves
            // m_opening empty at once.
            m_opening.release()->deleteLater();
            m_status.hide();
            std::unique_ptr<QIODevice> device;
            // No device is made when the opening gave nothing (it failed or was cancelled) or when
            // the program is ending; both paths below then end the send without a report.
            if (source && !m_s.state.Ending)
                device = deviceFor(*source, plan);
            if (!device) {
                // Nothing went out: no report, and no question about another one.
                m_s.state.TransferCancel = true;
                setTransferControls(true);
                endSending();
                return;
            }
            then(std::move(device), std::move(plan));
        });
}

// A plain source is opened from its path as a QFile. An archive member is served from its unpacked
// bytes through a QBuffer. In that case the plan records the member, appends it to the title (for
// example "games.zip" becomes "games.zip > disk1.adf") and keeps the bytes in plan.unpacked so the
// image can be described after the send. Every failure warns and returns nullptr.
std::unique_ptr<QIODevice> Transfers::deviceFor(const disksource::Source& source, SendPlan& plan) {
    if (source.plain) {
        auto file = std::make_unique<QFile>(plan.path);
        if (!file->open(QIODevice::ReadOnly)) {
            m_s.prompts.warning(Text(T::CannotOpenFile).arg(plan.path, file->errorString()));
            return nullptr;
        }
        // A file whose reported size is zero but which still yields bytes is refused, because
        // plan.end is taken from its size.
        if (sizeIsUnknown(*file)) {
            m_s.prompts.warning(Text(T::SizeUnknown).arg(plan.path));
            return nullptr;
        }
        return file;
    }
    plan.member = source.member;
    plan.fileTitle += QStringLiteral(" > ") + plan.member;
    plan.unpacked = source.bytes;
    // An empty member is no disk image; sent, it would be reported as one.
    if (plan.unpacked.isEmpty()) {
        m_s.prompts.warning(Text(T::NothingInFile).arg(plan.shown()));
        return nullptr;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(plan.unpacked);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// Builds the SendJob's reports and starts it. The job holds a reference to the device, so the
// device is kept in m_sendSource alongside the job in m_sendJob, and both are let go together in
// the finished handler.
void Transfers::startSendJob(std::unique_ptr<QIODevice> source, const SendPlan& plan,
                             std::function<void()> afterReport) {
    const QDateTime start = m_s.clock.now();
    const qint64 length = plan.end - plan.start;
    m_progressShown.invalidate();
    startRate(length);
    SendJob::Reports reports;
    // A range send's percent is measured from plan.start, and a whole file's from zero. The rate
    // is given the bytes sent in this send rather than the file position. The final chunk is
    // passed as due so the last figure is always shown.
    reports.chunkSent = [this, plan, length](qint64 position) {
        int percentDone = 0;
        if (plan.range) {
            percentDone = rangePercent(position, plan.start, plan.end).value_or(0);
        } else {
            percentDone = percent(double(position), double(length));
        }
        if (progressDue(position >= plan.end)) {
            m_status.setWindowTitle(frmCancelSend::progressTitle(percentDone));
            m_status.setProgress(percentDone);
            showRate(position - plan.start);
        }
    };
    reports.portFailure = [this] { return portFailure(); };
    reports.readFailure = [this, path = plan.path](const QString& why) {
        return Text(T::CannotReadFile).arg(path, why);
    };
    reports.fileGrew = Text(T::FileGrew);
    reports.fileGotShorter = Text(T::FileGotShorter);
    QIODevice& device = *source;
    // Only a whole-file send is checked for having grown; a range stops at plan.end by design.
    auto* job = new SendJob(m_s.comm, m_s.state, m_crc, device, {plan.start, plan.end, !plan.range},
                            std::move(reports));
    m_sendJob.reset(job);
    m_sendSource = std::move(source);
    // The queued connection runs this handler from the event loop after the job's finished signal
    // has returned, so the job is not deleted while it is still emitting.
    QObject::connect(
        job, &SendJob::finished, job,
        [this, plan, start, afterReport = std::move(afterReport)](const QString& failure) {
            stopRate();
            // The job is done with the source; both go once this returns.
            QObject* finishedJob = m_sendJob.release();
            finishedJob->deleteLater();
            std::unique_ptr<QIODevice> source = std::move(m_sendSource);
            // When the program is ending, finishSend is skipped, so the status window, the
            // controls and the report are left as they are; only the line is given back.
            if (m_s.state.Ending) {
                // The program ends: no report, no question.
                m_running = false;
                endSending();
                return;
            }
            finishSend(plan, start, failure);
            afterReport();
        },
        Qt::QueuedConnection);
    job->start();
}

// A failure is warned about and then treated as a cancel. A cancelled send empties the port's
// output queue and is reported as cancelled. Only a complete whole-file send is described
// afterwards: a plain file from its path, an archive member from the unpacked bytes kept in the
// plan.
void Transfers::finishSend(const SendPlan& plan, const QDateTime& start, const QString& failure) {
    if (!failure.isEmpty()) {
        m_s.prompts.warning(failure);
        m_s.state.TransferCancel = true; // a send broken off by an error is not complete
    }
    const bool cancelled = m_s.state.TransferCancel;
    if (cancelled && m_s.comm.PortOpen())
        m_s.comm.setOutBufferCount(0); // the rest of the last chunk is not sent
    const QString first =
        cancelled ? Text(T::TransferCancelled) : QStringLiteral("100% ") + Text(T::Sent);
    m_window.AppendToTerminal(report(first, plan.shown(), start) + kCrLf);
    m_window.transferEnded(start.secsTo(m_s.clock.now()),
                           cancelled ? Text(T::TransferCancelled)
                                     : QStringLiteral("100% ") + Text(T::Sent));
    if (!cancelled && !plan.range) {
        if (plan.member.isEmpty())
            describeDisk(plan.path);
        else
            describeImage(plan.unpacked, plan.path, plan.member);
    }
    setTransferControls(true);
    // The flag is left set after every send; openSource and the start of each send clear it again.
    m_s.state.TransferCancel = true;
    m_status.hide();
}

// beginSending and endSending are paired. Every path out of prepareSend, openSource, sendRange and
// the job's end calls endSending once.
void Transfers::beginSending() {
    // Every other writer stays off the line while a send runs: a stray command's bytes
    // would land in the middle of the image.
    m_s.state.SendBusy = true;
    m_window.setLineCommands(false);
}

void Transfers::endSending() {
    m_s.state.SendBusy = false;
    m_window.setLineCommands(true);
}

void Transfers::prepareSend(SendPlan plan, SourceReady then) {
    beginSending();
    setTransferControls(false);
    // Bytes still queued from earlier line commands are dropped so that nothing precedes the
    // image.
    m_s.comm.setOutBufferCount(0);
    if (chooseFileToSend(plan.path, plan.fileTitle) != Choice::Chosen) {
        // Nothing went out: no report, and no question about another one.
        setTransferControls(true);
        endSending();
        return;
    }
    // The CRC is preset before the source opens, so it covers exactly the chunks the SendJob hands
    // to the port.
    m_crc.preset();
    openSource(std::move(plan), std::move(then));
}

// m_running keeps a second send from starting while one runs. Only a whole-file send asks whether
// to send another. It calls endSending before starting the repeat, and the repeat begins with
// beginSending again.
void Transfers::SendWholeFile() {
    if (m_running)
        return;
    prepareSend({}, [this](std::unique_ptr<QIODevice> file, SendPlan plan) {
        // plan.start stays zero. For an archive member the size is that of its unpacked bytes.
        plan.end = file->size();
        m_s.state.TransferCancel = false;
        m_status.begin(Text(T::Sending),
                       Text(T::TransmittingFile) + QStringLiteral(" - ") + plan.fileTitle,
                       sendSizeLabel(plan.end));
        m_window.AppendToTerminal(header(T::SendingHeader, plan.shown()));
        startSendJob(std::move(file), plan, [this] {
            const bool another = m_s.prompts.question(Text(T::SendAnother), MsgButtons::YesNo,
                                                      Text(T::RepeatTitle)) == MsgResult::Yes;
            endSending();
            // A port that went away takes nothing more.
            if (another && m_s.comm.PortOpen() && !m_s.state.Ending)
                SendWholeFile();
        });
    });
}

void Transfers::SendTrackRange() {
    if (m_running)
        return;
    // A track order that is the wrong way round is reported on the terminal before anything is
    // locked, so the line and the controls stay as they were.
    const qint32 first = trackValue(m_window.firstTrackText());
    const qint32 last = trackValue(m_window.lastTrackText());
    if (last < first) {
        m_window.AppendToTerminal(Text(T::CheckTracks) + kCrLf);
        return;
    }
    SendPlan plan;
    plan.range = true;
    prepareSend(plan, [this, first, last](std::unique_ptr<QIODevice> source, SendPlan plan) {
        sendRange(std::move(source), std::move(plan), first, last);
    });
}

// For a file that is not kAdfBytes long, the user is asked whether to go on. Answering No does not
// return here: it sets TransferCancel, the job's step ends on that flag before reading anything,
// and finishSend reports the send as cancelled.
void Transfers::sendRange(std::unique_ptr<QIODevice> source, SendPlan plan, qint32 first,
                          qint32 last) {
    QIODevice& file = *source;
    m_s.state.TransferCancel = false;
    const qint64 length = file.size();
    if (length != kAdfBytes) {
        const MsgResult answer = m_s.prompts.message(
            {Text(T::NotStandardAdf) + kCrLf + Text(T::Continue), Text(T::Warning),
             MsgIcon::Warning, MsgButtons::YesNo, MsgResult::Yes});
        if (answer != MsgResult::Yes)
            m_s.state.TransferCancel = true;
    }
    // trackRange turns the track numbers into a byte range bounded by the file's length; cut tells
    // that the last tracks lay beyond the file.
    const TrackRange range = trackRange(first, last, length);
    plan.start = range.start;
    plan.end = range.end;
    if (range.cut)
        m_window.AppendToTerminal(Text(T::TooManyTracks) + kCrLf);
    // An empty range, for example a first track past the file's end, is reported on the terminal
    // and ends the send with no transfer report.
    if (plan.end <= plan.start && !m_s.state.TransferCancel) {
        // Nothing of the range is in the file: say so instead of reporting a send.
        m_window.AppendToTerminal(Text(T::NothingToSend).arg(first).arg(length) + kCrLf);
        setTransferControls(true);
        m_s.state.TransferCancel = true;
        endSending();
        return;
    }
    m_status.begin(Text(T::Sending),
                   Text(T::TransmittingFile) + QStringLiteral(" - ") + plan.fileTitle,
                   rangeSizeLabel(plan.end - plan.start, range.tracks));
    // SendJob reads sequentially from the device's current position, so the seek is what makes the
    // first byte sent the range's start.
    file.seek(plan.start);
    m_window.AppendToTerminal(header(T::SendingHeader, plan.shown()));
    m_window.AppendToTerminal(Text(T::FromTrack) + QString::number(first) + Text(T::To) +
                              QString::number(last) + kCrLf);
    startSendJob(std::move(source), plan, [this] { endSending(); });
}
