/*
 * Reads an Amiga disk image and checks it while it reads. `Walker` takes the image as big-endian
 * long words and follows the root's folder tree, each file's data and extension chain and each
 * directory cache chain. It claims every block it passes in an ownership map, so a block reached
 * twice is a finding and no header is entered twice. `checkBitmap` then compares the bitmap with
 * those claims. `findings` gives each finding an owner, sorts the list and removes duplicates.
 * `read` must run the tree walk before the bitmap check, and `fileData` reuses `walkFile` with
 * recording off so it only collects bytes.
 */
#include "AdfVolume.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace adf {
namespace {
// Number of hash-table slots in a folder or root header, and the modulus of `nameHash`.
constexpr int kHashSize = 72;
constexpr int kPointersPerBlock = 72; // data block pointers in a file header or extension
// An OFS data block keeps its first 24 bytes for the fields `walkFile` checks at offsets 4 to 20,
// which leaves 488 bytes of file data. An FFS data block is all data.
constexpr int kOfsPayload = kBlockSize - 24;
// One bitmap page holds 127 long words after its checksum, each covering 32 blocks, so a page maps
// 4064 blocks.
constexpr int kBitsPerMap = 127 * 32;
constexpr int kMaxNameLength = 30;

// Values of the block type held in a block's first long word.
constexpr quint32 kTypeHeader = 2;
constexpr quint32 kTypeData = 8;
constexpr quint32 kTypeList = 16;
constexpr quint32 kTypeDirCache = 33;
// Values of the secondary type held at `kSecondaryType` in a header block.
constexpr qint32 kSecRoot = 1;
constexpr qint32 kSecDir = 2;
constexpr qint32 kSecSoftLink = 3;
constexpr qint32 kSecLinkDir = 4;
constexpr qint32 kSecFile = -3;
constexpr qint32 kSecLinkFile = -4;

// Offsets inside a header block.
constexpr int kHighSeq = 8;
constexpr int kHashTable = 24;
constexpr int kBitmapFlag = 0x138;
constexpr int kBitmapPages = 0x13C;
constexpr int kBitmapExtension = 0x1A0;
constexpr int kProtection = 0x140;
constexpr int kByteSize = 0x144;
constexpr int kComment = 0x148;
constexpr int kDays = 0x1A4;
constexpr int kNameLength = 0x1B0;
constexpr int kNextSameHash = 0x1F0;
constexpr int kParent = 0x1F4;
constexpr int kExtension = 0x1F8;
constexpr int kSecondaryType = 0x1FC;

// Holds the image by reference, so the image must outlive the walker. `m_owner` maps each block to
// the header that claimed it, with 0 meaning unclaimed. With `record` off, `find` and `claim` do
// nothing and only the walk itself runs.
class Walker {
  public:
    Walker(const QByteArray& image, bool ffs, bool record)
        : m_image(image), m_blocks(int(image.size() / kBlockSize)), m_ffs(ffs), m_record(record),
          m_owner(m_blocks, 0) {}

    int blocks() const { return m_blocks; }

    // Does no bounds check. Callers pass a block below `blocks()`, either one that passed
    // `inRange` or the root, and an offset of at most 508.
    quint32 at(int block, int offset) const {
        const auto* p = reinterpret_cast<const unsigned char*>(m_image.constData()) +
                        qsizetype(block) * kBlockSize + offset;
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    }
    qint32 signedAt(int block, int offset) const { return qint32(at(block, offset)); }
    unsigned char byteAt(int block, int offset) const {
        return static_cast<unsigned char>(m_image[qsizetype(block) * kBlockSize + offset]);
    }
    QByteArray bytes(int block, int offset, int length) const {
        return m_image.mid(qsizetype(block) * kBlockSize + offset, length);
    }

    // Blocks 0 and 1 are the boot blocks, so a zero pointer, or any pointer below 2, counts as out
    // of range.
    bool inRange(quint32 block) const { return block >= 2 && block < quint32(m_blocks); }

