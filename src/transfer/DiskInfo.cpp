#include "DiskInfo.h"

#include "text/Texts.h"

namespace diskinfo {
namespace {
constexpr qsizetype kBlock = 512;

quint32 longAt(const QByteArray& data, qsizetype offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + offset);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// The boot block sums its 256 long words with the carry added back in; a right
// checksum makes the sum all ones.
bool bootChecksumOk(const QByteArray& image) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < 2 * kBlock; i += 4) {
        const quint32 before = sum;
        sum += longAt(image, i);
        if (sum < before)
            ++sum;
    }
    return sum == 0xFFFFFFFFu;
}

std::optional<QString> volumeName(const QByteArray& image, qsizetype rootBlock) {
    const qsizetype root = rootBlock * kBlock;
    constexpr quint32 kHeader = 2; // T_HEADER
    constexpr quint32 kRoot = 1;   // ST_ROOT
    if (longAt(image, root) != kHeader || longAt(image, root + kBlock - 4) != kRoot)
        return std::nullopt;
    quint32 sum = 0; // all 128 long words, the checksum among them, add up to 0
    for (qsizetype i = 0; i < kBlock; i += 4)
        sum += longAt(image, root + i);
    if (sum != 0)
        return std::nullopt;
    const qsizetype nameAt = root + kBlock - 80;
    const int length = qMin(30, int(static_cast<unsigned char>(image[nameAt])));
    return visibleName(QByteArray(image.constData() + nameAt + 1, length));
}
} // namespace

QString visibleName(const QByteArray& latin1) {
    // A name is shown inside a terminal line: a CR, LF or backspace in it would start or
    // edit a line of its own, so no control character goes out as itself.
    QString out;
    out.reserve(latin1.size());
    for (const char byte : latin1) {
        const auto c = static_cast<unsigned char>(byte);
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
    if (image.size() != kDoubleDensity && image.size() != kHighDensity)
        return std::nullopt;
    Disk disk;
    if (image.startsWith("NDOS")) {
        disk.kind = Disk::Kind::Ndos;
        return disk;
    }
    if (!image.startsWith("DOS") || static_cast<unsigned char>(image[3]) > 7)
        return disk;
    disk.kind = Disk::Kind::Dos;
    disk.dosType = image[3];
    disk.bootChecksumOk = bootChecksumOk(image);
    disk.volume = volumeName(image, image.size() == kDoubleDensity ? 880 : 1760);
    return disk;
}

QString describe(const Disk& disk, Language language) {
    auto t = [language](T id) { return texts::get(id, language); };
    QString line = t(T::DiskLine);
    if (disk.kind == Disk::Kind::Ndos)
        return line + t(T::DiskNdos);
    if (disk.kind == Disk::Kind::NotDos)
        return line + t(T::DiskNotDos);
    static const T kinds[] = {T::DiskOfs,   T::DiskFfs,   T::DiskOfsIntl, T::DiskFfsIntl,
                              T::DiskOfsDc, T::DiskFfsDc, T::DiskOfsLong, T::DiskFfsLong};
    line += QStringLiteral("DOS%1 (%2), ").arg(disk.dosType).arg(t(kinds[disk.dosType]));
    line += t(disk.bootChecksumOk ? T::DiskBootable : T::DiskNotBootable);
    line += QStringLiteral(", ");
    line += disk.volume ? t(T::DiskVolume).arg(*disk.volume) : t(T::DiskNoRoot);
    return line;
}

} // namespace diskinfo
