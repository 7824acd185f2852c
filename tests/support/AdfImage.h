#pragma once

#include <QByteArray>
#include <QString>

// A disk image built by hand as AmigaDOS writes one: boot block (type, boot code and
// checksum) and, when a volume name is given, a root block at the middle of the disk,
// with an empty bitmap where the filesystem is one the program reads (DOS0-DOS5, a
// name of at most 30). Either checksum can be made wrong on purpose.
QByteArray adfImage(qint64 size, const QByteArray& bootType, bool bootChecksumOk,
                    const QString& volume, bool rootChecksumOk);
