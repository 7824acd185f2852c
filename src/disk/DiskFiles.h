#pragma once

#include "common/Language.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Disk images and the files in them, between the disk and the PC's file system.
namespace diskfiles {

// A name from an Amiga disk as one PC file name: decoded as Latin-1, with control
// characters, '/', '\\' and ':' as '_' and "." or ".." never standing alone, so the
// name cannot reach outside the folder it is put in.
QString pcFileName(const QByteArray& amigaName);

// The protection bits as AmigaDOS lists them: "hspa" when set, "rwed" when allowed,
// '-' otherwise ("----rwed").
QString protectionText(quint32 bits);

// A whole DD or HD image from a regular file, read without waiting on a FIFO or a
// device; nothing (with the reason in `error`) otherwise.
std::optional<QByteArray> readImage(const QString& path, Language language, QString* error);

} // namespace diskfiles
