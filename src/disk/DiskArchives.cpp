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
#include <memory>
#include <zlib.h>

namespace diskarchive {
namespace {
QString& dmsProgram() {
    static QString program = QStringLiteral("xdms");
    return program;
}

bool endsWith(const QString& path, const char* suffix) {
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

QString text(T id, Language language) {
    return texts::get(id, language);
}

// The name of the one image inside a gzip or DMS file: its own name, as an .adf.
QString innerName(const QString& path) {
    QString name = QFileInfo(path).fileName();
    for (const char* suffix : {".adf.gz", ".adz", ".dms"}) {
        if (endsWith(name, suffix))
            return name.left(name.size() - qsizetype(std::strlen(suffix))) + QStringLiteral(".adf");
    }
    return name;
}

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

ArchivePtr openArchive(const QString& path, QString* error, Language language) {
    ArchivePtr a(archive_read_new(), archive_read_free);
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) !=
        ARCHIVE_OK) {
        *error = text(T::ArchiveUnreadable, language)
                     .arg(path, QString::fromLocal8Bit(archive_error_string(a.get())));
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

std::optional<QByteArray> readGzip(const QString& path, Language language, QString* error) {
    gzFile in = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!in) {
        *error =
            text(T::ArchiveUnreadable, language).arg(path, QString::fromLocal8Bit(strerror(errno)));
        return std::nullopt;
    }
    QByteArray out;
    char buffer[64 * 1024];
    for (;;) {
        const int n = gzread(in, buffer, sizeof buffer);
        if (n < 0) {
            int code = 0;
            *error = text(T::ArchiveUnreadable, language)
                         .arg(path, QString::fromLatin1(gzerror(in, &code)));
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
    const int closed = gzclose(in);
    if (closed != Z_OK) {
        *error =
            text(T::ArchiveUnreadable, language).arg(path, text(T::ArchiveTruncated, language));
        return std::nullopt;
    }
    return out;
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
        *error = text(T::ArchiveUnreadable, language).arg(path, dir.errorString());
        return std::nullopt;
    }
    const QString out = dir.filePath(QStringLiteral("image.adf"));
    QProcess xdms;
    // An argument list, no shell; absolute paths, so no name can pass for an option.
    xdms.start(program, {QStringLiteral("-q"), QStringLiteral("u"),
                         QFileInfo(path).absoluteFilePath(), u'+' + out});
    if (!xdms.waitForFinished(60000) || xdms.exitStatus() != QProcess::NormalExit ||
        xdms.exitCode() != 0 || !QFileInfo(out).isFile()) {
        xdms.kill();
        const QString said = QString::fromLocal8Bit(xdms.readAllStandardError()).trimmed();
        *error = text(T::ArchiveUnreadable, language)
                     .arg(path, said.isEmpty() ? xdms.errorString() : said.left(300));
        return std::nullopt;
    }
    QFile file(out);
    if (file.size() > kMaxImageBytes) {
        *error = text(T::ArchiveTooLarge, language).arg(innerName(path), path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = text(T::ArchiveUnreadable, language).arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}
} // namespace

void setDmsProgram(const QString& program) {
    dmsProgram() = program;
}

Kind kindOf(const QString& path) {
    if (endsWith(path, ".adz") || endsWith(path, ".adf.gz"))
        return Kind::Gzip;
    if (endsWith(path, ".dms"))
        return Kind::Dms;
    for (const char* suffix : {".zip", ".lha", ".lzh", ".7z", ".tar", ".tar.gz", ".tgz", ".tar.bz2",
                               ".tbz2", ".tar.xz", ".txz", ".tar.zst"}) {
        if (endsWith(path, suffix))
            return Kind::Archive;
    }
    return Kind::Plain;
}

QList<Image> list(const QString& path, Language language, QString* error) {
    switch (kindOf(path)) {
    case Kind::Plain:
    case Kind::Gzip:
    case Kind::Dms:
        return {{innerName(path), 0}};
    case Kind::Archive:
        break;
    }
    const ArchivePtr a = openArchive(path, error, language);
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
        *error = text(T::ArchiveUnreadable, language)
                     .arg(path, QString::fromLocal8Bit(archive_error_string(a.get())));
        return {};
    }
    if (images.isEmpty())
        *error = text(T::ArchiveNoImage, language).arg(path);
    return images;
}

std::optional<QByteArray> unpack(const QString& path, const Image& image, Language language,
                                 QString* error) {
    switch (kindOf(path)) {
    case Kind::Plain: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = text(T::ArchiveUnreadable, language).arg(path, file.errorString());
            return std::nullopt;
        }
        return file.readAll();
    }
    case Kind::Gzip:
        return readGzip(path, language, error);
    case Kind::Dms:
        return readDms(path, language, error);
    case Kind::Archive:
        break;
    }
    const ArchivePtr a = openArchive(path, error, language);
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
        QByteArray out;
        char buffer[64 * 1024];
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n < 0 && n != ARCHIVE_WARN) {
                *error = text(T::ArchiveUnreadable, language)
                             .arg(path, QString::fromLocal8Bit(archive_error_string(a.get())));
                return std::nullopt;
            }
            if (n == 0)
                return out;
            if (n > 0)
                out.append(buffer, qsizetype(n));
            if (out.size() > kMaxImageBytes) {
                *error = text(T::ArchiveTooLarge, language).arg(image.name, path);
                return std::nullopt;
            }
        }
    }
    *error = r == ARCHIVE_EOF
                 ? text(T::ArchiveNoImage, language).arg(path)
                 : text(T::ArchiveUnreadable, language)
                       .arg(path, QString::fromLocal8Bit(archive_error_string(a.get())));
    return std::nullopt;
}

QString dialogFilter() {
    return QStringLiteral("AMIGA Disk Files (*.ADF, *.ADZ, *.DMS, *.ZIP, *.LHA, *.7Z, *.TAR)"
                          "|*.adf;*.adz;*.adf.gz;*.dms;*.zip;*.lha;*.lzh;*.7z;*.tar;*.tar.*;*.tgz"
                          "|All Files (*.*)|*.*");
}

} // namespace diskarchive
