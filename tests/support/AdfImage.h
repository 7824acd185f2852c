#pragma once

#include <QByteArray>
#include <QString>

// A disk image built by hand as AmigaDOS writes one: boot block (type and checksum) and,
// when a volume name is given, a root block at the middle of the disk. Either checksum
// can be made wrong on purpose.
QByteArray adfImage(qint64 size, const QByteArray& bootType, bool bootChecksumOk,
                    const QString& volume, bool rootChecksumOk);