    // Every long word of the block, its checksum among them, adds up to zero.
    bool checksumOk(int block) const {
        // The unsigned sum wraps modulo 2^32, which is what makes a correct block total exactly
        // zero.
        quint32 sum = 0;
        for (int i = 0; i < kBlockSize; i += 4)
            sum += at(block, i);
        return sum == 0;
    }

    // The current `m_context` becomes the finding's owner.
    void find(Problem problem, int block) {
        if (m_record)
            m_findings.append({problem, block, m_context});
    }

    // False (with a finding) when something else holds the block already.
    bool claim(int block, int owner) {
        // With recording off nothing is tracked, so every claim succeeds.
        if (!m_record)
            return true;
        // The first claimant keeps the block, and every later one gets a `SharedBlock` finding at
        // that block.
        if (m_owner[block] != 0) {
            find(Problem::SharedBlock, block);
            return false;
        }
        m_owner[block] = owner;
        return true;
    }
    bool claimed(int block) const { return m_owner[block] != 0; }

    // A name field (length byte, then the bytes), cut to what a name may hold.
    QByteArray name(int block, int offset, bool* bad) const {
        // A length of 0 is flagged and gives an empty name. A length of 40 is flagged and cut to
        // 30 bytes, so the read never runs past the name field.
        int length = byteAt(block, offset);
        *bad = length == 0 || length > kMaxNameLength;
        length = qMin(length, kMaxNameLength);
        const QByteArray n = bytes(block, offset + 1, length);
        *bad = *bad || n.contains('/') || n.contains(':');
        return n;
    }

    // The data blocks a file header lists, through its extension blocks.
    QList<int> dataBlocks(int header) {
        QList<int> list;
        // `seen` starts with the header itself, so an extension pointer back to the header counts
        // as a loop.
        QSet<int> seen{header};
        int current = header;
        for (;;) {
            quint32 count = at(current, kHighSeq);
            // A count above 72 is reported and clamped, so the pointer reads stay inside the
            // table.
            if (count > kPointersPerBlock) {
                find(Problem::BrokenChain, current);
                count = kPointersPerBlock;
            }
            for (quint32 i = 0; i < count; ++i) {
                // Pointers are stored from the end of the table backward: the first at offset 24 +
                // 71*4 = 308, the second at 304, and so on.
                const quint32 p = at(current, kHashTable + int(kPointersPerBlock - 1 - i) * 4);
                if (!inRange(p)) {
                    find(Problem::OutOfRange, current);
                    // The chain ends at the first bad pointer, and the pointers gathered so far
                    // are kept.
                    return list;
                }
                list.append(int(p));
            }
            const quint32 next = at(current, kExtension);
            if (next == 0)
                return list;
            if (!inRange(next)) {
                find(Problem::OutOfRange, current);
                return list;
            }
            if (seen.contains(int(next))) {
                find(Problem::Loop, int(next));
                return list;
            }
            seen.insert(int(next));
            // An extension must be a list block with the file secondary type; anything else ends
            // the chain.
            if (at(int(next), 0) != kTypeList || signedAt(int(next), kSecondaryType) != kSecFile) {
                find(Problem::WrongType, int(next));
                return list;
            }
            if (!checksumOk(int(next)))
                find(Problem::BadChecksum, int(next));
            // A wrong parent is only reported, and the chain is still followed.
            if (at(int(next), kParent) != quint32(header))
                find(Problem::BrokenChain, int(next));
            // An extension another entry already holds ends this chain, so that entry's pointers
            // are not counted as this file's.
            if (!claim(int(next), header))
                return list;
            current = int(next);
        }
    }

