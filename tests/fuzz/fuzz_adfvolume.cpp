// Disk images as a damaged floppy or a hostile file leaves them: a well-formed disk
// (chosen by the first byte) with the rest of the input written over its blocks as
// (block, offset, long word) patches, so the mutations land in the structures.
#include "AdfWriter.h"
#include "FuzzCheck.h"
#include "disk/AdfVolume.h"

#include <cstdint>

namespace {
QByteArray baseImage(int variant) {
    AdfWriter::Options options;
    options.flags = variant & 7;
    if (options.flags > 5)
        options.flags -= 2;
    options.size = variant & 8 ? adf::kHighDensity : adf::kDoubleDensity;
    options.volume = "Fuzz";
    AdfWriter w(options);
    const int a = w.addFolder(w.root(), "A");
    const int b = w.addFolder(a, "B");
    w.addFile(b, "deep", QByteArray(700, 'd'));
    w.addFile(a, "big", QByteArray(40000, 'b'));
    w.addFile(w.root(), "empty", QByteArray());
    w.addFile(w.root(), "\xe4pfel", QByteArray(3, 'x'));
    return w.image();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static QByteArray bases[16];
    QByteArray& base = bases[data[0] & 15];
    if (base.isEmpty())
        base = baseImage(data[0] & 15);
    QByteArray image = base;
    const int blocks = int(image.size() / adf::kBlockSize);
    // Each patch: block (2 bytes, near the root when small), offset (2 bytes), value (4).
    for (size_t at = 1; at + 8 <= size; at += 8) {
        const int block = (blocks / 2 + (data[at] << 8 | data[at + 1])) % blocks;
        const int offset = ((data[at + 2] << 8 | data[at + 3]) % adf::kBlockSize) & ~3;
        const quint32 value = quint32(data[at + 4]) << 24 | quint32(data[at + 5]) << 16 |
                              quint32(data[at + 6]) << 8 | data[at + 7];
        const qsizetype where = qsizetype(block) * adf::kBlockSize + offset;
        AdfWriter::putLong(image, where, value);
        // Half the patches keep the block's checksum right, to get past that check.
        if (data[at + 2] & 0x80)
            AdfWriter::setChecksum(image, block);
    }
    const auto volume = adf::read(image);
    if (!volume)
        return 0;
    FUZZ_CHECK(volume->blocksUsed >= 0 && volume->blocksUsed <= volume->blocksTotal);
    FUZZ_CHECK(volume->entries.size() <= blocks);
    for (const adf::Finding& f : volume->findings)
        FUZZ_CHECK(f.block >= 0 && f.block < blocks);
    int read = 0;
    for (const adf::Entry& e : volume->entries) {
        FUZZ_CHECK(e.rawName.size() <= 30);
        FUZZ_CHECK(e.depth >= 0 && e.depth < 64);
        if (e.kind != adf::Entry::Kind::File || ++read > 8)
            continue;
        const QByteArray bytes = adf::fileData(image, *volume, e);
        FUZZ_CHECK(bytes.size() <= e.size && bytes.size() <= image.size());
    }
    return 0;
}
