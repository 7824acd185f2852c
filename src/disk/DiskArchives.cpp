#include "DiskArchives.h"

#include "text/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace diskarchive {
namespace {
QString& dmsProgram() {
    static QString program = QStringLiteral("xdms");
    return program;
}

QString text(T id, Language language) {
    return texts::get(id, language);
}

// Suffixes of one compressed image, longest first, so ".adf.gz" is taken before ".gz".
const QStringList& streamSuffixes() {
    static const QStringList s{
        QStringLiteral(".adf.gz"), QStringLiteral(".adz"),  QStringLiteral(".dms"),
        QStringLiteral(".gz"),     QStringLiteral(".bz2"),  QStringLiteral(".xz"),
        QStringLiteral(".zst"),    QStringLiteral(".lzma"), QStringLiteral(".lz4"),
        QStringLiteral(".lz"),     QStringLiteral(".Z")};
    return s;
}

// The name of the one image inside a compressed or DMS file: its own name, as an .adf.
QString innerName(const QString& path) {
    QString name = QFileInfo(path).fileName();
    for (const QString& suffix : streamSuffixes()) {
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            name.chop(suffix.size());
            break;
        }
    }
    if (!name.endsWith(QLatin1String(".adf"), Qt::CaseInsensitive))
        name += QStringLiteral(".adf");
    return name;
}

bool namedAsPacked(const QString& path) {
    for (const QString& suffix : packedSuffixes()) {
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The library's reason, never an empty one.
QString reasonOf(archive* a, Language language) {
    const char* said = archive_error_string(a);
    return said && *said ? QString::fromLocal8Bit(said) : text(T::ArchiveTruncated, language);
}

QString unreadable(const QString& path, const QString& why, Language language) {
    return text(T::ArchiveUnreadable, language)
        .arg(path, why.trimmed().isEmpty() ? text(T::ArchiveTruncated, language) : why.trimmed());
}

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// The archive formats an image collection comes in; the lenient text formats (mtree,
// raw) are left out so no plain file passes for an archive.
ArchivePtr newArchive(bool raw) {
    ArchivePtr a(archive_read_new(), archive_read_free);
    archive_read_support_filter_all(a.get());
    if (raw) {
        archive_read_support_format_raw(a.get());
    } else {
        archive_read_support_format_zip(a.get());
        archive_read_support_format_7zip(a.get());
        archive_read_support_format_lha(a.get());
        archive_read_support_format_tar(a.get());
        archive_read_support_format_gnutar(a.get());
        archive_read_support_format_cpio(a.get());
        archive_read_support_format_rar(a.get());
        archive_read_support_format_rar5(a.get());
    }
    return a;
}

ArchivePtr openArchive(const QString& path, bool raw, QString* error, Language language) {
    ArchivePtr a = newArchive(raw);
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) !=
        ARCHIVE_OK) {
        *error = unreadable(path, reasonOf(a.get(), language), language);
        return ArchivePtr(nullptr, archive_read_free);
    }
    return a;
}

bool isImage(archive_entry* entry) {
    if (archive_entry_filetype(entry) != AE_IFREG)
        return false;
    const char* name = archive_entry_pathname(entry);
    return name &&
           QString::fromLocal8Bit(name).endsWith(QLatin1String(".adf"), Qt::CaseInsensitive);
}

QString entryName(archive_entry* entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    return QString::fromLocal8Bit(archive_entry_pathname(entry));
}

