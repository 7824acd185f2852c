#include "MSComm.h"

#include "CommEvents.h"
#include "text/Texts.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <poll.h>

MSComm::MSComm(SerialOs& os, PathResolver resolvePath, QObject* parent)
    : QObject(parent), m_os(os), m_resolvePath(std::move(resolvePath)) {
    m_drainTimer.setSingleShot(true);
    m_drainTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_drainTimer, &QTimer::timeout, this, &MSComm::checkDrained);
    m_pollTimer.setInterval(50);
    m_readSpacing.setSingleShot(true);
    connect(&m_readSpacing, &QTimer::timeout, this, [this] {
        if (PortOpen())
            onReadable(); // nothing new: the notifier watches again
    });
    connect(&m_pollTimer, &QTimer::timeout, this, &MSComm::pollLineState);
    // Data still waiting after a handler took its share comes round again once the
    // window's other events have run.
    m_dataAgain.setSingleShot(true);
    m_dataAgain.setInterval(0);
    connect(&m_dataAgain, &QTimer::timeout, this, &MSComm::raiseDataEvent);
}

MSComm::~MSComm() {
    closeDescriptor();
}

bool MSComm::refuse(const QString& why) {
    m_error = why;
    return false;
}

bool MSComm::setPortOpen(bool open) {
    if (open == PortOpen())
        return open ? refuse(text(T::PortAlreadyOpen)) : true;
    if (!open) {
        closeDescriptor();
        m_error.clear(); // closed on request: no failure to tell
        return true;
    }
    const QString path = devicePath();
    QString error;
    const int fd = m_os.open(path, &error);
    if (fd < 0)
        return refuse(error);
    m_fd = fd;
    if (!m_os.configure(fd, m_params, m_flow, !m_parityReplace.isEmpty(), &error)) {
        closeDescriptor();
        return refuse(error);
    }
    m_os.setDtr(fd, m_dtr);
    m_pseudoTerminal = m_os.isPseudoTerminal(fd);
    m_in.clear();
    m_out.clear();
    m_outOffset = 0;
    m_parityDecoder.reset();
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &MSComm::onReadable);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &MSComm::onWritable);
    m_lastLines = m_os.modemLines(fd);
    m_lastCounters = m_os.errorCounters(fd);
    // A device without modem lines or counters (a pseudo-terminal) needs no polling.
    if (m_lastLines || m_lastCounters)
        m_pollTimer.start();
    return true;
}

bool MSComm::checkDevice(const QString& path) {
    if (PortOpen() && path == devicePath())
        return true;
    QString error;
    const int fd = m_os.open(path, &error);
    if (fd < 0)
        return refuse(error);
    m_os.close(fd);
    return true;
}

void MSComm::closeDescriptor() {
    m_pollTimer.stop();
    m_readSpacing.stop();
    m_dataAgain.stop();
    m_trickling = false;
    m_drainTimer.stop();
    for (QSocketNotifier** n : {&m_readNotifier, &m_writeNotifier}) {
        if (*n) {
            (*n)->setEnabled(false);
            (*n)->deleteLater();
            *n = nullptr;
        }
    }
    if (m_fd >= 0)
        m_os.close(m_fd);
    m_fd = -1;
    m_out.clear();
    m_outOffset = 0;
    m_in.clear();
}

bool MSComm::setCommPort(int port) {
    if (PortOpen())
        return refuse(text(T::PortOpenCloseFirst));
    if (port < 1 || port > 16)
        return refuse(text(T::InvalidPortNumber).arg(port));
    m_port = port;
    return true;
}

bool MSComm::applyLineSettings(const LineParams& params, FlowControl flow) {
    if (PortOpen()) {
        QString error;
        if (!m_os.configure(m_fd, params, flow, !m_parityReplace.isEmpty(), &error))
            return refuse(error);
    }
    m_params = params;
    m_flow = flow;
    return true;
}

bool MSComm::setSettings(const QString& settings) {
    const LineParamsResult parsed = parseLineParams(settings, m_language);
    if (!parsed.params)
        return refuse(parsed.error);
    return applyLineSettings(*parsed.params, m_flow);
}

