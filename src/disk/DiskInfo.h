#pragma once

#include "common/Language.h"
#include "disk/AdfVolume.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What an Amiga disk image holds: its boot block, its root block and, where the
// filesystem can be read, the check of the whole disk.
namespace diskinfo {

constexpr qint64 kDoubleDensity = adf::kDoubleDensity;
constexpr qint64 kHighDensity = adf::kHighDensity;

struct Disk {
    enum class Kind { Dos, Ndos, NotDos } kind = Kind::NotDos;
    int dosType = 0; // the flag byte after "DOS": 0-7 known, above unknown
    enum class Boot { Bootable, ChecksumWrong, NoCode } boot = Boot::NoCode;
    std::optional<QString> volume; // when the root block's type and checksum are right
    bool volumeNameDamaged = false;
    std::optional<adf::Volume> filesystem; // OFS and FFS of DOS0-DOS5
};

// Only whole DD and HD images are read; anything else has no answer.
std::optional<Disk> read(const QByteArray& image);

// A Latin-1 name from a disk, with its control characters as visible symbols.
QString visibleName(const QByteArray& latin1);

// One terminal line: "Disk: DOS3 (FFS, international), bootable, volume "Work", 12 files
// in 2 folders, 402 of 1758 blocks used, no damage found".
QString describe(const Disk& disk, Language language);

// The check's findings in words: "3 blocks fail their checksum (812, 813, 1440); …".
QString describeFindings(const QList<adf::Finding>& findings, Language language);
// One finding and the file or folder it belongs to: "1 block fails its checksum (883), in
// Docs/ReadMe".
QString describeFinding(const adf::Finding& finding, const adf::Volume& volume, Language language);

} // namespace diskinfo
