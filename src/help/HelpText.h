#pragma once

#include <QByteArray>
#include <QString>

// The texts of a help file as a CHM reader takes them: a page in the charset it
// declares (UTF-8 unless it names Windows-1252 or ISO-8859-1), the contents and the
// index in the code page of the file's language, Windows-1252 for English and German.
namespace helptext {

QString fromWindows1252(const QByteArray& bytes);
QString page(const QByteArray& html);
QString sitemap(const QByteArray& hhcOrHhk);

} // namespace helptext
