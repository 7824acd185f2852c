// The Amiga menu: bringing the companion over, reading a disk of the Amiga, writing one.
#include "Transfers.h"

#include "common/Clock.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "common/Services.h"
#include "disk/DiskOpening.h"
#include "serial/MSComm.h"
#include "settings/Folders.h"
#include "text/Texts.h"
#include "transfer/AmigaJob.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferMath.h"
#include "transfer/frmCompanion.h"
#include "transfer/frmTrackMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>

using namespace transfermath;

namespace {
// Index to the Amiga's drive name; for example, 1 gives "DF1:".
QString driveName(int drive) {
    return QStringLiteral("DF%1:").arg(drive);
}
} // namespace

QByteArray Transfers::amigaProgram(const QString& name) {
    // Beside the program in the build tree; <prefix>/share/trackferry/amiga installed.
    const QString here = QCoreApplication::applicationDirPath();
    QString path = here + QStringLiteral("/amiga/") + name;
    if (!QFileInfo(path).isFile())
        path = QDir::cleanPath(here + QStringLiteral("/../share/trackferry/amiga/") + name);
    QFile file(path);
    // The warning names the last path tried. Empty bytes tell callers to stop, so an empty file on
    // disk stops them as well.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_s.prompts.warning(Text(T::CompanionMissing).arg(path));
        return {};
    }
    return file.readAll();
}

int Transfers::lineBytesPerSecond() const {
    // Ten bits a byte on the line (start, eight, stop).
    const int bits = m_s.comm.Settings().section(u',', 0, 0).toInt();
    return qMax(30, bits / 10);
}

void Transfers::beginAmiga() {
    beginSending();
    setTransferControls(false);
    // The job reads the port: the terminal does not take the Amiga's frames.
    m_s.state.ReceiveBusy = true;
    // The cancel flag is cleared last, so a cancel left over from an earlier transfer does not end
    // the new job at its first step.
    m_s.state.TransferCancel = false;
}

// Undoes beginAmiga in roughly reverse order.
void Transfers::endAmiga() {
    m_s.state.ReceiveBusy = false;
    m_s.state.TransferCancel = true;
    setTransferControls(true);
    endSending();
}

void Transfers::BringCompanion() {
    if (m_running)
        return;
    // The loader is read only if the companion was found, so a missing file warns at most once.
    const QByteArray companion = amigaProgram(QStringLiteral("companion"));
    const QByteArray loader =
        companion.isEmpty() ? QByteArray() : amigaProgram(QStringLiteral("loader"));
    if (loader.isEmpty())
        return;
    // The window is made once and reused; closing it cancels only while a job exists.
    if (!m_companion) {
        m_companion = std::make_unique<frmCompanion>();
        // Closing the window ends the wait for the loader.
        QObject::connect(m_companion.get(), &QDialog::finished, m_companion.get(), [this] {
            if (m_amigaJob)
                m_s.state.requestCancel();
        });
    }
    frmCompanion& window = *m_companion;
    window.setWindowTitle(Text(T::CompanionTitle));
    window.lblSteps->setText(Text(T::CompanionSteps).arg(lineBytesPerSecond() * 10));
    window.lblStatus->setText(Text(T::CompanionWaiting));
    window.cmdSendLoader->setText(Text(T::CompanionSendLoader));
    window.cmdClose->setText(Text(T::ContentsClose));
    window.cmdSendLoader->setEnabled(true);
    beginAmiga();
    AmigaJob::Plan plan;
    plan.mode = AmigaJob::Mode::Bootstrap;
    plan.companion = companion;
    plan.bytesPerSecond = lineBytesPerSecond();
    m_amigaJob = std::make_unique<AmigaJob>(m_s.comm, m_s.state, plan);
    AmigaJob* job = m_amigaJob.get();
    // Clears earlier click handlers, because a reused window would otherwise stack senders bound
    // to jobs already deleted.
    QObject::disconnect(window.cmdSendLoader, nullptr, nullptr, nullptr);
    // The loader is captured by value and sent raw, unframed, through the job's pacing.
    QObject::connect(window.cmdSendLoader, &QPushButton::clicked, job, [this, job, loader] {
        job->sendRaw(loader);
        m_companion->lblStatus->setText(Text(T::CompanionLoaderSent).arg(loader.size()));
    });
    QObject::connect(job, &AmigaJob::event, job, [this](AmigaJob::Event what, int) {
        if (what == AmigaJob::Event::CompanionSent)
            m_companion->lblStatus->setText(Text(T::CompanionSending));
        else if (what == AmigaJob::Event::CompanionDamaged)
            m_companion->lblStatus->setText(Text(T::CompanionDamaged));
    });
    // Queued, so the job is deleted only after its own finished emission returns. In Bootstrap
    // mode, Done means the companion answered with H.
    QObject::connect(
        job, &AmigaJob::finished, job,
        [this] {
            const bool runs = m_amigaJob->outcome() == AmigaJob::Outcome::Done;
            m_amigaJob.release()->deleteLater();
            endAmiga();
            if (m_companion && runs) {
                m_companion->lblStatus->setText(Text(T::CompanionRuns));
                m_companion->cmdSendLoader->setEnabled(false);
            }
        },
        Qt::QueuedConnection);
    window.show();
    window.raise();
    window.activateWindow();
    job->start();
}

