/*
 * Keeps a comma-separated catalogue of disk images in a folder. rowLine turns a Row into one
 * CRLF-ended line; append adds it, writing the header first or widening an old header with the
 * text column; replaceLast swaps the final row only if it still reads exactly as given;
 * duplicateOf finds a row by CRC and size. Every read goes through readAll, which refuses
 * non-regular files and ones over 16 MiB, and every write replaces the whole file through
 * QSaveFile, at a symlink's target when the name is a link. parse reads back the quoting that
 * quoted() writes.
 */
#include "Catalogue.h"

#include "text/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace catalogue {
namespace {
constexpr qint64 kMaxCatalogueBytes = 16 * 1024 * 1024;

QString quoted(QString value) {
    // Only values holding a comma, quote or line break are wrapped, with their quotes doubled; for
    // example, a"b,c becomes "a""b,c".
    if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
        value.contains(u'\r')) {
        value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        value = u'"' + value + u'"';
    }
    return value;
}

// A field from outside input.
QString field(QString value) {
    // A leading =, +, -, @, tab or CR gets an apostrophe, so a spreadsheet shows a value such as
    // =SUM(A1) as text rather than evaluating it.
    if (!value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front()))
        value.prepend(u'\'');
    return quoted(value);
}

// Stray text as one line: its line breaks as spaces, other control characters as '.'.
QString oneLine(const QString& text) {
    constexpr qsizetype kMostShown = 300;
    QString out;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n')
            out += u' ';
        else
            out += c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) ? u'.' : c;
    }
    out = out.simplified();
    return out.size() > kMostShown ? out.left(kMostShown) + QStringLiteral("...") : out;
}

const QString kOldHeader = QStringLiteral(
    "file,volume,dos_type,bootable,files,blocks_used,damage,crc32,size,received,duplicate_of");

QString path(const QString& folder) {
    return QDir(folder).filePath(kFileName);
}

// Where the catalogue's bytes are: the file, or the regular file a link leads to.
QString target(const QString& folder) {
    const QFileInfo info(path(folder));
    return info.isSymLink() ? info.canonicalFilePath() : info.filePath();
}

QString number(int n) {
    // A negative count is written as an empty field.
    return n < 0 ? QString() : QString::number(n);
}

// The catalogue's text (empty when there is none yet); nothing, with the reason, when
// it cannot be read, is no regular file or is far larger than any box of floppies makes
// it. Opened without waiting: a pipe of that name cannot hold the program.
std::optional<QString> readAll(const QString& folder, Language language, QString* why) {
    const QByteArray name = QFile::encodeName(path(folder));
    struct stat st {};
    // stat follows links. ENOENT with no link present means there is no catalogue yet, which gives
    // empty text; a dangling link reports the error instead.
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT && !QFileInfo(path(folder)).isSymLink())
            return QString();
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = texts::get(T::CatalogueNotRegular, language);
        return std::nullopt;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    QFile f;
    // The opened descriptor is checked again, because the name may have been swapped since stat;
    // the size limit below is applied to the opened file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = texts::get(T::CatalogueNotRegular, language);
        return std::nullopt;
    }
    if (st.st_size > kMaxCatalogueBytes) {
        *why = texts::get(T::CatalogueTooLarge, language);
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}

bool write(const QString& folder, const QString& text, QString* error) {
    // On failure the reason goes to *error, and the old file stays untouched until commit
    // succeeds.
    QSaveFile out(target(folder));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}
} // namespace

QString headerLine() {
    return kOldHeader + QStringLiteral(",text_after\r\n");
}

QString rowLine(const Row& r) {
    const QStringList fields{
        quoted(r.file),          field(r.volume),
        field(r.dosType),        r.bootable ? QStringLiteral("yes") : QStringLiteral("no"),
        number(r.files),         number(r.blocksUsed),
        field(r.damage),         QStringLiteral("%1").arg(r.crc, 8, 16, QLatin1Char('0')).toUpper(),
        QString::number(r.size), r.received.toString(Qt::ISODate),
        quoted(r.duplicateOf),   field(oneLine(r.textAfter))};
    return fields.join(u',') + QStringLiteral("\r\n");
}

QList<QStringList> parse(const QString& text) {
    // Quoted sections may span line breaks. CR and LF each end a row, and blank lines are skipped
    // through any, so a CRLF gives one row; for example, a,"b""c" followed by CRLF gives a and
    // b"c.
    QList<QStringList> lines;
    QStringList fields;
    QString current;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            fields << std::exchange(current, QString());
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (any || !current.isEmpty()) {
                fields << std::exchange(current, QString());
                lines << std::exchange(fields, QStringList());
            }
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any || !current.isEmpty()) {
        fields << current;
        lines << fields;
    }
    return lines;
}

bool usable(const QString& folder, Language language, QString* why) {
    return readAll(folder, language, why).has_value();
}

// An unreadable catalogue means no duplicate. Column 7 (eight upper-case hex digits) and column 8
// (the size) must match as text, and the header never matches because its columns hold names. The
// result is column 0 of the first match.
std::optional<QString> duplicateOf(const QString& folder, quint32 crc, qint64 size) {
    QString unused;
    const auto text = readAll(folder, Language::English, &unused);
    if (!text)
        return std::nullopt;
    const QString wanted = QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
    for (const QStringList& row : parse(*text)) {
        if (row.size() >= 9 && row[7] == wanted && row[8] == QString::number(size))
            return row[0];
    }
    return std::nullopt;
}

bool append(const QString& folder, const Row& row, Language language, QString* error) {
    const auto old = readAll(folder, language, error);
    if (!old)
        return false;
    QString text = *old;
    // A new catalogue starts with the header.
    if (text.isEmpty())
        text = headerLine();
    else if (!text.endsWith(u'\n'))
        text += QStringLiteral("\r\n"); // a row added by hand without its line end
    // A catalogue begun before the text column gains it.
    if (text.startsWith(kOldHeader + QStringLiteral("\r\n")))
        text.replace(0, kOldHeader.size() + 2, headerLine());
    text += rowLine(row);
    return write(folder, text, error);
}

bool replaceLast(const QString& folder, const Row& last, const Row& row, Language language,
                 QString* error) {
    const auto old = readAll(folder, language, error);
    if (!old)
        return false;
    // The old row is rendered again with rowLine and must end the file exactly, so a hand edit or
    // a row added since then gives CatalogueChanged instead of being overwritten.
    const QString was = rowLine(last);
    if (!old->endsWith(was)) {
        *error = texts::get(T::CatalogueChanged, language);
        return false;
    }
    return write(folder, old->left(old->size() - was.size()) + rowLine(row), error);
}

} // namespace catalogue
