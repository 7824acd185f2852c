#include "Catalogue.h"

#include "text/Texts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace catalogue {
namespace {
constexpr qint64 kMaxCatalogueBytes = 16 * 1024 * 1024;

QString field(QString value) {
    if (!value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front()))
        value.prepend(u'\'');
    if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
        value.contains(u'\r')) {
        value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        value = u'"' + value + u'"';
    }
    return value;
}

QString number(int n) {
    return n < 0 ? QString() : QString::number(n);
}

// The catalogue's text (empty when there is none yet); nothing, with the reason, when
// it cannot be read or is far larger than any box of floppies makes it.
std::optional<QString> readAll(const QString& path, Language language, QString* why) {
    QFile f(path);
    if (!f.exists())
        return QString();
    if (f.size() > kMaxCatalogueBytes) {
        *why = texts::get(T::CatalogueTooLarge, language);
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString headerLine() {
    return QStringLiteral("file,volume,dos_type,bootable,files,blocks_used,damage,crc32,size,"
                          "received,duplicate_of\r\n");
}

QString rowLine(const Row& r) {
    const QStringList fields{
        field(r.file),           field(r.volume),
        field(r.dosType),        r.bootable ? QStringLiteral("yes") : QStringLiteral("no"),
        number(r.files),         number(r.blocksUsed),
        field(r.damage),         QStringLiteral("%1").arg(r.crc, 8, 16, QLatin1Char('0')).toUpper(),
        QString::number(r.size), r.received.toString(Qt::ISODate),
        field(r.duplicateOf)};
    return fields.join(u',') + QStringLiteral("\r\n");
}

QList<QStringList> parse(const QString& text) {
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

std::optional<QString> duplicateOf(const QString& folder, quint32 crc, qint64 size) {
    QString unused;
    const auto text = readAll(QDir(folder).filePath(kFileName), Language::English, &unused);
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
    const QString path = QDir(folder).filePath(kFileName);
    const auto old = readAll(path, language, error);
    if (!old)
        return false;
    QString text = *old;
    if (text.isEmpty())
        text = headerLine();
    else if (!text.endsWith(u'\n'))
        text += QStringLiteral("\r\n"); // a row added by hand without its line end
    text += rowLine(row);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace catalogue