int Transfers::chooseAmigaDrive() {
    const int drive =
        m_s.prompts.chooseItem(Text(T::AmigaDrivePrompt), Text(T::AmigaDriveTitle),
                               {driveName(0), driveName(1), driveName(2), driveName(3)});
    // Any answer outside 0 to 3, including that of a cancelled prompt, becomes -1.
    return drive >= 0 && drive <= 3 ? drive : -1;
}

void Transfers::ReadAmigaDisk() {
    if (m_running)
        return;
    const int drive = chooseAmigaDrive();
    if (drive < 0)
        return;
    FileRequest request;
    request.save = true;
    request.title = Text(T::AmigaSaveTitle);
    request.nameFilters = {QStringLiteral("AMIGA Disk Files (*.adf *.ADF)"),
                           QStringLiteral("All Files (*)")};
    request.directory = folders::last(m_s.store, folders::Kind::Receive);
    // Offers the file of an interrupted read from the same drive; keeping that name resumes it,
    // because startAmigaJob matches drive and path.
    if (m_amigaPartial && m_amigaPartial->drive == drive)
        request.fileName = m_amigaPartial->path;
    const FileAnswer answer = m_s.prompts.chooseFile(request);
    if (answer.cancelled || answer.path.isEmpty())
        return;
    const QString path = answer.path;
    folders::remember(m_s.store, folders::Kind::Receive, path);
    const QFileInfo target(path);
    // An existing folder or other non-file is refused; a path that does not exist yet is allowed,
    // because the read creates it.
    if (target.exists() && !target.isFile()) {
        m_s.prompts.warning(Text(T::NotAFile).arg(path));
        return;
    }
    startAmigaJob(int(AmigaJob::Mode::Read), drive, path, {});
}

void Transfers::WriteAmigaDisk() {
    if (m_running)
        return;
    QString path;
    QString title;
    if (chooseFileToSend(path, title) != Choice::Chosen)
        return;
    const int drive = chooseAmigaDrive();
    if (drive < 0)
        return;
    // The image as Send takes it: the file, or the one packed in it.
    setTransferControls(false);
    m_opening = std::make_unique<DiskOpening>(DiskOpening::Request{path, {}, title}, m_s.prompts,
                                              m_s.state.LanguageOffset);
    // The opener is handed to deleteLater rather than destroyed at once, since this callback is
    // called by it. Controls come back before the result is checked, so every path through the
    // callback restores them.
    m_opening->start({}, [this, path, drive](std::optional<disksource::Source> source) {
        m_opening.release()->deleteLater();
        setTransferControls(true);
        if (!source)
            return;
        QByteArray image = source->bytes;
        QString shown = path;
        if (source->plain) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                m_s.prompts.warning(Text(T::CannotOpenFile).arg(path, file.errorString()));
                return;
            }
            // Reads one byte past a disk's length, so an oversized file fails the exact-size check
            // below instead of being cut silently.
            image = file.read(amigaframes::kTracks * amigaframes::kTrackBytes + 1);
        } else {
            shown += QStringLiteral(" > ") + source->member;
        }
        // Plain and packed images alike must be exactly one disk long.
        if (image.size() != amigaframes::kTracks * amigaframes::kTrackBytes) {
            m_s.prompts.warning(Text(T::AmigaNotAnImage).arg(shown));
            return;
        }
        startAmigaJob(int(AmigaJob::Mode::Write), drive, shown, image);
    });
}

