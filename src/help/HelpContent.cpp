/*
 * Reads a help file in a forked child so that chmlib's faults stay there. The child writes each
 * object into a pipe as two records, name then bytes, each a 4-byte length in native byte order
 * followed by its bytes. The parent polls the pipe while timers keep running, collects the stream
 * under a size and time limit, and waits for the child. It parses the stream into a HelpContent
 * only when the child exited with 0; paths are stored with a leading slash, so lookups with or
 * without one find the same key.
 */
#include "HelpContent.h"

#include "help/ChmFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString normalPath(const QString& path) {
    return path.startsWith(u'/') ? path : u'/' + path;
}

// Retries on EINTR and continues after a short write; false on any other error or on a write of
// nothing.
bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool writeRecord(int fd, const QByteArray& bytes) {
    const quint32 size = quint32(bytes.size());
    return writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
           writeAll(fd, bytes.constData(), bytes.size());
}

// The child's whole work: open, list, read within the limits, write, end.
[[noreturn]] void readInChild(const QByteArray& nativePath, int out) {
    // A runaway read ends here at the latest, should the parent be gone.
    const rlimit cpu{30, 30};
    ::setrlimit(RLIMIT_CPU, &cpu);
    // What the C library or a sanitizer says about a broken file is not the user's
    // business: the help just counts as unreadable.
    if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0)
        ::dup2(null, STDERR_FILENO);
    // Exit codes 2 and 3 mark a failed open or write; the parent refuses any status but 0.
    ChmFile chm;
    if (!chm.openNative(nativePath))
        ::_exit(2);
    qint64 total = 0;
    for (const QString& name : chm.objects(HelpContent::kMaxObjects)) {
        const QByteArray data = chm.read(name, HelpContent::kMaxObjectBytes);
        // Missing, empty and oversized objects are left out without failing.
        if (data.isEmpty())
            continue;
        total += data.size();
        // The object that would pass the total is not written, and the content so far still counts
        // as read, since the exit is 0.
        if (total > HelpContent::kMaxTotalBytes)
            break;
        if (!writeRecord(out, name.toUtf8()) || !writeRecord(out, data))
            ::_exit(3);
    }
    ::_exit(0);
}

// Reads records until the end; false when the stream is not made of whole records.
bool parseRecords(const QByteArray& stream, HelpContent& content) {
    qsizetype at = 0;
    // Reads one length-prefixed record at `at`; false when the length or the bytes run past the
    // stream. Example: name "/a.htm" with 10 data bytes takes 4+6+4+10 = 24 bytes and adds one
    // object.
    auto next = [&](QByteArray& record) {
        quint32 size = 0;
        if (stream.size() - at < qsizetype(sizeof size))
            return false;
        memcpy(&size, stream.constData() + at, sizeof size);
        at += sizeof size;
        if (stream.size() - at < qsizetype(size))
            return false;
        record = stream.mid(at, size);
        at += size;
        return true;
    };
    while (at < stream.size()) {
        QByteArray name;
        QByteArray data;
        if (!next(name) || !next(data))
            return false;
        content.add(QString::fromUtf8(name), data);
    }
    return true;
}
} // namespace

QByteArray HelpContent::object(const QString& path) const {
    return m_objects.value(normalPath(path));
}

QStringList HelpContent::pages() const {
    QStringList found;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        if (it.key().endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
            it.key().endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
            found << it.key();
    }
    found.sort();
    return found;
}

void HelpContent::add(const QString& path, const QByteArray& data) {
    m_objects.insert(normalPath(path), data);
}

HelpContent HelpContent::readIsolated(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (child == 0) {
        ::close(fds[0]);
        readInChild(native, fds[1]);
    }
    ::close(fds[1]);

    QByteArray stream;
    bool tooMuch = false;
    QElapsedTimer waited;
    waited.start();
    char buffer[65536];
    for (;;) {
        // On the time limit the child is killed; waitpid below then reports a signal, so the
        // content comes back empty.
        if (waited.hasExpired(kTimeoutMs)) {
            ::kill(child, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 20);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                break; // the child has written everything
            stream.append(buffer, n);
            // Names and lengths come on top of the objects' own bytes.
            if (stream.size() > kMaxTotalBytes + kMaxObjects * 1024) {
                tooMuch = true;
                ::kill(child, SIGKILL);
                break;
            }
            continue;
        }
        // Nothing yet: the port and the window's timers go on, typing waits.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ::close(fds[0]);
    // Reaps the child in every case, also after a kill, so no zombie stays.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    HelpContent content;
    if (tooMuch || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !parseRecords(stream, content))
        return {};
    return content;
}
