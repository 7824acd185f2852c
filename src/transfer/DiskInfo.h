#pragma once

#include "common/Language.h"
#include <QByteArray>
#include <QString>
#include <optional>

// What an Amiga disk image holds, read from its boot block and root block.
namespace diskinfo {

constexpr qint64 kDoubleDensity = 901120;
constexpr qint64 kHighDensity = 1802240;

struct Disk {
    enum class Kind { Dos, Ndos, NotDos } kind = Kind::NotDos;
    int dosType = 0;               // 0-7 of DOS0 ... DOS7
    bool bootChecksumOk = false;   // the boot block's checksum is right: bootable
    std::optional<QString> volume; // when the root block's type and checksum are right
};

// Only whole DD and HD images are read; anything else has no answer.
std::optional<Disk> read(const QByteArray& image);

// A Latin-1 name from a disk, with its control characters as visible symbols.
QString visibleName(const QByteArray& latin1);

// One terminal line: "Disk: DOS3 (FFS, international), bootable, volume "Work"".
QString describe(const Disk& disk, Language language);

} // namespace diskinfo
