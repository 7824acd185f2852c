#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// Disk images as collections ship them: compressed (.adz, .adf.gz, .adf.xz …), in
// archives holding .adf files (.zip, .lha/.lzh, .7z, .tar.* …), and DMS through the xdms
// program. What a file is, is read from its bytes, not its name. Archives are outside
// input: whatever they say, nothing larger than kMaxImageBytes is unpacked, and an
// image is only ever given whole and exactly as packed.
namespace diskarchive {

constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;

enum class Kind {
    Plain,      // an image itself (or any file that is no packing this program reads)
    Gzip,       // one gzip stream
    Compressed, // one stream of another compression (xz, bzip2, zstd, lzma, lzip, lz4, Z)
    Archive,    // an archive of files
    Dms,        // a DMS image
    Damaged,    // named or shaped as a packing, but not readable as one
};
// Read from the file's first bytes (and the archive library's look at them): once per
// file, then handed to list() and unpack().
Kind kindOf(const QString& path);

// The suffixes of packed images and archives, the one table that the file dialog offers
// and that tells a damaged packing from a plain file.
const QStringList& packedSuffixes();

struct Image {
    QString name;  // inside the archive
    int index = 0; // among the archive's images, in archive order
};

// Why no image could be had, for the window to put into words.
struct Failure {
    enum class What {
        None,
        Unreadable, // the packing cannot be read: `reason` says why (empty: damaged or cut short)
        TooLarge,   // `member` unpacks to more than kMaxImageBytes
        NoImage,    // no .adf inside
        NeedsXdms,  // a DMS file, and no xdms to unpack it
        Stopped,    // the caller stopped it
    };
    What what = What::None;
    QString path;
    QString member;
    QString reason; // the library's, the system's or xdms's own words
};

// Checked between two pieces of work: once set, unpacking ends at once with Stopped.
using Stop = std::atomic_bool;

// What one pass over a packing found: its images, and the bytes of the one wanted (by
// name, or the first when no name is given) when it could be read whole on the way.
struct Scan {
    QList<Image> images;
    int readIndex = -1; // the image whose bytes follow; -1: none
    QByteArray bytes;
};

// One pass: the images a file of that kind holds (one for a compressed or DMS file) and
// the wanted one's bytes. Nothing, with `failure`, when it holds none or cannot be read.
std::optional<Scan> scan(const QString& path, Kind kind, const QString& wanted, Failure* failure,
                         const Stop* stop = nullptr);

// The bytes of one image; nothing, with `failure`, when it cannot be unpacked whole: any
// warning of the archive library (a CRC that does not match, a member cut short) counts.
std::optional<QByteArray> unpack(const QString& path, Kind kind, const Image& image,
                                 Failure* failure, const Stop* stop = nullptr);

// The file dialog's filter: the images and everything they come packed in.
QString dialogFilter();

// The program that unpacks DMS (tests point it elsewhere).
void setDmsProgram(const QString& program);

} // namespace diskarchive
