#pragma once

#include "common/Language.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// catalogue.csv in the folder of a disk series: one row per disk saved. It is a data
// file in one fixed form (English column names, ISO dates) so that catalogues written
// in either language read alike.
namespace catalogue {

inline const QString kFileName = QStringLiteral("catalogue.csv");

struct Row {
    QString file;
    QString volume;  // empty: none
    QString dosType; // "DOS0" … or "NDOS", "not DOS"
    bool bootable = false;
    int files = -1; // -1: the filesystem was not read
    int blocksUsed = -1;
    QString damage; // "none", or the findings
    quint32 crc = 0;
    qint64 size = 0;
    QDateTime received;
    QString duplicateOf; // the earlier file with the same CRC and size
    QString textAfter;   // stray text the line carried after this disk
};

// The header and the row as CSV lines (CR LF ends), fields quoted where they need it. A
// field from outside (volume, findings, text) that a spreadsheet would take for a formula
// (= + - @ first) gets a ' before it; the file columns name the files exactly, and a
// series never saves a name that begins so.
QString headerLine();
QString rowLine(const Row& row);
// The fields of each line of a CSV text.
QList<QStringList> parse(const QString& text);

// The file of an earlier row in the folder's catalogue with this CRC and size.
std::optional<QString> duplicateOf(const QString& folder, quint32 crc, qint64 size);

// Whether the folder's catalogue can be written: it is missing, a regular file or a link
// to one. A device, a pipe or anything else of that name is never opened or replaced;
// `why` says so.
bool usable(const QString& folder, Language language, QString* why);

// Adds the row. The catalogue is written anew beside the old one and renamed over it,
// so a crash or a kill leaves the old catalogue or the new one, never a torn row.
// `error` says why not, in the language.
bool append(const QString& folder, const Row& row, Language language, QString* error);
// Puts `row` in place of the catalogue's last line when that is `last`, written the same
// way; false (with `error`) when the catalogue changed meanwhile.
bool replaceLast(const QString& folder, const Row& last, const Row& row, Language language,
                 QString* error);

} // namespace catalogue
