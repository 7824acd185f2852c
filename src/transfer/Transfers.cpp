/*
 * Shared parts of the disk-image transfers: the terminal's header and closing report, the port's
 * failure text, the status window's throttle and rate line, and a one-line description of a disk
 * image. The constructor ties a half-second timer to showRate and lets a wake cancel an unpacking
 * once TransferCancel is set. startRate must come before showRate, since showRate measures time
 * from the start it records.
 */
#include "Transfers.h"

#include "common/Clock.h"
#include "common/ProgramState.h"
#include "common/Services.h"
#include "disk/DiskInfo.h"
#include "disk/DiskOpening.h"
#include "serial/MSComm.h"
#include "settings/PortParams.h"
#include "text/Texts.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferMath.h"
#include "transfer/frmCancelSend.h"

#include <QFile>
#include <QIODevice>
#include <QLabel>

using namespace transfermath;

Transfers::Transfers(TransferHost& window, Services& services, frmCancelSend& status)
    : m_window(window), m_s(services), m_status(status) {
    m_rateTimer.setInterval(500);
    // Each tick reuses m_rateDone, the last count showRate stored, adding a sample at the same
    // count and a later time.
    QObject::connect(&m_rateTimer, &QTimer::timeout, [this] { showRate(m_rateDone); });
    // Cancel, Esc and the program's end stop an unpacking at once.
    m_cancelOpening = QObject::connect(&m_s.state.wake, &WakeSource::woken, [this] {
        // Only an unpacking under way with a cancel asked for is stopped; other wakes pass.
        if (m_opening && m_s.state.TransferCancel)
            m_opening->cancel();
    });
}

Transfers::~Transfers() {
    // The handler captures this, so it is cut before the object goes.
    QObject::disconnect(m_cancelOpening);
}

QString Transfers::Text(T id) const {
    return texts::get(id, m_s.state.LanguageOffset);
}

void Transfers::setTransferControls(bool enabled) {
    m_window.setTransferControls(enabled);
    m_running = !enabled;
}

QString Transfers::header(T verbText, const QString& path) const {
    return header(Text(verbText), path);
}

QString Transfers::header(const QString& verb, const QString& path) const {
    return dateTimeLine(m_s.clock.now()) + kCrLf + verb + u'\'' + path + QStringLiteral("' ") +
           Text(T::At) + m_s.comm.Settings() + u' ' +
           portparams::flowName(m_s.state.LanguageOffset, m_s.comm.Handshaking()) + kCrLf;
}

QString Transfers::report(const QString& first, const QString& path, const QDateTime& start) const {
    // The CRC line is read from m_crc as it stands, so the transfer's bytes must be in it by now.
    return first + kCrLf + Text(T::TransferTime) + QStringLiteral(" = ") +
           formatElapsed(start.secsTo(m_s.clock.now())) + Text(T::For) + QStringLiteral(" '") +
           path + u'\'' + kCrLf + m_crc.reportLine() + kCrLf;
}

QString Transfers::portFailure() const {
    const QString why = m_s.comm.errorString();
    return why.isEmpty() ? Text(T::PortWasClosed) : why;
}

bool Transfers::progressDue(bool last) {
    constexpr qint64 kShowEveryMs = 50;
    // Calls at 0, 30 and 60 ms give true, false, true; the first call, before the timer has
    // started, is always due.
    if (!last && m_progressShown.isValid() && !m_progressShown.hasExpired(kShowEveryMs))
        return false;
    m_progressShown.start();
    return true;
}

void Transfers::startRate(qint64 size) {
    m_rate.reset();
    m_rateStartMs = m_s.clock.steadyMs(); // a wall clock set back or forward does not count
    m_rateSize = size;
    m_rateDone = 0;
    showRate(0);
    m_rateTimer.start();
}

void Transfers::showRate(qint64 done) {
    m_rateDone = done;
    // Each sample pairs the milliseconds since startRate with the bytes done; rate and time left
    // come from the meter.
    m_rate.add(m_s.clock.steadyMs() - m_rateStartMs, done);
    m_status.lblRate->setText(transferProgressLine(done, m_rateSize, m_rate.bytesPerSecond(),
                                                   m_rate.secondsLeft(m_rateSize),
                                                   m_s.state.LanguageOffset));
}

void Transfers::stopRate() {
    m_rateTimer.stop();
}

void Transfers::describeDisk(const QString& imagePath) {
    QFile file(imagePath);
    // The size is checked before opening, so only files of exactly a DD or HD image's size are
    // read whole.
    const qint64 size = file.size();
    // A file that is no disk has no line to point at it.
    if ((size != diskinfo::kDoubleDensity && size != diskinfo::kHighDensity) ||
        !file.open(QIODevice::ReadOnly))
        return;
    describeImage(file.readAll(), imagePath);
}

void Transfers::describeImage(const QByteArray& image, const QString& imagePath,
                              const QString& member) {
    // A damaged or foreign image only says so: nothing here stops or fails a transfer.
    if (const auto disk = diskinfo::read(image))
        showDiskLine(*disk, imagePath, member);
}

void Transfers::showDiskLine(const diskinfo::Disk& disk, const QString& imagePath,
                             const QString& member) {
    const QString line = diskinfo::describe(disk, m_s.state.LanguageOffset);
    m_window.AppendToTerminal(line + kCrLf);
    // Without a path only the terminal gets the line; with one the window also learns which image
    // and member it names.
    if (!imagePath.isEmpty())
        m_window.diskDescribed(line, imagePath, member);
}
