/*
 * Decodes help-file text: pages by the charset their head declares, and the contents and index
 * always as Windows-1252.
 */
#include "HelpText.h"

#include <QRegularExpression>

namespace helptext {

QString fromWindows1252(const QByteArray& bytes) {
    // Latin-1 but for 0x80-0x9F, where Windows-1252 has printable characters; the five
    // it leaves unassigned stay as their control codes.
    static const char16_t k80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // One character per byte. Bytes 0x80 to 0x9F are looked up in the table at c - 0x80, and every
    // other byte keeps its own code.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* at = out.data();
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        *at++ = c >= 0x80 && c < 0xA0 ? QChar(k80to9F[c - 0x80]) : QChar(c);
    }
    return out;
}

QString page(const QByteArray& html) {
    static const QRegularExpression declared(
        QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the first 2048 bytes are searched, read as Latin-1 so that every byte maps to one
    // character. Example: charset="ISO-8859-1" captures iso-8859-1 and decodes as Windows-1252; no
    // declaration, or any other name, decodes as UTF-8.
    const QByteArray head = html.left(2048);
    const QRegularExpressionMatch m = declared.match(QString::fromLatin1(head));
    const QString charset = m.hasMatch() ? m.captured(1).toLower() : QString();
    if (charset == u"windows-1252" || charset == u"cp1252" || charset == u"iso-8859-1" ||
        charset == u"latin1")
        return fromWindows1252(html);
    return QString::fromUtf8(html);
}

QString sitemap(const QByteArray& hhcOrHhk) {
    return fromWindows1252(hhcOrHhk);
}

} // namespace helptext
