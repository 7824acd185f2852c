/*
 * Lays out an AmigaDOS disk in one buffer and keeps track of used blocks, blocks that need a
 * checksum, each folder's children, and each file's data and extension blocks. The constructor
 * writes the boot block and the root block. addFolder and addFile take blocks, write header blocks
 * and hook them into the parent's hash table. image() finishes the disk: it writes directory
 * caches when flag bit 2 is set, sets every recorded checksum, fills the bitmap from the used list
 * and sets the bitmap checksum last.
 */
#include "AdfWriter.h"

#include "disk/AdfVolume.h"

namespace {
constexpr int kBlock = 512;
constexpr qint32 kSecRoot = 1;
constexpr qint32 kSecDir = 2;
constexpr qint32 kSecFile = -3;
// A date to find again: 1 January 1990, 12:34:56.
constexpr quint32 kDays = 4383;
constexpr quint32 kMinutes = 12 * 60 + 34;
// AmigaDOS counts 50 ticks per second, so 56 seconds is 2800 ticks.
constexpr quint32 kTicks = 56 * 50;
} // namespace

// Big-endian: 0x12345678 becomes the bytes 12 34 56 78.
void AdfWriter::putLong(QByteArray& image, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        image[at + i] = char(value >> (24 - 8 * i));
}

quint32 AdfWriter::longAt(const QByteArray& image, qsizetype at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | quint8(image[at + i]);
    return v;
}

// Zeroes the slot first, so the old value takes no part in the sum. It then stores the negated
// sum: if the other words add to 5, the slot gets 0xFFFFFFFB, and all 128 words add to 0 modulo
// 2^32.
void AdfWriter::setChecksum(QByteArray& image, int block, int at) {
    const qsizetype base = qsizetype(block) * kBlock;
    putLong(image, base + at, 0);
    quint32 sum = 0;
    for (int i = 0; i < kBlock; i += 4)
        sum += longAt(image, base + i);
    putLong(image, base + at, quint32(0) - sum);
}

// The root is the middle block and the bitmap follows it. On a 1760-block disk these are 880 and
// 881, and allocation starts at 882.
AdfWriter::AdfWriter(Options options)
    : m_options(std::move(options)), m_image(m_options.size, '\0'),
      m_blocks(int(m_options.size / kBlock)), m_root(m_blocks / 2), m_bitmap(m_root + 1),
      m_next(m_root + 2), m_used(m_blocks, false) {
    m_used[0] = m_used[1] = m_used[m_root] = m_used[m_bitmap] = true;
    m_image.replace(0, 3, "DOS");
    m_image[3] = char(m_options.flags);
    // The boot block's long word at 8 holds the root block number.
    putLong(m_image, 8, quint32(m_root));
    if (m_options.bootable) {
        // Enough boot code to be code: moveq #0,d0; rts.
        m_image[12] = char(0x70);
        m_image[13] = char(0x00);
        m_image[14] = char(0x4E);
        m_image[15] = char(0x75);
        // The checksum slot at 4 is still zero here because the buffer starts zeroed. The sum runs
        // over 1024 bytes with the carry added back in, and its complement is stored.
        quint32 sum = 0;
        for (int i = 0; i < 1024; i += 4) {
            const quint32 before = sum;
            sum += longAt(m_image, i);
            if (sum < before)
                ++sum;
        }
        putLong(m_image, 4, ~sum);
    }
    writeHeader(m_root, 0, m_options.volume, kSecRoot);
    putLong(m_image, qsizetype(m_root) * kBlock, 2);
    // 72 is the size of the hash table, which starts at offset 24.
    putLong(m_image, qsizetype(m_root) * kBlock + 12, 72);
    // The bitmap flag of -1 marks the bitmap as valid, and the next word points to the first
    // bitmap block.
    putLong(m_image, qsizetype(m_root) * kBlock + 0x138, 0xFFFFFFFFu);
    putLong(m_image, qsizetype(m_root) * kBlock + 0x13C, quint32(m_bitmap));
}

// Searches round from m_next and wraps to block 2, so the boot blocks are never handed out. On a
// 1760-block disk the order is 882 to 1759, then 2 onward. After m_blocks tries without a free
// block, the run stops.
int AdfWriter::allocate() {
    for (int tries = 0; tries < m_blocks; ++tries) {
        const int b = m_next;
        m_next = m_next + 1 < m_blocks ? m_next + 1 : 2;
        if (!m_used[b]) {
            m_used[b] = true;
            return b;
        }
    }
    qFatal("AdfWriter: the disk is full");
}