    // Checks a file's chain; with `out`, collects its bytes up to `size`.
    void walkFile(int header, qint64 size, QByteArray* out) {
        const QList<int> data = dataBlocks(header);
        const int payload = m_ffs ? kBlockSize : kOfsPayload;
        // For a 1000-byte file, OFS expects (1000+487)/488 = 3 blocks and FFS expects
        // (1000+511)/512 = 2. A size of 0 expects no blocks.
        const qint64 expected = (size + payload - 1) / payload;
        if (data.size() != expected)
            find(Problem::WrongSize, header);
        // A file cannot hold more than the disk: a hostile size reserves nothing.
        const qint64 wanted = qMin(size, qint64(m_blocks) * kBlockSize);
        if (out)
            out->reserve(qMin(wanted, qint64(data.size()) * payload));
        for (qsizetype i = 0; i < data.size(); ++i) {
            const int b = data[i];
            // When only checking, a block that another entry holds is not checked a second time.
            // When collecting, recording is off, so `claim` always succeeds.
            if (!claim(b, header) && !out)
                continue;
            int length = payload;
            int from = 0;
            if (!m_ffs) {
                if (at(b, 0) != kTypeData)
                    find(Problem::WrongType, b);
                else if (!checksumOk(b))
                    find(Problem::BadChecksum, b);
                // Each OFS data block must name its header and its 1-based position, and must
                // point to the next listed block. The last block must point to 0.
                const quint32 next = i + 1 < data.size() ? quint32(data[i + 1]) : 0;
                const quint32 stated = at(b, 12);
                if (at(b, 4) != quint32(header) || at(b, 8) != quint32(i + 1) ||
                    stated > quint32(kOfsPayload) || at(b, 16) != next)
                    find(Problem::BrokenChain, b);
                // The stated length is clamped to 488, so the copy stays inside the block's
                // payload.
                length = int(qMin<quint32>(stated, kOfsPayload));
                from = 24;
            }
            if (out) {
                // `room` stops output at the stated size. For a 1000-byte FFS file, the second
                // block contributes only 488 bytes.
                const qint64 room = wanted - out->size();
                if (room <= 0)
                    break;
                out->append(bytes(b, from, int(qMin<qint64>(length, room))));
            }
        }
    }

    // The directory cache chain of a folder: its blocks are in use.
    void walkDirCache(int folder) {
        // `seen` is per chain and stops a cache chain that loops. Each cache block's next pointer
        // is at offset 16.
        QSet<int> seen;
        quint32 next = at(folder, kExtension);
        while (next != 0) {
            if (!inRange(next)) {
                find(Problem::OutOfRange, folder);
                return;
            }
            const int b = int(next);
            if (seen.contains(b)) {
                find(Problem::Loop, b);
                return;
            }
            seen.insert(b);
            if (at(b, 0) != kTypeDirCache) {
                find(Problem::WrongType, b);
                return;
            }
            if (!checksumOk(b))
                find(Problem::BadChecksum, b);
            // Cache blocks are claimed by their folder. A block that is already held ends the
            // chain.
            if (!claim(b, folder))
                return;
            next = at(b, 16);
        }
    }

