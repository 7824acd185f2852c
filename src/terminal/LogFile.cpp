#include "LogFile.h"

#include "text/Texts.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString describe(int err, const QString& path) {
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(err)));
}
} // namespace

QString LogFile::notARegularFile(const QString& path) const {
    return texts::get(T::LogNotARegularFile, m_language).arg(path);
}

bool LogFile::open(const QString& path) {
    close();
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so a FIFO without a reader cannot hold the program in open(); what
    // was opened is checked before anything is written to it.
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        m_error = errno == ENXIO ? notARegularFile(path) : describe(errno, path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        m_error = notARegularFile(path);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_path = path;
    return true;
}

bool LogFile::write(const QByteArray& bytes) {
    m_unwritten = bytes;
    return retry();
}

bool LogFile::retry() {
    if (m_fd < 0) {
        m_error = texts::get(T::NoLogOpen, m_language);
        return false;
    }
    qsizetype done = 0;
    while (done < m_unwritten.size()) {
        const ssize_t n =
            ::write(m_fd, m_unwritten.constData() + done, size_t(m_unwritten.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = describe(n < 0 ? errno : EIO, m_path);
            m_unwritten.remove(0, done); // what reached the file is not written again
            return false;
        }
        done += n;
    }
    m_unwritten.clear();
    // Devices such as /dev/full or a pipe cannot sync; only a real failure counts.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        m_error = describe(errno, m_path);
        return false;
    }
    return true;
}

void LogFile::close() {
    m_unwritten.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
