#include "AdfImage.h"

namespace {
void putLong(QByteArray& image, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        image[at + i] = char(v >> (24 - 8 * i));
}
quint32 getLong(const QByteArray& image, qsizetype at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | quint8(image[at + i]);
    return v;
}
} // namespace

QByteArray adfImage(qint64 size, const QByteArray& bootType, bool bootChecksumOk,
                    const QString& volume, bool rootChecksumOk) {
    QByteArray img(size, '\0');
    img.replace(0, bootType.size(), bootType);
    quint32 sum = 0;
    for (qsizetype i = 0; i < 1024; i += 4) {
        const quint32 before = sum;
        sum += getLong(img, i);
        if (sum < before)
            ++sum;
    }
    putLong(img, 4, ~sum + (bootChecksumOk ? 0 : 1));
    if (!volume.isNull()) {
        const qsizetype root = (size == 901120 ? 880 : 1760) * 512;
        putLong(img, root, 2);       // a header block
        putLong(img, root + 508, 1); // the root
        img[root + 432] = char(volume.size());
        img.replace(root + 433, volume.size(), volume.toLatin1());
        quint32 rootSum = 0;
        for (qsizetype i = 0; i < 512; i += 4)
            rootSum += getLong(img, root + i);
        putLong(img, root + 20, quint32(0) - rootSum + (rootChecksumOk ? 0 : 1));
    }
    return img;
}