// Writes the fields that header blocks share: the own block number (the root has none), the fixed
// date, the length-prefixed name at 0x1B0, the parent and the secondary type. The block is
// recorded for a checksum.
void AdfWriter::writeHeader(int block, int parent, const QByteArray& name, qint32 secondaryType) {
    const qsizetype base = qsizetype(block) * kBlock;
    putLong(m_image, base, 2);
    if (secondaryType != kSecRoot)
        putLong(m_image, base + 4, quint32(block));
    putLong(m_image, base + 0x1A4, kDays);
    putLong(m_image, base + 0x1A8, kMinutes);
    putLong(m_image, base + 0x1AC, kTicks);
    m_image[base + 0x1B0] = char(name.size());
    m_image.replace(base + 0x1B1, name.size(), name);
    putLong(m_image, base + 0x1F4, quint32(parent));
    putLong(m_image, base + 0x1FC, quint32(secondaryType));
    m_headers.append(block);
}

// Pushes the entry onto the front of its hash chain. The entry's chain field at 0x1F0 takes the
// slot's old value, and the slot then points to the entry. Either the international bit or the
// cache bit selects the international hash.
void AdfWriter::link(int parent, int header, const QByteArray& name) {
    const bool intl = m_options.flags & 6;
    const qsizetype slot = qsizetype(parent) * kBlock + 24 + adf::nameHash(name, intl) * 4;
    putLong(m_image, qsizetype(header) * kBlock + 0x1F0, longAt(m_image, slot));
    putLong(m_image, slot, quint32(header));
    m_children[parent].append(header);
}

int AdfWriter::addFolder(int parent, const QByteArray& name) {
    const int b = allocate();
    writeHeader(b, parent, name, kSecDir);
    link(parent, b, name);
    return b;
}

int AdfWriter::addFile(int parent, const QByteArray& name, const QByteArray& data,
                       quint32 protection) {
    const int header = allocate();
    writeHeader(header, parent, name, kSecFile);
    const qsizetype hb = qsizetype(header) * kBlock;
    putLong(m_image, hb + 0x140, protection);
    putLong(m_image, hb + 0x144, quint32(data.size()));
    link(parent, header, name);

    // FFS data blocks hold 512 bytes of data. OFS data blocks keep 24 bytes for a header, which
    // leaves 488. In OFS, 40000 bytes need 82 blocks, and in FFS they need 79. An empty file gets
    // no data blocks.
    const bool ffs = m_options.flags & 1;
    const int payload = ffs ? kBlock : kBlock - 24;
    const int count = int((data.size() + payload - 1) / payload);
    QList<int> blocks;
    for (int i = 0; i < count; ++i)
        blocks.append(allocate());
    m_data[header] = blocks;

    // The header lists the first 72 data blocks, each extension block 72 more.
    int holder = header;
    for (int i = 0; i < count; ++i) {
        // After every 72 blocks, a new extension block (type 16) is chained from the previous
        // holder's 0x1F8 and takes over the list.
        if (i > 0 && i % 72 == 0) {
            const int ext = allocate();
            const qsizetype eb = qsizetype(ext) * kBlock;
            putLong(m_image, eb, 16);
            putLong(m_image, eb + 4, quint32(ext));
            putLong(m_image, eb + 0x1F4, quint32(header));
            putLong(m_image, eb + 0x1FC, quint32(kSecFile));
            putLong(m_image, qsizetype(holder) * kBlock + 0x1F8, quint32(ext));
            m_headers.append(ext);
            m_extensions[header].append(ext);
            holder = ext;
        }
        const qsizetype h = qsizetype(holder) * kBlock;
        putLong(m_image, h + 8, quint32(i % 72 + 1));
        // The block table fills from its end: the first block of each holder goes in slot 71. The
        // count at offset 8 ends as the number of blocks that holder lists.
        putLong(m_image, h + 24 + (71 - i % 72) * 4, quint32(blocks[i]));
        if (i == 0)
            putLong(m_image, hb + 16, quint32(blocks[0]));

        const qsizetype db = qsizetype(blocks[i]) * kBlock;
        const QByteArray piece = data.mid(qsizetype(i) * payload, payload);
        if (ffs) {
            m_image.replace(db, piece.size(), piece);
        } else {
            // Each OFS data block gets type 8, the header block, a sequence number from 1, its
            // byte count and the next data block (0 in the last one). It is recorded for a
            // checksum.
            putLong(m_image, db, 8);
            putLong(m_image, db + 4, quint32(header));
            putLong(m_image, db + 8, quint32(i + 1));
            putLong(m_image, db + 12, quint32(piece.size()));
            putLong(m_image, db + 16, i + 1 < count ? quint32(blocks[i + 1]) : 0);
            m_image.replace(db + 24, piece.size(), piece);
            m_headers.append(blocks[i]);
        }
    }
    return header;
}

