/*
 * Opens one disk from a path that may be packed. The kind check and the scan run on a worker
 * thread, and each outcome is posted back to this object's thread. There, scanned picks the image
 * and, when the scan did not already read its bytes, starts a second worker pass that unpacks it.
 * Every ending goes through finish, which calls the done callback at most once. The stop flag is
 * shared with the workers through a shared_ptr; cancel and the destructor set it, and the archive
 * code checks it between pieces of work.
 */
#include "DiskFiles.h"

#include "disk/AdfVolume.h"
#include "text/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diskfiles {

// Turns Amiga names and protection bits into PC text, picks the file names that disks of a series
// are saved under, and reads whole images from a file. seriesFileName passes volume names through
// pcFileName before checking them against the folder, and nextDiskNumber uses numberedName to
// probe the folder.
QString pcFileName(const QByteArray& amigaName) {
    QString name = QString::fromLatin1(amigaName);
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == u'/' || u == u'\\' ||
            u == u':')
            c = u'_';
    }
    // Replacing characters keeps the length, so "" becomes "_", "." becomes "__" and ".." becomes
    // "___".
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QString(name.size() + 1, u'_');
    return name;
}

QString numberedName(int number, const QString& suffix) {
    return QStringLiteral("disk-%1").arg(number, 3, 10, QLatin1Char('0')) +
           (suffix.isEmpty() ? QString() : u' ' + suffix) + QStringLiteral(".adf");
}

int nextDiskNumber(const QString& folder, const QString& incompleteSuffix) {
    const QDir dir(folder);
    int n = 1;
    while (dir.exists(numberedName(n)) || dir.exists(numberedName(n, incompleteSuffix)))
        ++n;
    return n;
}

QString seriesFileName(const QString& folder, const QByteArray& volume, int number,
                       const QStringList& incompleteSuffixes) {
    const QDir dir(folder);
    if (volume.isEmpty())
        return numberedName(number);
    QString base = pcFileName(volume).trimmed();
    if (base.isEmpty() || base.startsWith(u'.'))
        base.prepend(u'_');
    // Only the leading run of - + = @ ~ is replaced: "=+Sum" becomes "__Sum", while "A-B" stays as
    // it is.
    for (QChar& c : base) {
        if (!QStringLiteral("-+=@~").contains(c))
            break;
        c = u'_';
    }
    for (const QString& suffix : incompleteSuffixes) {
        if (!suffix.isEmpty() && base.endsWith(suffix, Qt::CaseInsensitive))
            base += u'_';
    }
    QString name = base + QStringLiteral(".adf");
    // dir.exists follows links and is false for a link that points nowhere; the isSymLink check
    // keeps such a link's name from being chosen.
    for (int n = 2; dir.exists(name) || QFileInfo(dir.filePath(name)).isSymLink(); ++n)
        name = base + QStringLiteral(" (%1).adf").arg(n);
    return name;
}

QString protectionText(quint32 bits) {
    QString out;
    const char* set = "hspa";
    // Bits 7 to 4 are h, s, p, a and show when set; bits 3 to 0 are r, w, e, d and work inverted,
    // a set bit denying the action: 0x41 gives "-s--rwe-".
    for (int i = 0; i < 4; ++i)
        out += (bits >> (7 - i)) & 1 ? QChar::fromLatin1(set[i]) : u'-';
    const char* allowed = "rwed";
    for (int i = 0; i < 4; ++i)
        out += (bits >> (3 - i)) & 1 ? u'-' : QChar::fromLatin1(allowed[i]);
    return out;
}

std::optional<QByteArray> readImage(const QString& path, Language language, QString* error) {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; the type and size checks below
    // turn such files away before anything is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = texts::get(T::ContentsCannotRead, language)
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_size != adf::kDoubleDensity && st.st_size != adf::kHighDensity)) {
        ::close(fd);
        *error = texts::get(T::ContentsNotAnImage, language).arg(path);
        return std::nullopt;
    }
    QByteArray image(st.st_size, '\0');
    qsizetype got = 0;
    // read may return fewer bytes than asked, so the loop continues from the offset reached and
    // retries after a signal; a return of 0 means the file ended early and is reported as no
    // image.
    while (got < image.size()) {
        const ssize_t n = ::read(fd, image.data() + got, size_t(image.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The message is taken before close, which could change errno.
            const QString why = n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString();
            ::close(fd);
            *error = n < 0 ? texts::get(T::ContentsCannotRead, language).arg(path, why)
                           : texts::get(T::ContentsNotAnImage, language).arg(path);
            return std::nullopt;
        }
        got += n;
    }
    ::close(fd);
    return image;
}

} // namespace diskfiles
