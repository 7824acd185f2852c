#include "ReceiveSink.h"

#include "Crc32.h"
#include "text/Texts.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString osError(int err) {
    return QString::fromLocal8Bit(strerror(err));
}
} // namespace

bool ReceiveSink::create(const QString& path) {
    close();
    m_path = path;
    m_written = 0;
    m_placed = false;
    m_pending.clear();
    // The gathering buffer is made once: growing it piece by piece would copy every
    // byte again each time it grows.
    m_pending.reserve(kGatherBytes);
    m_failed = false;
    m_error.clear();
    // The bytes go into a new file beside the target, which takes the target's name
    // when the first byte is written: until then a file of that name keeps its content,
    // and a receive that ends before any byte leaves the folder as it was. Making the
    // file now shows at once whether the folder can take it.
    const QFileInfo target(path);
    const QString stem =
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part-");
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && m_fd < 0 && err == EEXIST; ++attempt) {
        m_partPath = stem + QString::number(QRandomGenerator::global()->generate() % 1000000, 10);
        m_fd = ::open(QFile::encodeName(m_partPath).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        err = errno;
    }
    if (m_fd < 0) {
        m_partPath.clear();
        m_error = texts::get(T::CannotCreateFile, m_language).arg(path, osError(err));
        return false;
    }
    return true;
}

bool ReceiveSink::place() {
    if (::rename(QFile::encodeName(m_partPath).constData(),
                 QFile::encodeName(m_path).constData()) != 0) {
        m_failed = true;
        m_error = texts::get(T::CannotCreateFile, m_language).arg(m_path, osError(errno));
        return false;
    }
    m_placed = true;
    return true;
}

bool ReceiveSink::append(const QByteArray& block) {
    if (m_failed || m_fd < 0)
        return false;
    m_pending.append(block);
    return m_pending.size() < kGatherBytes || flush();
}

bool ReceiveSink::flush() {
    if (m_fd < 0)
        return !m_failed;
    if (!m_placed && !m_pending.isEmpty() && !m_failed)
        place();
    qsizetype done = 0;
    while (!m_failed && done < m_pending.size()) {
        const ssize_t n =
            ::write(m_fd, m_pending.constData() + done, size_t(m_pending.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;
            m_error = texts::get(T::CannotWriteFile, m_language)
                          .arg(m_path, osError(n < 0 ? errno : EIO));
            break;
        }
        m_crc.UpdateCrc32(m_pending.constData() + done, n);
        done += n;
        m_written += n;
    }
    // Bytes that did not fit are dropped: the file, its length and the CRC agree. The
    // buffer keeps its room for the next blocks.
    m_pending.resize(0);
    return !m_failed;
}

bool ReceiveSink::close() {
    if (m_fd < 0)
        return !m_failed;
    flush();
    if (::close(m_fd) != 0 && !m_failed) {
        m_failed = true;
        m_error = texts::get(T::CannotWriteFile, m_language).arg(m_path, osError(errno));
    }
    m_fd = -1;
    if (!m_placed)
        ::unlink(QFile::encodeName(m_partPath).constData()); // nothing came: nothing stays
    m_pending = QByteArray();
    return !m_failed;
}