    // Walks the folder tree from the root without recursion: AmigaDOS sets no limit to
    // how deep folders nest, and a hostile disk cannot loop, because a header already
    // claimed is never entered again.
    void walkTree(int root, Volume& v, bool intl) {
        // One frame per folder being walked. `slot` is the hash-table slot being followed, -1
        // before the first. `next` and `from` form the cursor in that slot's chain. `chain` holds
        // the headers seen in that chain, for loop detection.
        struct Frame {
            int folder;
            QString prefix;
            int depth;
            int slot = -1;
            quint32 next = 0; // the next header of the slot's chain
            int from = 0;     // the block holding that pointer
            QSet<int> chain;
        };
        QList<Frame> stack;
        stack.append(Frame{root, QString(), 0, -1, 0, 0, {}});
        m_context = root;
        // The root's own cache chain is walked before any of its entries.
        if (v.dirCache)
            walkDirCache(root);
        while (!stack.isEmpty()) {
            Frame& f = stack.last();
            m_context = f.folder;
            // When a slot's chain is done, the walk moves to the next slot, and after slot 71 the
            // folder's frame is dropped.
            if (f.next == 0) {
                if (++f.slot >= kHashSize) {
                    stack.removeLast();
                    continue;
                }
                f.chain.clear();
                f.from = f.folder;
                f.next = at(f.folder, kHashTable + f.slot * 4);
                continue;
            }
            // Clearing `next` means a rejected pointer ends its chain. Only an accepted header
            // sets `next` again, from its own next-hash pointer.
            const quint32 p = std::exchange(f.next, 0);
            if (!inRange(p)) {
                find(Problem::OutOfRange, f.from);
                continue;
            }
            const int b = int(p);
            if (f.chain.contains(b)) {
                find(Problem::Loop, b);
                continue;
            }
            f.chain.insert(b);
            // A header claimed earlier, by any chain or as any kind of block, is never entered.
            // This bounds both the loop and the stack depth by the block count.
            if (claimed(b)) {
                find(Problem::SharedBlock, b);
                continue;
            }
            if (at(b, 0) != kTypeHeader) {
                find(Problem::WrongType, b);
                continue;
            }
            // From here on, findings belong to this entry.
            m_context = b;
            if (!checksumOk(b))
                find(Problem::BadChecksum, b);
            claim(b, b);
            // `from` moves to this header, so a bad next-hash pointer is reported at the block
            // that holds it.
            f.from = b;
            f.next = at(b, kNextSameHash);
            // `depth` is copied here because `stack.append` may move the frames and leave `f`
            // dangling; nothing in `f` is read after the append.
            const int depth = f.depth;
            if (addEntry(b, f.folder, f.slot, f.prefix, depth, v, intl)) {
                if (v.dirCache)
                    walkDirCache(b);
                // `addEntry` has just appended the folder, so `entries.last()` is that folder, and
                // its path plus '/' becomes the prefix of what it holds.
                stack.append(Frame{b, v.entries.last().path + u'/', depth + 1, -1, 0, 0, {}});
            }
        }
        m_context = 0;
    }

    // Adds the entry whose header is b; true when it is a folder to walk.
    bool addEntry(int b, int folder, int slot, const QString& prefix, int depth, Volume& v,
                  bool intl) {
        bool badName = false;
        Entry e;
        e.rawName = name(b, kNameLength, &badName);
        if (badName)
            find(Problem::BadName, b);
        // An entry must sit in the slot its name hashes to and must point back to the folder
        // holding it.
        if (nameHash(e.rawName, intl) != slot || at(b, kParent) != quint32(folder))
            find(Problem::BrokenChain, b);
        e.path = prefix + QString::fromLatin1(e.rawName);
        e.depth = depth;
        e.headerBlock = b;
        e.protection = at(b, kProtection);
        e.date = amigaDate(b, kDays);
        // The comment length byte is capped at 79.
        const int commentLength = qMin<int>(byteAt(b, kComment), 79);
        e.comment = QString::fromLatin1(bytes(b, kComment + 1, commentLength));
        // The secondary type decides the kind. A file's data chain is checked at once without
        // collecting bytes. Links are recorded but not followed. An unknown type adds no entry,
        // but its header stays claimed.
        switch (signedAt(b, kSecondaryType)) {
        case kSecFile:
            e.kind = Entry::Kind::File;
            e.size = at(b, kByteSize);
            ++v.files;
            v.entries.append(e);
            walkFile(b, e.size, nullptr);
            return false;
        case kSecDir:
            e.kind = Entry::Kind::Folder;
            ++v.folders;
            v.entries.append(e);
            return true;
        case kSecLinkFile:
        case kSecLinkDir:
        case kSecSoftLink:
            e.kind = Entry::Kind::Link;
            v.entries.append(e);
            return false;
        default:
            find(Problem::WrongType, b);
            return false;
        }
    }

    // Days since 1 January 1978, minutes since midnight, ticks of 1/50 s.
    QDateTime amigaDate(int block, int offset) const {
        const quint32 days = at(block, offset);
        const quint32 minutes = at(block, offset + 4);
        const quint32 ticks = at(block, offset + 8);
        // Impossible fields give an invalid date. For example, days 1, minutes 90 and ticks 100
        // give 2 January 1978 at 01:30:02 UTC.
        if (days > 200000 || minutes >= 24 * 60 || ticks >= 60 * 50)
            return {};
        const QDate date = QDate(1978, 1, 1).addDays(days);
        const QTime time = QTime(0, 0).addSecs(int(minutes * 60 + ticks / 50));
        return QDateTime(date, time, Qt::UTC);
    }