bool MSComm::setHandshaking(qint64 code) {
    if (code < 0 || code > 3)
        return refuse(text(T::InvalidFlowControl).arg(code));
    return applyLineSettings(m_params, FlowControl(code));
}

bool MSComm::setInputLen(int length) {
    if (length < 0)
        return refuse(text(T::InputLenNegative));
    m_inputLen = length;
    return true;
}

bool MSComm::setInputMode(int mode) {
    if (mode != 0 && mode != 1)
        return refuse(text(T::InputModeInvalid));
    m_inputMode = mode;
    return true;
}

bool MSComm::setRThreshold(int threshold) {
    if (threshold < 0)
        return refuse(text(T::RThresholdNegative));
    m_rThreshold = threshold;
    return true;
}

bool MSComm::setSThreshold(int threshold) {
    if (threshold < 0)
        return refuse(text(T::SThresholdNegative));
    m_sThreshold = threshold;
    return true;
}

bool MSComm::setParityReplace(const QString& replacement) {
    if (replacement.size() > 1 || (!replacement.isEmpty() && replacement[0].unicode() > 0xFF))
        return refuse(text(T::ParityReplaceInvalid));
    const bool markingChanged = replacement.isEmpty() != m_parityReplace.isEmpty();
    const QString old = m_parityReplace;
    m_parityReplace = replacement;
    if (markingChanged && PortOpen() && !applyLineSettings(m_params, m_flow)) {
        m_parityReplace = old;
        return false;
    }
    return true;
}

bool MSComm::setDTREnable(bool on) {
    if (PortOpen())
        m_os.setDtr(m_fd, on); // a device without modem lines keeps the flag only
    m_dtr = on;
    return true;
}

std::optional<bool> MSComm::line(bool ModemLines::*which) {
    if (!PortOpen()) {
        m_error = text(T::PortNotOpen);
        return std::nullopt;
    }
    const auto lines = m_os.modemLines(m_fd);
    if (!lines) {
        m_error = text(T::NoModemLines);
        return std::nullopt;
    }
    return (*lines).*which;
}

void MSComm::setPollingInterval(int ms) {
    m_pollTimer.setInterval(qMax(1, ms));
}

void MSComm::raise(int code) {
    const int previous = m_commEvent; // a handler may let another event run inside it
    m_commEvent = code;
    emit OnComm();
    m_commEvent = previous;
}

// ---- receiving ----

bool MSComm::pump() {
    if (m_fd < 0)
        return true;
    bool gotData = false;
    char buffer[16384];
    while (m_in.size() < kInBufferSize) {
        int err = 0;
        const qint64 room = qMin<qint64>(sizeof buffer, kInBufferSize - m_in.size());
        const qint64 n = m_os.read(m_fd, buffer, room, &err);
        if (n > 0) {
            appendReceived(QByteArray(buffer, n));
            gotData = true;
            if (n < room)
                break;
            continue;
        }
        if (n < 0 && (err == EAGAIN || err == EINTR))
            break;
        if (n < 0) {
            lose(describeFailure(text(T::ReadError), err));
            return false;
        }
        // A read of 0 bytes is either "nothing yet" or the end of the device.
        if (!gotData && m_os.hungUp(m_fd)) {
            lose(describeFailure({}, EIO));
            return false;
        }
        break;
    }
    if (m_readNotifier)
        m_readNotifier->setEnabled(m_in.size() < kInBufferSize && !m_trickling);
    return gotData;
}

void MSComm::appendReceived(const QByteArray& block) {
    QByteArray data = block;
    if (!m_parityReplace.isEmpty() && m_params.parity != Parity::None)
        data = m_parityDecoder.decode(data, char(m_parityReplace[0].unicode()));
    if (m_nullDiscard)
        data.replace(QByteArray(1, '\0'), QByteArray());
    m_in.append(data);
}