// The first bytes of a regular file, read without waiting; nothing for anything else.
std::optional<QByteArray> head(const QString& path, qint64* size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QByteArray bytes(512, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    bytes.resize(n);
    *size = st.st_size;
    return bytes;
}

// Reads a member or a stream to its end, strictly: a warning is a failure, and the
// bytes must be as many as the archive states.
std::optional<QByteArray> readData(archive* a, archive_entry* entry, const QString& path,
                                   const QString& name, Language language, QString* error) {
    QByteArray out;
    char buffer[64 * 1024];
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
        if (n < 0) {
            *error = unreadable(path, reasonOf(a, language), language);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, qsizetype(n));
        if (out.size() > kMaxImageBytes) {
            *error = text(T::ArchiveTooLarge, language).arg(name, path);
            return std::nullopt;
        }
    }
    if (entry && archive_entry_size_is_set(entry) && archive_entry_size(entry) != out.size()) {
        *error = unreadable(path, text(T::ArchiveTruncated, language), language);
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> readGzip(const QString& path, Language language, QString* error) {
    gzFile in = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!in) {
        *error = unreadable(path, QString::fromLocal8Bit(strerror(errno)), language);
        return std::nullopt;
    }
    QByteArray out;
    char buffer[64 * 1024];
    for (;;) {
        const int n = gzread(in, buffer, sizeof buffer);
        if (n < 0) {
            int code = 0;
            *error = unreadable(path, QString::fromLatin1(gzerror(in, &code)), language);
            gzclose(in);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, n);
        if (out.size() > kMaxImageBytes) {
            gzclose(in);
            *error = text(T::ArchiveTooLarge, language).arg(innerName(path), path);
            return std::nullopt;
        }
    }
    // A gzip stream cut short reads as far as it goes; its end says whether it was whole.
    if (gzclose(in) != Z_OK) {
        *error = unreadable(path, text(T::ArchiveTruncated, language), language);
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> readCompressed(const QString& path, Language language, QString* error) {
    const ArchivePtr a = openArchive(path, true, error, language);
    if (!a)
        return std::nullopt;
    archive_entry* entry = nullptr;
    if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK) {
        *error = unreadable(path, reasonOf(a.get(), language), language);
        return std::nullopt;
    }
    return readData(a.get(), nullptr, path, innerName(path), language, error);
}

std::optional<QByteArray> readDms(const QString& path, Language language, QString* error) {
    const QString program = QStandardPaths::findExecutable(dmsProgram()).isEmpty() &&
                                    !QFileInfo(dmsProgram()).isExecutable()
                                ? QString()
                                : dmsProgram();
    if (program.isEmpty()) {
        *error = text(T::DmsNeedsXdms, language).arg(path);
        return std::nullopt;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = unreadable(path, dir.errorString(), language);
        return std::nullopt;
    }
    const QString out = dir.filePath(QStringLiteral("image.adf"));
    QProcess xdms;
    // A DMS file can unpack to far more than it holds: the system stops xdms at the
    // limit, so the temporary folder never holds more than one image could be.
    xdms.setChildProcessModifier([] {
        const rlimit size{rlim_t(kMaxImageBytes + 1), rlim_t(kMaxImageBytes + 1)};
        ::setrlimit(RLIMIT_FSIZE, &size);
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
    });
    // An argument list, no shell; absolute paths, so no name can pass for an option.
    xdms.start(program, {QStringLiteral("u"), QFileInfo(path).absoluteFilePath(), u'+' + out});
    const bool finished = xdms.waitForFinished(60000);
    if (!finished)
        xdms.kill();
    if (QFileInfo(out).size() > kMaxImageBytes) {
        *error = text(T::ArchiveTooLarge, language).arg(innerName(path), path);
        return std::nullopt;
    }
    if (!finished || xdms.exitStatus() != QProcess::NormalExit || xdms.exitCode() != 0 ||
        !QFileInfo(out).isFile()) {
        const QString said = QString::fromLocal8Bit(xdms.readAllStandardError()).trimmed();
        *error = unreadable(path, said.isEmpty() ? xdms.errorString() : said.left(300), language);
        return std::nullopt;
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = unreadable(path, file.errorString(), language);
        return std::nullopt;
    }
    return file.readAll();
}

bool isArchive(const QString& path) {
    QString unused;
    const ArchivePtr a = openArchive(path, false, &unused, Language::English);
    archive_entry* entry = nullptr;
    return a && archive_read_next_header(a.get(), &entry) == ARCHIVE_OK;
}

// A stream that one of the library's filters (xz, bzip2, …) unpacks.
bool isCompressed(const QString& path) {
    QString unused;
    const ArchivePtr a = openArchive(path, true, &unused, Language::English);
    archive_entry* entry = nullptr;
    return a && archive_read_next_header(a.get(), &entry) == ARCHIVE_OK &&
           archive_filter_count(a.get()) > 1;
}
} // namespace

void setDmsProgram(const QString& program) {
    dmsProgram() = program;
}

const QStringList& packedSuffixes() {
    static const QStringList s = [] {
        QStringList all{
            QStringLiteral(".zip"),    QStringLiteral(".lha"),     QStringLiteral(".lzh"),
            QStringLiteral(".7z"),     QStringLiteral(".rar"),     QStringLiteral(".tar"),
            QStringLiteral(".tgz"),    QStringLiteral(".tbz"),     QStringLiteral(".tbz2"),
            QStringLiteral(".txz"),    QStringLiteral(".tzst"),    QStringLiteral(".tlz"),
            QStringLiteral(".taz"),    QStringLiteral(".tar.gz"),  QStringLiteral(".tar.bz2"),
            QStringLiteral(".tar.xz"), QStringLiteral(".tar.zst"), QStringLiteral(".tar.lzma"),
            QStringLiteral(".tar.lz"), QStringLiteral(".tar.lz4"), QStringLiteral(".tar.Z")};
        all += streamSuffixes();
        return all;
    }();
    return s;
}

Kind kindOf(const QString& path) {
    qint64 size = 0;
    const auto bytes = head(path, &size);
    if (!bytes || size == 0)
        return Kind::Plain;
    // The common case, a whole image, needs no library to say so.
    if ((size == 901120 || size == 1802240) && bytes->startsWith("DOS"))
        return Kind::Plain;
    if (bytes->startsWith("DMS!"))
        return Kind::Dms;
    if (isArchive(path))
        return Kind::Archive;
    if (bytes->startsWith("\x1f\x8b"))
        return Kind::Gzip;
    if (isCompressed(path))
        return Kind::Compressed;
    // Named as a packing but readable as none: sending its packed bytes would make a
    // garbage floppy that the checksums call good.
    return namedAsPacked(path) ? Kind::Damaged : Kind::Plain;
}

QList<Image> list(const QString& path, Kind kind, Language language, QString* error) {
    switch (kind) {
    case Kind::Plain:
    case Kind::Gzip:
    case Kind::Compressed:
    case Kind::Dms:
        return {{innerName(path), 0}};
    case Kind::Damaged: {
        // The library's own reason, where it has one.
        const ArchivePtr a = openArchive(path, false, error, language);
        archive_entry* entry = nullptr;
        if (a && archive_read_next_header(a.get(), &entry) != ARCHIVE_OK)
            *error = unreadable(path, reasonOf(a.get(), language), language);
        return {};
    }
    case Kind::Archive:
        break;
    }
    const ArchivePtr a = openArchive(path, false, error, language);
    if (!a)
        return {};
    QList<Image> images;
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        // More images than anyone picks from a list: the rest are not offered.
        constexpr qsizetype kMostImages = 1000;
        if (isImage(entry) && images.size() < kMostImages)
            images.append({entryName(entry), int(images.size())});
        archive_read_data_skip(a.get());
    }
    if (r != ARCHIVE_EOF) {
        *error = unreadable(path, reasonOf(a.get(), language), language);
        return {};
    }
    if (images.isEmpty())
        *error = text(T::ArchiveNoImage, language).arg(path);
    return images;
}

