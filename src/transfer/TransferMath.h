#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The arithmetic and texts of the transfers, kept apart from the windows.
namespace transfermath {

// Every line a transfer writes to the terminal ends with CR LF.
inline const QString kCrLf = QStringLiteral("\r\n");

constexpr qint64 kTrackBytes = 11264;          // 2 sides x 11 sectors x 512 bytes
constexpr qint64 kAdfBytes = 80 * kTrackBytes; // 901120

// Whole per cent of part in whole, halves to even.
int percent(double part, double whole);

// The range's per cent; nothing new when the range holds a single byte.
std::optional<int> rangePercent(qint64 position, qint64 start, qint64 end);

struct TrackRange {
    qint64 start = 0;  // offset of the first byte
    qint64 end = 0;    // one past the last byte, cut to the file
    bool cut = false;  // the range reached past the end of the file
    qint64 tracks = 0; // as asked for
};
TrackRange trackRange(qint32 firstTrack, qint32 lastTrack, qint64 fileLength);

// A track box's value: the number at its start, rounded half to even.
qint32 trackValue(const QString& text);

// A count with the one leading blank of a non-negative number.
QString signedCount(qint64 n);
QString sendSizeLabel(qint64 bytes);
QString rangeSizeLabel(qint64 bytes, qint64 tracks);

// "0D 0A 41 " for the bytes 0D 0A 41.
QString BytesToHex(const QByteArray& bytes);

// "HEX: " and the bytes left over after a receive; a long leftover is cut to its first
// kLeftoverShown bytes and says how many there were.
constexpr qsizetype kLeftoverShown = 1024;
// inAll is the note for a cut line, with %1 for the number of bytes.
QString leftoverHexLine(const QByteArray& bytes, const QString& inAll);

// The receive size as the box states it.
struct ReceiveSize {
    enum Kind { Bytes, UntilCancelled, Negative, TooLarge } kind = Bytes;
    qint64 bytes = 0;
};
ReceiveSize parseReceiveSize(const QString& text);

// "<short date>, <time>" as the header's first line shows it.
QString dateTimeLine(const QDateTime& now);

} // namespace transfermath