void MSComm::onReadable() {
    const qsizetype before = m_in.size();
    pump(); // closes the port when the device has gone
    const qsizetype got = PortOpen() ? m_in.size() - before : 0;
    if (got > 0) {
        emit activity();
        raiseDataEvent();
    }
    // Bytes that trickle in are gathered for a moment and read together, one wake-up
    // per moment instead of one per byte; the first byte after a pause is read at once,
    // so typing feels immediate, and a flood (large reads) is read without waiting. The
    // driver holds far more than arrives meanwhile, even at megabits per second.
    // While it trickles the timer alone looks at the port: the notifier stays off, so
    // the event loop is not rearranged for every piece.
    if (!PortOpen())
        return;
    if (got > 0 && got < kTrickleBytes && !m_readAtOnce) {
        m_trickling = true;
        m_readNotifier->setEnabled(false);
        m_readSpacing.start(int(kReadSpacingMs));
    } else if (m_trickling) {
        m_trickling = false;
        m_readNotifier->setEnabled(m_in.size() < kInBufferSize);
    }
}

void MSComm::raiseDataEvent() {
    if (m_dispatchingData) {
        m_dataPending = true; // raised again once the running handler returns
        return;
    }
    m_dispatchingData = true;
    bool tookSome = false;
    do {
        m_dataPending = false;
        if (PortOpen() && m_rThreshold > 0 && m_in.size() >= m_rThreshold) {
            const qsizetype before = m_in.size();
            raise(comm::EvReceive);
            tookSome = m_in.size() < before;
        }
    } while (m_dataPending);
    m_dispatchingData = false;
    // A handler that reads InputLen bytes at a time leaves the rest: the event comes
    // again while data waits. A handler that takes nothing (a receive reads the port
    // itself) is not asked again until more arrives.
    if (tookSome && PortOpen() && m_rThreshold > 0 && m_in.size() >= m_rThreshold)
        m_dataAgain.start();
}

QByteArray MSComm::Input() {
    return Input(m_inputLen > 0 ? m_inputLen : kInBufferSize);
}

QByteArray MSComm::Input(qsizetype max) {
    if (!PortOpen()) {
        m_error = text(T::PortNotOpen);
        return {};
    }
    pump();
    const qsizetype take = qMin(max, m_in.size());
    QByteArray out;
    if (take == m_in.size()) {
        out.swap(m_in); // all of it, as a transfer takes it: nothing is copied
    } else {
        out = m_in.left(take);
        m_in.remove(0, take);
    }
    if (m_readNotifier)
        m_readNotifier->setEnabled(m_in.size() < kInBufferSize && !m_trickling);
    return out;
}

void MSComm::waitForReadyRead(int ms) {
    if (m_fd < 0)
        return;
    pollfd p{m_fd, POLLIN, 0};
    ::poll(&p, 1, ms);
}

int MSComm::InBufferCount() {
    if (!PortOpen())
        return 0;
    pump();
    return int(m_in.size());
}

// ---- sending ----

int MSComm::OutBufferSize() const {
    // About a quarter of a second of line time: small enough for a prompt Cancel and
    // fine-grained progress, large enough that the pause between chunks is negligible.
    // A pseudo-terminal (an emulator's serial port) has no line time: the largest size.
    const double bytesPerSecond =
        PortOpen() && m_pseudoTerminal ? 1e12 : m_params.speed / m_params.bitsPerCharacter();
    int size = 512;
    while (size < 16384 && size < bytesPerSecond / 4)
        size *= 2;
    return size;
}

bool MSComm::Output(const QByteArray& data) {
    if (!PortOpen())
        return refuse(text(T::PortNotOpen));
    if (m_outOffset > 0 && m_outOffset == m_out.size()) {
        m_out.clear();
        m_outOffset = 0;
    }
    m_out.append(data);
    flushOutput();
    if (!PortOpen())
        return refuse(m_error);
    return true;
}

void MSComm::flushOutput() {
    while (PortOpen() && heldOutput() > 0) {
        int err = 0;
        const qint64 n = m_os.write(m_fd, m_out.constData() + m_outOffset, heldOutput(), &err);
        if (n > 0) {
            m_outOffset += n;
            continue;
        }
        if (n < 0 && err == EINTR)
            continue;
        if (n < 0 && err != EAGAIN) {
            lose(describeFailure(text(T::WriteError), err));
            return;
        }
        m_writeNotifier->setEnabled(true);
        return;
    }
    if (!PortOpen())
        return;
    m_out.clear();
    m_outOffset = 0;
    m_writeNotifier->setEnabled(false);
    checkDrained();
}

