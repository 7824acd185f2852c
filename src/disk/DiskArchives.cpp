/*
 * Works out what kind of file holds an Amiga disk image: a plain image, DMS, an archive, a gzip
 * stream, another compressed stream, or a file named as a packing that reads as none. It then
 * lists and reads the `.adf` images inside. Archives and single streams go through libarchive,
 * gzip through zlib, and DMS through an external xdms process. `kindOf` must run first, and its
 * kind steers both `scan` and `unpack`. Every reader checks `Stop` between reads and reports
 * through a `Failure`. `scan` reads the wanted image during its listing pass, and `unpack` reopens
 * the file and finds an image by its index among images.
 */
#include "DiskArchives.h"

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
// Holds the DMS program name that `setDmsProgram` changes. `readDms` looks it up in PATH, or
// accepts it as a path to an executable.
QString& dmsProgram() {
    static QString program = QStringLiteral("xdms");
    return program;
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

// The library's reason; empty when it gave none (the window says "damaged or cut short").
QString reasonOf(archive* a) {
    const char* said = archive_error_string(a);
    return said ? QString::fromLocal8Bit(said).trimmed() : QString();
}

// Replaces the whole failure, so an earlier reason does not survive.
void fail(Failure* failure, Failure::What what, const QString& path, const QString& reason = {},
          const QString& member = {}) {
    *failure = {what, path, member, reason.trimmed()};
}

// Returns true, with a `Stopped` failure, once `stop` is set. A null `stop` never stops.
bool stopped(const Stop* stop, Failure* failure, const QString& path) {
    if (!stop || !stop->load())
        return false;
    fail(failure, Failure::What::Stopped, path);
    return true;
}

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// The archive formats an image collection comes in; the lenient text formats (mtree,
// raw) are left out so no plain file passes for an archive.
ArchivePtr newArchive(bool raw) {
    // All compression filters are enabled. Raw mode reads a single stream as one entry holding the
    // decompressed bytes.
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

ArchivePtr openArchive(const QString& path, bool raw, Failure* failure) {
    ArchivePtr a = newArchive(raw);
    // On failure this returns an empty pointer that still carries the deleter, so callers test it
    // with `!a`.
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) !=
        ARCHIVE_OK) {
        fail(failure, Failure::What::Unreadable, path, reasonOf(a.get()));
        return ArchivePtr(nullptr, archive_read_free);
    }
    return a;
}

// Only regular members whose local-encoded name ends in ".adf" count as images; folders and links
// are skipped.
bool isImage(archive_entry* entry) {
    if (archive_entry_filetype(entry) != AE_IFREG)
        return false;
    const char* name = archive_entry_pathname(entry);
    return name &&
           QString::fromLocal8Bit(name).endsWith(QLatin1String(".adf"), Qt::CaseInsensitive);
}

// Prefers the UTF-8 name. That name is what `scan` stores and compares against `wanted`.
QString entryName(archive_entry* entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    return QString::fromLocal8Bit(archive_entry_pathname(entry));
}