void Transfers::startAmigaJob(int mode, int drive, const QString& path, const QByteArray& image) {
    // The companion is read again for each job, so a missing file is reported before the port is
    // taken.
    const QByteArray companion = amigaProgram(QStringLiteral("companion"));
    if (companion.isEmpty())
        return;
    AmigaJob::Plan plan;
    plan.mode = AmigaJob::Mode(mode);
    plan.drive = drive;
    plan.companion = companion;
    plan.bytesPerSecond = lineBytesPerSecond();
    plan.image = image;
    // A resume needs both drive and path to match; otherwise the track list starts empty and the
    // job fills it with Waiting.
    if (plan.mode == AmigaJob::Mode::Read && m_amigaPartial && m_amigaPartial->drive == drive &&
        m_amigaPartial->path == path) {
        // A read cut short goes on where it stopped.
        plan.image = m_amigaPartial->image;
        for (int t : m_amigaPartial->tracks)
            plan.tracks.append(AmigaJob::TrackState(t));
    }
    beginAmiga();
    const QDateTime start = m_s.clock.now();
    const bool reading = plan.mode == AmigaJob::Mode::Read;
    m_window.AppendToTerminal(header(
        Text(reading ? T::AmigaReadHeader : T::AmigaWriteHeader).arg(driveName(drive)), path));
    if (!m_trackMap)
        m_trackMap = std::make_unique<frmTrackMap>(m_s.state);
    m_trackMap->begin(Text(reading ? T::AmigaReadTitle : T::AmigaWriteTitle).arg(driveName(drive)));
    m_amigaJob = std::make_unique<AmigaJob>(m_s.comm, m_s.state, plan);
    AmigaJob* job = m_amigaJob.get();
    // Tracks carried over from a resumed read are recorded, so the rate counts only this session's
    // tracks; if there are any, the map shows them at once.
    m_amigaTracksAtStart = job->tracksDone();
    m_amigaClock.start();
    if (m_amigaTracksAtStart > 0)
        showAmigaProgress();
    QObject::connect(job, &AmigaJob::event, job, [this, job, drive](AmigaJob::Event what, int) {
        if (what == AmigaJob::Event::Track) {
            showAmigaProgress();
        } else if (what == AmigaJob::Event::CompanionSent) {
            m_trackMap->lblProgress->setText(Text(T::CompanionSending));
        } else if (what == AmigaJob::Event::DiskInfo) {
            // Asked once the window's events run, not inside the job's step.
            QMetaObject::invokeMethod(
                job,
                [this, job, drive] {
                    const QString name = job->volumeName();
                    const QString named =
                        name.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(name);
                    // No is the default, and only an explicit Yes lets the write begin; a No
                    // reaches Cancelled through confirm(false).
                    const bool yes =
                        m_s.prompts.question(
                            Text(T::AmigaWriteConfirm)
                                .arg(driveName(drive), named, m_trackMap->windowTitle()),
                            MsgButtons::YesNo, Text(T::Warning), MsgResult::No) == MsgResult::Yes;
                    job->confirm(yes);
                },
                Qt::QueuedConnection);
        }
    });
    // Queued, so the report runs after the job's step has returned.
    QObject::connect(
        job, &AmigaJob::finished, job,
        [this, mode, drive, path, start] { finishAmigaJob(mode, drive, path, start); },
        Qt::QueuedConnection);
    job->start();
}

// For example, with 30 tracks moved in 60000 ms, each took 2 s, so 20 tracks left show 0:40. The
// clamp of ms to at least 1 keeps the rate from dividing by zero, and with nothing moved yet the
// time shows 0:00.
void Transfers::showAmigaProgress() {
    const AmigaJob& job = *m_amigaJob;
    const int done = job.tracksDone();
    const qint64 ms = qMax<qint64>(1, m_amigaClock.elapsed());
    const int moved = done - m_amigaTracksAtStart;
    const qint64 rate = qint64(moved) * amigaframes::kTrackBytes * 1000 / ms;
    const qint64 left = moved > 0 ? (amigaframes::kTracks - done) * ms / moved / 1000 : 0;
    const QString time = QStringLiteral("%1:%2").arg(left / 60).arg(left % 60, 2, 10, QChar(u'0'));
    m_trackMap->show(
        job.tracks(),
        Text(T::AmigaProgress).arg(done).arg(amigaframes::kTracks).arg(rate).arg(time));
}