void MSComm::onWritable() {
    flushOutput();
    emit activity();
}

void MSComm::checkDrained() {
    if (!PortOpen())
        return;
    const int queued = OutBufferCount();
    if (m_sThreshold > 0) {
        if (queued >= m_sThreshold)
            m_wasAboveSThreshold = true;
        else if (m_wasAboveSThreshold) {
            m_wasAboveSThreshold = false;
            raise(comm::EvSend);
        }
    }
    // A sender may go on once the queue is down to a quarter of a chunk, so the line
    // never runs dry between chunks; it is told then, and again when the queue is empty.
    const int lowWater = OutLowWater();
    if (heldOutput() == 0 && queued > 0) {
        // The driver still holds bytes: look again about when the line should have sent
        // them down to the low-water mark, or all of them.
        const int toSend = queued > lowWater ? queued - lowWater : queued;
        const double ms = toSend * m_params.bitsPerCharacter() * 1000.0 / m_params.speed;
        m_drainTimer.start(int(qBound(1.0, std::ceil(ms * 0.9), 50.0)));
    }
    if (queued <= lowWater)
        emit activity();
}

int MSComm::OutBufferCount() {
    if (!PortOpen())
        return 0;
    const int driver = m_os.outputQueued(m_fd);
    return heldOutput() + qMax(0, driver);
}

bool MSComm::setOutBufferCount(int count) {
    if (count != 0)
        return refuse(text(T::OutBufferCountDiscard));
    if (!PortOpen())
        return true;
    m_out.clear();
    m_outOffset = 0;
    m_writeNotifier->setEnabled(false);
    m_os.discardOutput(m_fd);
    emit activity();
    return true;
}

// ---- line state ----

void MSComm::pollLineState() {
    if (!PortOpen())
        return;
    if (const auto lines = m_os.modemLines(m_fd)) {
        if (m_lastLines) {
            const ModemLines old = *m_lastLines;
            m_lastLines = lines;
            if (lines->cts != old.cts)
                raise(comm::EvCts);
            if (PortOpen() && lines->dsr != old.dsr)
                raise(comm::EvDsr);
            if (PortOpen() && lines->cd != old.cd)
                raise(comm::EvCd);
            if (PortOpen() && lines->ri && !old.ri)
                raise(comm::EvRing);
        }
        m_lastLines = lines;
    }
    if (!PortOpen())
        return;
    if (const auto c = m_os.errorCounters(m_fd)) {
        if (m_lastCounters) {
            const ErrorCounters old = *m_lastCounters;
            m_lastCounters = c;
            const std::pair<bool, int> errors[] = {
                {c->brk != old.brk, comm::ErBreak},
                {c->frame != old.frame, comm::ErFrame},
                {c->overrun != old.overrun, comm::ErOverrun},
                {c->bufferOverrun != old.bufferOverrun, comm::ErRxOver},
                {c->parity != old.parity, comm::ErRxParity},
            };
            for (const auto& [changed, code] : errors) {
                if (changed && PortOpen())
                    raise(code);
            }
        }
        m_lastCounters = c;
    }
}

QString MSComm::describeFailure(const QString& what, int err) const {
    // A device that went away reads as an I/O error or as a hang-up, depending on
    // when the driver noticed; both mean the same to the user.
    if (err == EIO || err == ENXIO || err == ENODEV)
        return text(T::DeviceHungUp).arg(devicePath());
    return text(T::FailureOnDevice).arg(what, devicePath(), QString::fromLocal8Bit(strerror(err)));
}

void MSComm::lose(const QString& why) {
    m_error = why;
    closeDescriptor();
    emit activity();
    emit deviceLost(why);
}

QString MSComm::text(T id) const {
    return texts::get(id, m_language);
}

void MSComm::setLanguage(Language language) {
    m_language = language;
    m_os.setLanguage(language);
}
