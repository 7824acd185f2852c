#pragma once

#include "common/Language.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Disk images and the files in them, between the disk and the PC's file system.
namespace diskfiles {

// A name from an Amiga disk as one PC file name: decoded as Latin-1, with control
// characters, '/', '\\' and ':' as '_' and "." or ".." never standing alone, so the
// name cannot reach outside the folder it is put in.
QString pcFileName(const QByteArray& amigaName);

// The number of the next nameless disk of a series in the folder: the first n for which
// neither "disk-n.adf" nor its incomplete form is taken (n as three digits).
int nextDiskNumber(const QString& folder, const QString& incompleteSuffix);
// "disk-007.adf", or with the suffix "disk-007 (incomplete).adf".
QString numberedName(int number, const QString& suffix = QString());

// The name a complete disk of a series is saved under in the folder: its volume name
// made safe ("Workbench1.3.adf", then "Workbench1.3 (2).adf" …), or the numbered name
// when it has none. Never a name that is taken, never a hidden one, none that a shell or
// a spreadsheet reads as an option, a formula or the home folder (- + = @ ~ first), and
// none that ends as an incomplete disk's name does (a suffix of `incompleteSuffixes`).
QString seriesFileName(const QString& folder, const QByteArray& volume, int number,
                       const QStringList& incompleteSuffixes);

// The protection bits as AmigaDOS lists them: "hspa" when set, "rwed" when allowed,
// '-' otherwise ("----rwed").
QString protectionText(quint32 bits);

// A whole DD or HD image from a regular file, read without waiting on a FIFO or a
// device; nothing (with the reason in `error`) otherwise.
std::optional<QByteArray> readImage(const QString& path, Language language, QString* error);

} // namespace diskfiles
