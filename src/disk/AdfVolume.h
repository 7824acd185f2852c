#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The Amiga filesystem on a DD or HD disk image (OFS and FFS, with or without the
// international and directory-cache variants), read and checked. An image is outside
// input: every pointer is checked against the disk's size, every chain against
// blocks already seen, so a damaged or hostile image ends in findings, never in a
// hang, a crash or a read outside the image.
namespace adf {

constexpr int kBlockSize = 512;
constexpr qint64 kDoubleDensity = 901120;
constexpr qint64 kHighDensity = 1802240;

struct Entry {
    enum class Kind { File, Folder, Link };
    Kind kind = Kind::File;
    QString path;       // folders joined with '/', names decoded as Latin-1
    QByteArray rawName; // the name's bytes as the disk holds them
    int depth = 0;      // 0 for an entry of the root folder
    qint64 size = 0;    // a file's stated size
    quint32 protection = 0;
    QDateTime date; // invalid when the disk's date is impossible
    QString comment;
    int headerBlock = 0;
};

enum class Problem {
    BadChecksum,   // the block's checksum is wrong
    WrongType,     // not the kind of block its pointer promised
    OutOfRange,    // a pointer past the end of the disk (block: where the pointer is)
    Loop,          // a chain leads back into itself (block: where it turns back)
    BrokenChain,   // a data or extension chain that does not fit together
    WrongSize,     // a file's blocks do not match its stated size
    SharedBlock,   // a block that two entries claim
    BadName,       // a name that is empty, longer than 30 or holds '/' or ':'
    UsedButFree,   // in use, but free in the bitmap
    FreeButUnused, // marked used in the bitmap, but nothing uses it
    BadBitmap,     // the bitmap is not valid or cannot be read (block: the root or map)
};

struct Finding {
    Problem problem;
    int block;
    // The header block of the file or folder the finding belongs to (the root block for
    // the volume itself); 0 when it belongs to none (a block the bitmap alone marks).
    int owner = 0;
    // The same problem at the same block is one finding, whoever found it.
    bool operator==(const Finding& o) const { return problem == o.problem && block == o.block; }
};

struct Volume {
    int dosType = 0; // the flag byte after "DOS"
    bool ffs = false;
    bool international = false;
    bool dirCache = false;
    int blocks = 0; // all blocks of the disk
    int rootBlock = 0;
    QByteArray rawName; // the volume name's bytes
    QString name;
    QList<Entry> entries; // each folder before what it holds
    int files = 0;
    int folders = 0;
    // Blocks 2 onward (the boot blocks are never counted), used as the bitmap says;
    // when it cannot be trusted, as the walk found them.
    int blocksTotal = 0;
    int blocksUsed = 0;
    QList<Finding> findings; // sorted by problem, then block

    bool damaged() const { return !findings.isEmpty(); }
    // The entry whose header is this block; nothing for the root or an unknown block.
    const Entry* entryAt(int headerBlock) const;
};

// The volume of a whole DD or HD image with a DOS boot block whose root block is a
// root block (type and checksum); nothing otherwise.
std::optional<Volume> read(const QByteArray& image);

// A file's bytes as far as its chain leads (at most its stated size).
QByteArray fileData(const QByteArray& image, const Volume& volume, const Entry& file);

// The name hash AmigaDOS files an entry under (0-71).
int nameHash(const QByteArray& name, bool international);

} // namespace adf
