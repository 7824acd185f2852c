/*
 * Creates one filesystem object of a named kind that is not a regular file. It then records that
 * object's lstat type and inode, so unchanged() can later tell whether the program replaced,
 * removed or followed it. lstat is used in both places, so a link is judged itself and not its
 * target.
 */
#include "SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

SpecialFile::SpecialFile(const QString& kind, const QString& path) : m_path(path) {
    const QByteArray native = QFile::encodeName(path);
    if (kind == u"fifo") {
        m_ok = ::mkfifo(native.constData(), 0600) == 0;
    } else if (kind == u"folder") {
        m_ok = QDir().mkdir(path);
    } else if (kind == u"socket") {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // qstrncpy cuts the path to fit sun_path and always ends it with a NUL.
        qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
        m_ok = m_socket >= 0 &&
               ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    } else if (kind == u"device link") {
        m_ok = QFile::link(QStringLiteral("/dev/null"), path);
    } else if (kind == u"broken link") {
        // The target, the path plus ".gone", is never created, so the link dangles.
        m_ok = QFile::link(path + QStringLiteral(".gone"), path);
    }
    struct stat info {};
    // ok() stays true only when the object can also be found afterwards. An unknown kind makes
    // nothing and leaves it false.
    m_ok = m_ok && ::lstat(native.constData(), &info) == 0;
    m_mode = info.st_mode;
    m_inode = info.st_ino;
}

SpecialFile::~SpecialFile() {
    if (m_socket >= 0)
        ::close(m_socket);
}

bool SpecialFile::unchanged() const {
    struct stat info {};
    return ::lstat(QFile::encodeName(m_path).constData(), &info) == 0 && info.st_mode == m_mode &&
           info.st_ino == m_inode;
}