// The first bytes of a regular file, read without waiting; nothing for anything else.
std::optional<QByteArray> head(const QString& path, qint64* size) {
    // `O_NONBLOCK` keeps opening a FIFO from waiting, and only a regular file is read. 512 bytes
    // is enough for the magic tests, and `size` is set only when bytes come back.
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
                                   const QString& name, Failure* failure, const Stop* stop) {
    QByteArray out;
    char buffer[64 * 1024];
    for (;;) {
        if (stopped(stop, failure, path))
            return std::nullopt;
        const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
        if (n < 0) {
            fail(failure, Failure::What::Unreadable, path, reasonOf(a));
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, qsizetype(n));
        // The cap stops a small compressed member from growing without bound in memory.
        if (out.size() > kMaxImageBytes) {
            fail(failure, Failure::What::TooLarge, path, {}, name);
            return std::nullopt;
        }
    }
    // The stated size is checked only for a member with a size set. `readCompressed` passes no
    // entry, because a raw stream states none.
    if (entry && archive_entry_size_is_set(entry) && archive_entry_size(entry) != out.size()) {
        fail(failure, Failure::What::Unreadable, path);
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> readGzip(const QString& path, Failure* failure, const Stop* stop) {
    gzFile in = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!in) {
        // The reason comes from `errno` as `gzopen` left it.
        fail(failure, Failure::What::Unreadable, path, QString::fromLocal8Bit(strerror(errno)));
        return std::nullopt;
    }
    QByteArray out;
    char buffer[64 * 1024];
    for (;;) {
        if (stopped(stop, failure, path)) {
            gzclose(in);
            return std::nullopt;
        }
        const int n = gzread(in, buffer, sizeof buffer);
        if (n < 0) {
            int code = 0;
            fail(failure, Failure::What::Unreadable, path, QString::fromLatin1(gzerror(in, &code)));
            gzclose(in);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, n);
        if (out.size() > kMaxImageBytes) {
            gzclose(in);
            fail(failure, Failure::What::TooLarge, path, {}, innerName(path));
            return std::nullopt;
        }
    }
    // A gzip stream cut short reads as far as it goes; its end says whether it was whole.
    if (gzclose(in) != Z_OK) {
        fail(failure, Failure::What::Unreadable, path);
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> readCompressed(const QString& path, Failure* failure, const Stop* stop) {
    // Raw mode presents the whole decompressed stream as a single entry.
    const ArchivePtr a = openArchive(path, true, failure);
    if (!a)
        return std::nullopt;
    archive_entry* entry = nullptr;
    if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK) {
        fail(failure, Failure::What::Unreadable, path, reasonOf(a.get()));
        return std::nullopt;
    }
    return readData(a.get(), nullptr, path, innerName(path), failure, stop);
}

std::optional<QByteArray> readDms(const QString& path, Failure* failure, const Stop* stop) {
    // The program is usable when PATH finds it or when it is itself an executable path; otherwise
    // the failure is `NeedsXdms`.
    const QString program = QStandardPaths::findExecutable(dmsProgram()).isEmpty() &&
                                    !QFileInfo(dmsProgram()).isExecutable()
                                ? QString()
                                : dmsProgram();
    if (program.isEmpty()) {
        fail(failure, Failure::What::NeedsXdms, path);
        return std::nullopt;
    }
    // The temporary folder and the unpacked image are removed when the folder goes out of scope.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        fail(failure, Failure::What::Unreadable, path, dir.errorString());
        return std::nullopt;
    }
    const QString out = dir.filePath(QStringLiteral("image.adf"));
    QProcess xdms;
    // A DMS file can unpack to far more than it holds: the system stops xdms at the
    // limit, so the temporary folder never holds more than one image could be.
    xdms.setChildProcessModifier([] {
        // The size limit is one byte above the largest image. A maximum-size image is written
        // whole, and a larger output hits the limit at kMaxImageBytes + 1 bytes, which is exactly
        // the `TooLarge` case checked after the wait. Core dumps are turned off.
        const rlimit size{rlim_t(kMaxImageBytes + 1), rlim_t(kMaxImageBytes + 1)};
        ::setrlimit(RLIMIT_FSIZE, &size);
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
    });
    // An argument list, no shell; absolute paths, so no name can pass for an option.
    xdms.start(program, {QStringLiteral("u"), QFileInfo(path).absoluteFilePath(), u'+' + out});
    // This runs on an unpacking thread, never the window's: it waits in short steps so
    // that Cancel ends xdms at once.
    constexpr int kLongestMs = 60000;
    constexpr int kStepMs = 50;
    bool finished = false;
    // Waits up to 60 s in 50 ms steps, checking Cancel between steps.
    for (int waited = 0; !finished && waited < kLongestMs; waited += kStepMs) {
        if (stop && stop->load())
            break;
        // `NotRunning` also ends the wait when xdms failed to start.
        finished = xdms.waitForFinished(kStepMs) || xdms.state() == QProcess::NotRunning;
    }
    if (!finished) {
        // Reached on Cancel or on timeout: xdms is killed and given a second to exit.
        xdms.kill();
        xdms.waitForFinished(1000);
    }
    if (stopped(stop, failure, path))
        return std::nullopt;
    // The size is checked before the exit status, so when the size limit stops xdms the failure
    // says `TooLarge` rather than unreadable.
    if (QFileInfo(out).size() > kMaxImageBytes) {
        fail(failure, Failure::What::TooLarge, path, {}, innerName(path));
        return std::nullopt;
    }
    if (!finished || xdms.exitStatus() != QProcess::NormalExit || xdms.exitCode() != 0 ||
        !QFileInfo(out).isFile()) {
        // Up to 300 characters of xdms's error output, or Qt's process error when it printed
        // nothing.
        const QString said = QString::fromLocal8Bit(xdms.readAllStandardError()).trimmed();
        fail(failure, Failure::What::Unreadable, path,
             said.isEmpty() ? xdms.errorString() : said.left(300));
        return std::nullopt;
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(failure, Failure::What::Unreadable, path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// The one image of a file that is no archive.
std::optional<QByteArray> readStream(const QString& path, Kind kind, Failure* failure,
                                     const Stop* stop) {
    // Gzip, compressed and DMS files have their own readers. Every other kind is read as it
    // stands.
    switch (kind) {
    case Kind::Gzip:
        return readGzip(path, failure, stop);
    case Kind::Compressed:
        return readCompressed(path, failure, stop);
    case Kind::Dms:
        return readDms(path, failure, stop);
    default:
        break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(failure, Failure::What::Unreadable, path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// The library's reason why a file named as a packing is none.
void damaged(const QString& path, Failure* failure) {
    // If the file cannot be opened, `openArchive` has already filled the failure. Otherwise the
    // failure carries the header error's reason, or no reason when a header did read.
    const ArchivePtr a = openArchive(path, false, failure);
    archive_entry* entry = nullptr;
    if (a && archive_read_next_header(a.get(), &entry) != ARCHIVE_OK)
        fail(failure, Failure::What::Unreadable, path, reasonOf(a.get()));
    else if (a)
        fail(failure, Failure::What::Unreadable, path);
}

// True only when the file opens as one of the archive formats and its first header reads.
bool isArchive(const QString& path) {
    Failure unused;
    const ArchivePtr a = openArchive(path, false, &unused);
    archive_entry* entry = nullptr;
    return a && archive_read_next_header(a.get(), &entry) == ARCHIVE_OK;
}

// A stream that one of the library's filters (xz, bzip2, …) unpacks.
bool isCompressed(const QString& path) {
    // The filter count includes the final pass-through, so a count above 1 means at least one
    // decompression filter recognised the file.
    Failure unused;
    const ArchivePtr a = openArchive(path, true, &unused);
    archive_entry* entry = nullptr;
    return a && archive_read_next_header(a.get(), &entry) == ARCHIVE_OK &&
           archive_filter_count(a.get()) > 1;
}
} // namespace

void setDmsProgram(const QString& program) {
    dmsProgram() = program;
}

const QStringList& packedSuffixes() {
    // The stream suffixes come after the archive suffixes, so ".tar.gz" and ".adf.gz" both appear
    // before ".gz".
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
    // A file that cannot be opened or read, or an empty file, counts as `Plain`, and the later
    // read reports what is wrong.
    if (!bytes || size == 0)
        return Kind::Plain;
    // The common case, a whole image, needs no library to say so.
    if ((size == 901120 || size == 1802240) && bytes->startsWith("DOS"))
        return Kind::Plain;
    if (bytes->startsWith("DMS!"))
        return Kind::Dms;
    // The archive test comes before the gzip magic: a gzipped tar starts with that magic but opens
    // as an archive through the filters. Only a gzip without an archive inside reaches `Gzip`.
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

std::optional<Scan> scan(const QString& path, Kind kind, const QString& wanted, Failure* failure,
                         const Stop* stop) {
    *failure = {};
    if (kind == Kind::Damaged) {
        damaged(path, failure);
        return std::nullopt;
    }
    if (kind != Kind::Archive) {
        auto bytes = readStream(path, kind, failure, stop);
        if (!bytes)
            return std::nullopt;
        // A non-archive gives one image, named by `innerName`, at index 0, already read.
        return Scan{{{innerName(path), 0}}, 0, *bytes};
    }
    const ArchivePtr a = openArchive(path, false, failure);
    if (!a)
        return std::nullopt;
    Scan found;
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    // Headers with warnings are still listed. The loop ends on end of file or on an error.
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (stopped(stop, failure, path))
            return std::nullopt;
        // More images than anyone picks from a list: the rest are not offered.
        constexpr qsizetype kMostImages = 1000;
        // Non-images are skipped. Images past the thousandth are skipped too and get no index.
        if (!isImage(entry) || found.images.size() >= kMostImages) {
            archive_read_data_skip(a.get());
            continue;
        }
        // The index is the position among images only, the same count that `unpack` makes.
        const Image image{entryName(entry), int(found.images.size())};
        found.images.append(image);
        // The wanted image is read on this pass; one that cannot be read whole is left
        // for unpack() to refuse with its reason, should it be picked.
        const bool wantedHere = found.readIndex < 0 && r == ARCHIVE_OK &&
                                (wanted.isEmpty() ? image.index == 0 : image.name == wanted);
        Failure readFailure;
        const auto bytes = wantedHere
                               ? readData(a.get(), entry, path, image.name, &readFailure, stop)
                               : std::nullopt;
        // Only a stop ends the scan. Any other read failure leaves `readIndex` unset and the
        // listing continues.
        if (readFailure.what == Failure::What::Stopped) {
            *failure = readFailure;
            return std::nullopt;
        }
        if (bytes) {
            found.readIndex = image.index;
            found.bytes = *bytes;
        } else if (!wantedHere) {
            archive_read_data_skip(a.get());
        }
    }
    // Anything other than a clean end of file fails the whole scan with the library's reason.
    if (r != ARCHIVE_EOF) {
        fail(failure, Failure::What::Unreadable, path, reasonOf(a.get()));
        return std::nullopt;
    }
    if (found.images.isEmpty()) {
        fail(failure, Failure::What::NoImage, path);
        return std::nullopt;
    }
    return found;
}

std::optional<QByteArray> unpack(const QString& path, Kind kind, const Image& image,
                                 Failure* failure, const Stop* stop) {
    *failure = {};
    if (kind == Kind::Damaged) {
        damaged(path, failure);
        return std::nullopt;
    }
    if (kind != Kind::Archive)
        return readStream(path, kind, failure, stop);
    const ArchivePtr a = openArchive(path, false, failure);
    if (!a)
        return std::nullopt;
    archive_entry* entry = nullptr;
    int index = 0;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (stopped(stop, failure, path))
            return std::nullopt;
        // `index` advances only on image members, in archive order, so it matches the index `scan`
        // gave.
        if (!isImage(entry) || index++ != image.index) {
            archive_read_data_skip(a.get());
            continue;
        }
        // A header that came with a warning is refused with the library's reason.
        if (r == ARCHIVE_WARN) {
            fail(failure, Failure::What::Unreadable, path, reasonOf(a.get()));
            return std::nullopt;
        }
        return readData(a.get(), entry, path, image.name, failure, stop);
    }
    // Reaching the end without the index means the image is gone; any other result is a read
    // error.
    if (r == ARCHIVE_EOF)
        fail(failure, Failure::What::NoImage, path);
    else
        fail(failure, Failure::What::Unreadable, path, reasonOf(a.get()));
    return std::nullopt;
}

// Builds filter sections separated by '|': a description, then the lower-cased patterns joined by
// ';', then the catch-all.
QString dialogFilter() {
    QStringList patterns{QStringLiteral("*.adf")};
    for (const QString& suffix : packedSuffixes())
        patterns << u'*' + suffix.toLower();
    patterns.removeDuplicates();
    return QStringLiteral("AMIGA Disk Files (*.ADF, *.ADZ, *.DMS, *.ZIP, *.LHA, *.7Z, *.TAR)|") +
           patterns.join(u';') + QStringLiteral("|All Files (*.*)|*.*");
}

} // namespace diskarchive