// Handles the root and every folder that has children. Each child becomes a record: 24 fixed
// bytes, the name, an empty comment byte, and padding to an even length. The file "deep" gives
// 24+4+1 = 29 bytes, padded to 30.
void AdfWriter::writeDirCaches() {
    QList<int> folders{m_root};
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        if (!folders.contains(it.key()))
            folders.append(it.key());
    }
    for (int folder : folders) {
        // Records: header, size, protection, owner ids, date, type, name, comment.
        QList<QByteArray> records;
        for (int child : m_children.value(folder)) {
            const qsizetype cb = qsizetype(child) * kBlock;
            QByteArray r(24, '\0');
            putLong(r, 0, quint32(child));
            putLong(r, 4, longAt(m_image, cb + 0x144));
            putLong(r, 8, longAt(m_image, cb + 0x140));
            r[16] = char(kDays >> 8);
            r[17] = char(kDays);
            r[18] = char(kMinutes >> 8);
            r[19] = char(kMinutes);
            r[20] = char(kTicks >> 8);
            r[21] = char(kTicks);
            // Only the low byte of the secondary type is kept, so a file's -3 is stored as 0xFD.
            r[22] = char(longAt(m_image, cb + 0x1FC));
            const int nameLength = quint8(m_image[cb + 0x1B0]);
            r[23] = char(nameLength);
            r += m_image.mid(cb + 0x1B1, nameLength);
            r += char(0); // no comment
            if (r.size() % 2)
                r += char(0);
            records.append(r);
        }
        int previous = folder;
        qsizetype i = 0;
        // The do-while gives every listed folder at least one cache block, even the root of an
        // empty disk. A record that does not fit in the current block starts the next one. The
        // folder's 0x1F8 points to the first cache block, and each cache block's offset 16 points
        // to the next.
        do {
            const int cache = allocate();
            const qsizetype base = qsizetype(cache) * kBlock;
            putLong(m_image, base, 33);
            putLong(m_image, base + 4, quint32(cache));
            putLong(m_image, base + 8, quint32(folder));
            int at = 24;
            int count = 0;
            while (i < records.size() && at + records[i].size() <= kBlock) {
                m_image.replace(base + at, records[i].size(), records[i]);
                at += int(records[i].size());
                ++count;
                ++i;
            }
            putLong(m_image, base + 12, quint32(count));
            if (previous == folder)
                putLong(m_image, qsizetype(folder) * kBlock + 0x1F8, quint32(cache));
            else
                putLong(m_image, qsizetype(previous) * kBlock + 16, quint32(cache));
            m_headers.append(cache);
            previous = cache;
        } while (i < records.size());
    }
}

// The order matters. The caches take blocks and add headers, so they come before the checksums and
// the bitmap, and the bitmap's own checksum is set last.
QByteArray AdfWriter::image() {
    if (m_options.flags & 4)
        writeDirCaches();
    for (int b : m_headers)
        setChecksum(m_image, b);
    // The bitmap: a set bit is a free block, counted from block 2.
    const qsizetype map = qsizetype(m_bitmap) * kBlock;
    for (int b = 2; b < m_blocks; ++b) {
        if (m_used[b])
            continue;
        // Block 882 has index 880, which falls in long word 27 (byte 112 of the bitmap block) at
        // bit 16.
        const int index = b - 2;
        const qsizetype word = map + 4 + (index / 32) * 4;
        putLong(m_image, word, longAt(m_image, word) | (1u << (index % 32)));
    }
    setChecksum(m_image, m_bitmap, 0);
    return m_image;
}