    // The bitmap's pages, in order; empty (with a finding) when they cannot be found.
    QList<int> bitmapPages(int root) {
        QList<int> pages;
        // A DD disk has 1760 blocks, so (1758 + 4063) / 4064 = 1 page. An HD disk has 3520 blocks,
        // which also needs 1 page.
        const int needed = (m_blocks - 2 + kBitsPerMap - 1) / kBitsPerMap;
        // The root lists up to 25 page pointers. Further ones come from extension blocks, each
        // with 127 pointers and its next link in the last long word.
        for (int i = 0; i < 25 && pages.size() < needed; ++i)
            pages.append(int(at(root, kBitmapPages + i * 4)));
        QSet<int> seen;
        quint32 ext = at(root, kBitmapExtension);
        while (pages.size() < needed && ext != 0) {
            // An extension seen before is a loop, reported as `BadBitmap`.
            if (!inRange(ext) || seen.contains(int(ext))) {
                find(Problem::BadBitmap, root);
                return {};
            }
            seen.insert(int(ext));
            claim(int(ext), root);
            for (int i = 0; i < 127 && pages.size() < needed; ++i)
                pages.append(int(at(int(ext), i * 4)));
            ext = at(int(ext), kBlockSize - 4);
        }
        if (pages.size() < needed) {
            find(Problem::BadBitmap, root);
            return {};
        }
        for (int page : pages) {
            if (!inRange(quint32(page))) {
                find(Problem::BadBitmap, root);
                return {};
            }
        }
        return pages;
    }

    // Compares the bitmap with what the walk found in use; the blocks in use.
    int checkBitmap(int root) {
        // The bitmap counts as valid only when the root's flag is all ones.
        const bool valid = at(root, kBitmapFlag) == 0xFFFFFFFFu;
        const QList<int> pages = bitmapPages(root);
        bool readable = !pages.isEmpty();
        for (int page : pages) {
            // A page that another owner already holds makes the bitmap unreadable, so the count
            // falls back to the walk's claims.
            if (!claim(page, root))
                readable = false;
            if (!checksumOk(page)) {
                find(Problem::BadChecksum, page);
                readable = false;
            }
        }
        // An invalid flag is reported here only for a readable bitmap. An unreadable one was
        // already reported while reading its pages.
        if (!valid && readable)
            find(Problem::BadBitmap, root);
        // Without a usable bitmap, "used" means claimed by the walk.
        if (!valid || !readable) {
            int used = 0;
            for (int b = 2; b < m_blocks; ++b)
                used += claimed(b) ? 1 : 0;
            return used;
        }
        int used = 0;
        for (int b = 2; b < m_blocks; ++b) {
            // A set bit means the block is free. Block 2 maps to index 0, which is bit 0 of the
            // word at offset 4 of page 0. Block 34 maps to bit 0 of the word at offset 8.
            const int index = b - 2;
            const int page = pages[index / kBitsPerMap];
            const int bit = index % kBitsPerMap;
            const bool free = (at(page, 4 + (bit / 32) * 4) >> (bit % 32)) & 1u;
            if (!free)
                ++used;
            // A mismatch belongs to the block's owner, or to none when nothing claimed the block.
            m_context = m_owner[b];
            if (free && claimed(b))
                find(Problem::UsedButFree, b);
            else if (!free && !claimed(b))
                find(Problem::FreeButUnused, b);
            m_context = 0;
        }
        return used;
    }

    QList<Finding> findings() {
        // What was found outside any walk (the root's name, the bitmap's pages) belongs
        // to whatever holds the block.
        for (Finding& f : m_findings) {
            // Only findings with an in-range block get an owner from the map. A block nobody
            // claimed leaves the owner at 0.
            if (f.owner == 0 && f.block >= 0 && f.block < m_blocks)
                f.owner = m_owner[f.block];
        }
        // Sorting groups equal problem and block pairs together. `operator==` ignores the owner,
        // so `unique` keeps one finding per problem and block.
        std::sort(m_findings.begin(), m_findings.end(), [](const Finding& a, const Finding& b) {
            return a.problem != b.problem ? a.problem < b.problem : a.block < b.block;
        });
        m_findings.erase(std::unique(m_findings.begin(), m_findings.end()), m_findings.end());
        return m_findings;
    }

