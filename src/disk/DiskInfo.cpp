/*
 * Reads an Amiga image's boot block and root block into a Disk and puts the result into words.
 * read checks the size, the DOS signature, the boot code and its checksum, and the root block's
 * name, then hands the image to adf::read for the filesystem. describe builds one line from that
 * Disk. describeFindings and describeFinding put the check's findings into words through the
 * singular and plural texts that damageTexts supplies.
 */
#include "DiskInfo.h"

#include "text/Texts.h"

namespace diskinfo {
namespace {
constexpr qsizetype kBlock = 512;

// The four bytes at the offset as one big-endian word, the order Amiga disks store them in.
quint32 longAt(const QByteArray& data, qsizetype offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + offset);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// The boot block sums its 256 long words with the carry added back in; a right
// checksum makes the sum all ones.
bool bootChecksumOk(const QByteArray& image) {
    quint32 sum = 0;
    // The boot block spans the first two blocks, 1024 bytes; a carry out of the 32-bit sum is
    // added back, so 0xFFFFFFFF plus 2 gives 2 rather than 1.
    for (qsizetype i = 0; i < 2 * kBlock; i += 4) {
        const quint32 before = sum;
        sum += longAt(image, i);
        if (sum < before)
            ++sum;
    }
    return sum == 0xFFFFFFFFu;
}

// True when the boot code (everything after the checksum and root pointer) is all zero:
// an ordinary data disk, not a broken one.
bool bootCodeEmpty(const QByteArray& image) {
    // Bytes 0-3 hold the DOS signature, 4-7 the checksum and 8-11 the root pointer, so the check
    // starts at byte 12.
    for (qsizetype i = 12; i < 2 * kBlock; ++i) {
        if (image[i] != 0)
            return false;
    }
    return true;
}

struct RootName {
    QString name;
    bool damaged = false;
};

std::optional<RootName> volumeName(const QByteArray& image, qsizetype rootBlock) {
    // Block 880 of a DD image starts at byte 450560.
    const qsizetype root = rootBlock * kBlock;
    constexpr quint32 kHeader = 2; // T_HEADER
    constexpr quint32 kRoot = 1;   // ST_ROOT
    // The first long word is the block type and the last one the secondary type; both must name a
    // root block before the name is read.
    if (longAt(image, root) != kHeader || longAt(image, root + kBlock - 4) != kRoot)
        return std::nullopt;
    quint32 sum = 0; // all 128 long words, the checksum among them, add up to 0
    for (qsizetype i = 0; i < kBlock; i += 4)
        sum += longAt(image, root + i);
    if (sum != 0)
        return std::nullopt;
    // The name sits 80 bytes before the block's end: a length byte, then the characters.
    const qsizetype nameAt = root + kBlock - 80;
    const int stated = static_cast<unsigned char>(image[nameAt]);
    // Only 30 characters fit; a stated length of 40 shows 30 of them and marks the name damaged.
    const int length = qMin(30, stated);
    return RootName{visibleName(QByteArray(image.constData() + nameAt + 1, length)), stated > 30};
}

struct Damage {
    T one;
    T many;
};
Damage damageTexts(adf::Problem p) {
    using adf::Problem;
    switch (p) {
    case Problem::BadChecksum:
        return {T::DamageChecksumOne, T::DamageChecksumMany};
    case Problem::WrongType:
        return {T::DamageTypeOne, T::DamageTypeMany};
    case Problem::OutOfRange:
        return {T::DamageRangeOne, T::DamageRangeMany};
    case Problem::Loop:
        return {T::DamageLoopOne, T::DamageLoopMany};
    case Problem::BrokenChain:
        return {T::DamageChainOne, T::DamageChainMany};
    case Problem::WrongSize:
        return {T::DamageSizeOne, T::DamageSizeMany};
    case Problem::SharedBlock:
        return {T::DamageSharedOne, T::DamageSharedMany};
    case Problem::BadName:
        return {T::DamageNameOne, T::DamageNameMany};
    case Problem::UsedButFree:
        return {T::DamageUsedFreeOne, T::DamageUsedFreeMany};
    case Problem::FreeButUnused:
        return {T::DamageUnusedOne, T::DamageUnusedMany};
    case Problem::BadBitmap:
        return {T::DamageBitmapOne, T::DamageBitmapMany};
    }
    return {T::DamageChainOne, T::DamageChainMany};
}
} // namespace

QString visibleName(const QByteArray& latin1) {
    // A name is shown inside a terminal line: a CR, LF or backspace in it would start or
    // edit a line of its own, so no control character goes out as itself.
    QString out;
    out.reserve(latin1.size());
    for (const char byte : latin1) {
        const auto c = static_cast<unsigned char>(byte);
        // LF (0x0A) becomes U+240A; bytes 0x80-0x9F become the replacement character; every other
        // byte keeps its Latin-1 code point.
        if (c < 0x20)
            out += QChar(0x2400 + c); // the Unicode picture of the control character
        else if (c == 0x7F)
            out += QChar(0x2421);
        else if (c >= 0x80 && c < 0xA0)
            out += QChar(QChar::ReplacementCharacter);
        else
            out += QChar(c);
    }
    return out;
}

std::optional<Disk> read(const QByteArray& image) {
    // Any other size gives no Disk at all, while a right-sized image without a DOS signature still
    // gives a Disk of kind NotDos.
    if (image.size() != kDoubleDensity && image.size() != kHighDensity)
        return std::nullopt;
    Disk disk;
    if (image.startsWith("NDOS")) {
        disk.kind = Disk::Kind::Ndos;
        return disk;
    }
    if (!image.startsWith("DOS"))
        return disk;
    disk.kind = Disk::Kind::Dos;
    disk.dosType = static_cast<unsigned char>(image[3]);
    disk.boot = bootCodeEmpty(image)    ? Disk::Boot::NoCode
                : bootChecksumOk(image) ? Disk::Boot::Bootable
                                        : Disk::Boot::ChecksumWrong;
    if (disk.dosType > 7)
        return disk; // a variant nobody knows: its root is not read as if it were known
    // The root block lies in the middle of the disk, at block 880 on DD and 1760 on HD. A root
    // that fails its checks leaves the volume empty, but adf::read still runs.
    if (const auto root = volumeName(image, image.size() == kDoubleDensity ? 880 : 1760)) {
        disk.volume = root->name;
        disk.volumeNameDamaged = root->damaged;
    }
    disk.filesystem = adf::read(image);
    return disk;
}

QString describeFindings(const QList<adf::Finding>& findings, Language language) {
    constexpr int kBlocksShown = 8;
    QStringList parts;
    // Consecutive findings with the same problem form one part, so a problem that appears in two
    // separate runs gives two parts.
    for (qsizetype i = 0; i < findings.size();) {
        const adf::Problem problem = findings[i].problem;
        QStringList blocks;
        qsizetype n = 0;
        for (; i < findings.size() && findings[i].problem == problem; ++i, ++n) {
            // At most eight block numbers are listed per part: a run of 10 lists the first 8, then
            // "…", and the text carries the count 10.
            if (n < kBlocksShown)
                blocks << QString::number(findings[i].block);
        }
        if (n > kBlocksShown)
            blocks << QStringLiteral("…");
        const Damage d = damageTexts(problem);
        const QString list = blocks.join(QStringLiteral(", "));
        // The singular text takes only the list; the plural text takes the count first, then the
        // list.
        parts << (n == 1 ? texts::get(d.one, language).arg(list)
                         : texts::get(d.many, language).arg(n).arg(list));
    }
    return parts.join(QStringLiteral("; "));
}

QString describeFinding(const adf::Finding& finding, const adf::Volume& volume, Language language) {
    QString line =
        texts::get(damageTexts(finding.problem).one, language).arg(QString::number(finding.block));
    // The owner is looked up as a file or folder; if none holds it and it is the root block, the
    // root is named, otherwise the line names no place.
    if (const adf::Entry* e = volume.entryAt(finding.owner))
        line += texts::get(T::FindingIn, language).arg(e->path);
    else if (finding.owner == volume.rootBlock)
        line += texts::get(T::FindingInRoot, language);
    return line;
}

QString describe(const Disk& disk, Language language) {
    auto t = [language](T id) { return texts::get(id, language); };
    QString line = t(T::DiskLine);
    if (disk.kind == Disk::Kind::Ndos)
        return line + t(T::DiskNdos);
    if (disk.kind == Disk::Kind::NotDos)
        return line + t(T::DiskNotDos);
    if (disk.dosType > 7)
        return line + t(T::DiskUnknownVariant).arg(disk.dosType);
    // Indexed by dosType, which the check above keeps within 0-7, since the byte it came from is
    // never negative.
    static const T kinds[] = {T::DiskOfs,   T::DiskFfs,   T::DiskOfsIntl, T::DiskFfsIntl,
                              T::DiskOfsDc, T::DiskFfsDc, T::DiskOfsLong, T::DiskFfsLong};
    line += QStringLiteral("DOS%1 (%2), ").arg(disk.dosType).arg(t(kinds[disk.dosType]));
    line += t(disk.boot == Disk::Boot::Bootable        ? T::DiskBootable
              : disk.boot == Disk::Boot::ChecksumWrong ? T::DiskNotBootable
                                                       : T::DiskNoBootCode);
    line += QStringLiteral(", ");
    // Without a readable root, no volume name or counts follow; without a filesystem result, the
    // line ends after the volume.
    if (!disk.volume)
        return line + t(T::DiskNoRoot);
    line += t(disk.volumeNameDamaged ? T::DiskVolumeDamaged : T::DiskVolume).arg(*disk.volume);
    if (!disk.filesystem)
        return line;
    const adf::Volume& v = *disk.filesystem;
    line += QStringLiteral(", ") +
            (v.files == 1 ? t(T::DiskFilesOne) : t(T::DiskFilesMany).arg(v.files)) + u' ' +
            (v.folders == 1 ? t(T::DiskFoldersOne) : t(T::DiskFoldersMany).arg(v.folders)) +
            QStringLiteral(", ") + t(T::DiskBlocksUsed).arg(v.blocksUsed).arg(v.blocksTotal) +
            QStringLiteral(", ");
    return line + (v.damaged() ? t(T::DiskDamaged).arg(describeFindings(v.findings, language))
                               : t(T::DiskNoDamage));
}

} // namespace diskinfo
