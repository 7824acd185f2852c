/*
 * Builds a test disk image. If the boot type is "DOS" with a flag byte of at most 5 and a volume
 * name of at most 30 Latin-1 bytes is given, AdfWriter lays out an empty well-formed disk.
 * Otherwise the image is zero-filled and holds the raw boot type bytes, boot code and, when a name
 * is given, a bare root block. The checksums are then set, and each is made wrong by one when
 * asked.
 */
#include "AdfImage.h"

#include "AdfWriter.h"

namespace {
constexpr int kBlock = 512;

// Zeroes the slot at offset 4 and sums the 256 long words of both boot blocks, adding each carry
// back in. It then stores the complement of that sum, plus one when the checksum should fail.
void setBootChecksum(QByteArray& img, bool right) {
    AdfWriter::putLong(img, 4, 0);
    quint32 sum = 0;
    for (qsizetype i = 0; i < 2 * kBlock; i += 4) {
        const quint32 before = sum;
        sum += AdfWriter::longAt(img, i);
        if (sum < before)
            ++sum;
    }
    AdfWriter::putLong(img, 4, ~sum + (right ? 0 : 1));
}
} // namespace

QByteArray adfImage(qint64 size, const QByteArray& bootType, bool bootChecksumOk,
                    const QString& volume, bool rootChecksumOk) {
    // The root sits in the middle block: 901120 bytes is 1760 blocks, so the root is block 880 at
    // byte 450560.
    const qsizetype root = qsizetype(size / kBlock / 2) * kBlock;
    const QByteArray name = volume.toLatin1();
    // "DOS\0" written as a C string arrives as "DOS".
    const int flags = bootType.size() == 4 ? quint8(bootType[3]) : 0;
    const bool readable = bootType.startsWith("DOS") && bootType.size() <= 4 && flags <= 5 &&
                          !volume.isNull() && name.size() <= 30;
    QByteArray img;
    if (readable) {
        // An empty, well-formed disk: root block, bitmap, boot code.
        img = AdfWriter({size, flags, name, true}).image();
    } else {
        img = QByteArray(size, '\0');
        img.replace(0, bootType.size(), bootType);
        img[12] = char(0x70); // boot code: moveq #0,d0; rts
        img[14] = char(0x4E);
        img[15] = char(0x75);
        if (!volume.isNull()) {
            AdfWriter::putLong(img, root, 2);       // a header block
            AdfWriter::putLong(img, root + 508, 1); // the root
            img[root + 432] = char(name.size());
            img.replace(root + 433, name.size(), name);
        }
    }
    setBootChecksum(img, bootChecksumOk);
    if (!volume.isNull()) {
        // The root checksum goes through the long word at 20, so adding one to that word breaks
        // it.
        AdfWriter::setChecksum(img, int(root / kBlock));
        if (!rootChecksumOk)
            AdfWriter::putLong(img, root + 20, AdfWriter::longAt(img, root + 20) + 1);
    }
    return img;
}