  private:
    const QByteArray& m_image;
    int m_blocks;
    bool m_ffs;
    bool m_record;
    QList<int> m_owner;
    QList<Finding> m_findings;
    int m_context = 0; // the header of the entry being walked: the owner of what is found
};
} // namespace

// Letters are folded to upper case first. For "a" the hash starts at 1, then (1*13 + 65) & 0x7FF =
// 78, and 78 % 72 = 6. With `international` set, Latin-1 bytes 0xE0 to 0xFE are folded too, except
// 0xF7.
int nameHash(const QByteArray& name, bool international) {
    quint32 hash = quint32(name.size());
    for (const char byte : name) {
        auto c = static_cast<unsigned char>(byte);
        if (c >= 'a' && c <= 'z')
            c -= 0x20;
        else if (international && c >= 0xE0 && c <= 0xFE && c != 0xF7)
            c -= 0x20;
        hash = (hash * 13 + c) & 0x7FF;
    }
    return int(hash % kHashSize);
}

std::optional<Volume> read(const QByteArray& image) {
    // Only images of exactly DD or HD size are read.
    if (image.size() != kDoubleDensity && image.size() != kHighDensity)
        return std::nullopt;
    if (!image.startsWith("DOS"))
        return std::nullopt;
    const int flags = static_cast<unsigned char>(image[3]);
    // DOS6 and DOS7 keep long names in another layout; above 7 is unknown.
    if (flags > 5)
        return std::nullopt;
    Volume v;
    v.dosType = flags;
    v.ffs = flags & 1;
    // Flag values 2 to 5 are international, 4 and 5 use directory caches, and odd values are FFS.
    v.international = flags & 6;
    v.dirCache = flags & 4;
    Walker w(image, v.ffs, true);
    v.blocks = w.blocks();
    v.blocksTotal = v.blocks - 2;
    // The root sits in the middle of the disk: block 880 on DD and block 1760 on HD.
    v.rootBlock = v.blocks / 2;
    const int root = v.rootBlock;
    // A root that fails these checks yields no volume at all rather than findings.
    if (w.at(root, 0) != kTypeHeader || w.signedAt(root, kSecondaryType) != kSecRoot ||
        !w.checksumOk(root))
        return std::nullopt;
    // The root is claimed before the walk, so no chain can enter it as a header.
    w.claim(root, root);
    bool badName = false;
    v.rawName = w.name(root, kNameLength, &badName);
    if (badName)
        w.find(Problem::BadName, root);
    v.name = QString::fromLatin1(v.rawName);
    w.walkTree(root, v, v.international);
    // The bitmap check must come after the walk, because it compares the bitmap with the walk's
    // claims.
    v.blocksUsed = w.checkBitmap(root);
    v.findings = w.findings();
    return v;
}

// This is a linear search. The root is not in `entries`, so its block gives null.
const Entry* Volume::entryAt(int headerBlock) const {
    for (const Entry& e : entries) {
        if (e.headerBlock == headerBlock)
            return &e;
    }
    return nullptr;
}

QByteArray fileData(const QByteArray& image, const Volume& volume, const Entry& file) {
    // The image size must match the volume's, so every block below `volume.blocks` lies inside the
    // image.
    if (file.kind != Entry::Kind::File || image.size() != qint64(volume.blocks) * kBlockSize ||
        file.headerBlock < 2 || file.headerBlock >= volume.blocks)
        return {};
    // With recording off, the walk makes no findings and every claim succeeds, so every listed
    // block is copied.
    Walker w(image, volume.ffs, false);
    QByteArray out;
    w.walkFile(file.headerBlock, file.size, &out);
    return out;
}

} // namespace adf