QString Transfers::amigaFailure(int outcome, const QString& drive) const {
    // Done, Cancelled and Running give an empty string, which means no warning.
    switch (AmigaJob::Outcome(outcome)) {
    case AmigaJob::Outcome::NoAnswer:
        return Text(T::AmigaNoAnswer);
    case AmigaJob::Outcome::NoDisk:
        return Text(T::AmigaNoDisk).arg(drive);
    case AmigaJob::Outcome::WriteProtected:
        return Text(T::AmigaProtected).arg(drive);
    case AmigaJob::Outcome::NoDrive:
        return Text(T::AmigaNoDrive).arg(drive);
    case AmigaJob::Outcome::StoppedOnAmiga:
        return Text(T::AmigaStoppedThere);
    case AmigaJob::Outcome::PortGone:
        return portFailure();
    default:
        return {};
    }
}

void Transfers::finishAmigaJob(int mode, int drive, const QString& path, const QDateTime& start) {
    // Disconnecting first stops late events from reaching the map. The job lives on until
    // deleteLater runs, so its image and tracks can be read below.
    std::unique_ptr<AmigaJob> job = std::move(m_amigaJob);
    job->disconnect();
    AmigaJob* finished = job.release();
    finished->deleteLater();
    const bool reading = AmigaJob::Mode(mode) == AmigaJob::Mode::Read;
    const AmigaJob::Outcome outcome = finished->outcome();
    m_trackMap->hide();
    endAmiga();
    // While the program is ending, nothing is saved, kept or reported.
    if (m_s.state.Ending)
        return;
    const QByteArray& image = finished->image();
    const bool whole = outcome == AmigaJob::Outcome::Done;
    QString failure = amigaFailure(int(outcome), driveName(drive));
    if (reading && whole) {
        // The image goes to the file whole or not at all.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
            failure = Text(T::CannotWriteFile).arg(path, file.errorString());
    }
    // Only a whole image is added to the CRC; otherwise it keeps its preset value.
    m_crc.preset();
    if (whole)
        m_crc.UpdateCrc32(image);
    const QString first = whole && failure.isEmpty()
                              ? QStringLiteral("100% ") + Text(reading ? T::Received : T::Sent)
                              : Text(T::TransferCancelled);
    m_window.AppendToTerminal(report(first, path, start) + kCrLf);
    if (reading && whole && failure.isEmpty()) {
        m_amigaPartial.reset();
        const QList<quint16>& bad = finished->badSectors();
        for (int t = 0; t < bad.size(); ++t) {
            if (!bad[t])
                continue;
            QStringList sectors;
            // Bits 0 to 10 of each track's mask are listed as bad sector numbers.
            for (int s = 0; s < 11; ++s) {
                if (bad[t] & (1u << s))
                    sectors << QString::number(s);
            }
            m_window.AppendToTerminal(Text(T::AmigaBadSectors).arg(t).arg(sectors.join(u',')) +
                                      kCrLf);
        }
        describeImage(image, path);
    } else if (reading) {
        // The read is kept for a later resume. A read that arrived whole but could not be saved
        // lands here too, with every track kept, so choosing the same file again ends at the first
        // H frame and retries the save.
        AmigaPartial partial{path, drive, image, {}};
        int kept = 0;
        for (AmigaJob::TrackState t : finished->tracks()) {
            partial.tracks.append(int(t));
            kept += t != AmigaJob::TrackState::Waiting;
        }
        m_amigaPartial = partial;
        if (kept > 0)
            m_window.AppendToTerminal(Text(T::AmigaKept).arg(kept).arg(path) + kCrLf);
    } else if (whole) {
        m_window.AppendToTerminal(Text(T::AmigaWritten).arg(finished->tracksDone()) + kCrLf);
    }
    m_window.transferEnded(start.secsTo(m_s.clock.now()), first);
    if (!failure.isEmpty())
        m_s.prompts.warning(failure);
}
