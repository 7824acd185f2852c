// termios2 (any bit rate) needs the kernel's own termios headers, which clash with
// <termios.h>; so this file talks to the driver through them alone.
#include <asm/termios.h>
#include <linux/serial.h>

#include "SerialOs.h"
#include "text/Texts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace {
QString osText(int err) {
    return QString::fromLocal8Bit(strerror(err));
}

QString describeOpenError(int err, const QString& path, Language language) {
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return texts::get(T::NoSuchDevice, language).arg(path);
    case EACCES:
    case EPERM:
        return texts::get(T::PermissionDenied, language).arg(path);
    case EBUSY:
        return texts::get(T::PortBusy, language).arg(path);
    default:
        return texts::get(T::CannotOpenDevice, language).arg(path, osText(err));
    }
}
} // namespace

int PosixSerialOs::open(const QString& path, QString* error) {
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = describeOpenError(errno, path, language());
        return -1;
    }
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) {
        ::close(fd);
        *error = texts::get(T::NotASerialDevice, language()).arg(path);
        return -1;
    }
    // Another terminal program that follows the same convention holds the lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        *error = texts::get(T::PortLocked, language()).arg(path);
        return -1;
    }
    // Exclusive mode: a program that does not take the lock (cat, screen) cannot open the
    // port behind our back and take bytes meant for a transfer.
    ioctl(fd, TIOCEXCL);
    return fd;
}

void PosixSerialOs::close(int fd) {
    // Unsent output would make close(2) wait for the line (up to 30 s on a stalled UART).
    // A pseudo-terminal never waits, and flushing it would take from the other end
    // what it has not read yet.
    if (!PosixSerialOs::isPseudoTerminal(fd)) // the device itself, whatever a test says
        ioctl(fd, TCFLSH, TCOFLUSH);
    ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool PosixSerialOs::configure(int fd, const LineParams& p, FlowControl flow, bool markParity,
                              QString* error) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) {
        *error = texts::get(T::CannotReadPortSettings, language()).arg(osText(errno));
        return false;
    }
    // Raw bytes both ways: nothing translated, nothing echoed, no signals.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY | INPCK | IGNPAR);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD);
    t.c_cflag |= CLOCAL | CREAD | BOTHER;
    t.c_ispeed = t.c_ospeed = speed_t(p.speed);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[p.dataBits - 5];
    if (p.stopBits != StopBits::One)
        t.c_cflag |= CSTOPB; // with CS5 the UART sends 1.5
    switch (p.parity) {
    case Parity::None:
        break;
    case Parity::Even:
        t.c_cflag |= PARENB;
        break;
    case Parity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Mark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case Parity::Space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (markParity && p.parity != Parity::None)
        t.c_iflag |= INPCK | PARMRK;
    if (flow == FlowControl::XonXoff || flow == FlowControl::Both)
        t.c_iflag |= IXON | IXOFF;
    if (flow == FlowControl::RtsCts || flow == FlowControl::Both)
        t.c_cflag |= CRTSCTS;

    if (ioctl(fd, TCSETS2, &t) != 0) {
        *error =
            texts::get(T::PortRefusedSettings, language()).arg(formatLineParams(p), osText(errno));
        return false;
    }
    return true;
}

qint64 PosixSerialOs::read(int fd, char* buffer, qint64 max, int* err) {
    const ssize_t n = ::read(fd, buffer, size_t(max));
    if (n < 0)
        *err = errno;
    return n;
}

qint64 PosixSerialOs::write(int fd, const char* data, qint64 length, int* err) {
    const ssize_t n = ::write(fd, data, size_t(length));
    if (n < 0)
        *err = errno;
    return n;
}

bool PosixSerialOs::hungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

int PosixSerialOs::inputQueued(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

int PosixSerialOs::outputQueued(int fd) {
    int n = 0;
    return ioctl(fd, TIOCOUTQ, &n) == 0 ? n : -1;
}

void PosixSerialOs::discardOutput(int fd) {
    // A pseudo-terminal has no unsent output: what was written is the other end's input
    // already, and flushing would take bytes of a finished send it has not read yet.
    if (!PosixSerialOs::isPseudoTerminal(fd))
        ioctl(fd, TCFLSH, TCOFLUSH);
}

bool PosixSerialOs::setDtr(int fd, bool on) {
    int bits = TIOCM_DTR;
    return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

std::optional<ModemLines> PosixSerialOs::modemLines(int fd) {
    int bits = 0;
    if (ioctl(fd, TIOCMGET, &bits) != 0)
        return std::nullopt;
    return ModemLines{(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_CD) != 0,
                      (bits & TIOCM_RI) != 0};
}

std::optional<ErrorCounters> PosixSerialOs::errorCounters(int fd) {
    serial_icounter_struct c{};
    if (ioctl(fd, TIOCGICOUNT, &c) != 0)
        return std::nullopt;
    return ErrorCounters{quint32(c.brk), quint32(c.frame), quint32(c.overrun),
                         quint32(c.buf_overrun), quint32(c.parity)};
}

bool PosixSerialOs::isPseudoTerminal(int fd) {
    struct stat st {};
    // Unix98 pseudo-terminal slaves have the major numbers 136 to 143.
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
           major(st.st_rdev) <= 143;
}