std::optional<QByteArray> unpack(const QString& path, Kind kind, const Image& image,
                                 Language language, QString* error) {
    switch (kind) {
    case Kind::Plain: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = unreadable(path, file.errorString(), language);
            return std::nullopt;
        }
        return file.readAll();
    }
    case Kind::Gzip:
        return readGzip(path, language, error);
    case Kind::Compressed:
        return readCompressed(path, language, error);
    case Kind::Dms:
        return readDms(path, language, error);
    case Kind::Damaged:
        list(path, kind, language, error);
        return std::nullopt;
    case Kind::Archive:
        break;
    }
    const ArchivePtr a = openArchive(path, false, error, language);
    if (!a)
        return std::nullopt;
    archive_entry* entry = nullptr;
    int index = 0;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (!isImage(entry) || index++ != image.index) {
            archive_read_data_skip(a.get());
            continue;
        }
        if (r == ARCHIVE_WARN) {
            *error = unreadable(path, reasonOf(a.get(), language), language);
            return std::nullopt;
        }
        return readData(a.get(), entry, path, image.name, language, error);
    }
    *error = r == ARCHIVE_EOF ? text(T::ArchiveNoImage, language).arg(path)
                              : unreadable(path, reasonOf(a.get(), language), language);
    return std::nullopt;
}

QString dialogFilter() {
    QStringList patterns{QStringLiteral("*.adf")};
    for (const QString& suffix : packedSuffixes())
        patterns << u'*' + suffix.toLower();
    patterns.removeDuplicates();
    return QStringLiteral("AMIGA Disk Files (*.ADF, *.ADZ, *.DMS, *.ZIP, *.LHA, *.7Z, *.TAR)|") +
           patterns.join(u';') + QStringLiteral("|All Files (*.*)|*.*");
}

} // namespace diskarchive
