/*
 * Stateless helpers for the transfers: per-cent figures rounded half to even, the byte span of a
 * run of tracks cut to the file, the size labels and hex dumps written to the terminal, the
 * reading of the receive-size box and the header's date line.
 */
#include "TransferMath.h"

#include "common/Numbers.h"

#include <QLocale>
#include <limits>

namespace transfermath {

int percent(double part, double whole) {
    // A whole of zero or below gives 0, so no division by zero happens.
    if (whole <= 0)
        return 0;
    return int(numbers::roundHalfEven(part / whole * 100.0));
}

std::optional<int> rangePercent(qint64 position, qint64 start, qint64 end) {
    // Start 0 and end 101 give divisor 100, so position 1 maps to 0 and position 101 to 100; a
    // one-byte range has divisor 0 and gives no value.
    const qint64 divisor = end - start - 1;
    if (divisor == 0)
        return std::nullopt;
    return int(numbers::roundHalfEven(double(position - start - 1) / double(divisor) * 100.0));
}

TrackRange trackRange(qint32 firstTrack, qint32 lastTrack, qint64 fileLength) {
    TrackRange r;
    // The 64-bit casts keep the products from overflowing; tracks 2 to 3 give start 22528, end
    // 45056 and 2 tracks.
    r.start = qint64(firstTrack) * kTrackBytes;
    r.end = (qint64(lastTrack) + 1) * kTrackBytes;
    r.tracks = qint64(lastTrack) - firstTrack + 1;
    if (fileLength < r.end) {
        r.end = fileLength;
        r.cut = true;
    }
    return r;
}

qint32 trackValue(const QString& text) {
    return numbers::toInt32(numbers::readLenient(text)).value_or(0);
}

QString signedCount(qint64 n) {
    // A non-negative number gets a blank where a negative one has its minus sign, so 5 gives " 5"
    // and -5 gives "-5".
    return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n);
}

QString sendSizeLabel(qint64 bytes) {
    return u'(' + signedCount(bytes) + QStringLiteral(" Bytes)");
}

QString rangeSizeLabel(qint64 bytes, qint64 tracks) {
    return u'(' + signedCount(bytes) + QStringLiteral(" Bytes, ") + signedCount(tracks) +
           QStringLiteral(" Tracks)");
}

QString BytesToHex(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size() * 3);
    static const char digits[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // High nibble, then low nibble, then a blank: three characters per byte, as reserved
        // above.
        out.append(QChar::fromLatin1(digits[b >> 4]));
        out.append(QChar::fromLatin1(digits[b & 15]));
        out.append(u' ');
    }
    return out;
}

QString leftoverHexLine(const QByteArray& bytes, const QString& inAll) {
    QString line = QStringLiteral("HEX: ") + BytesToHex(bytes.left(kLeftoverShown));
    if (bytes.size() > kLeftoverShown)
        line += inAll.arg(bytes.size());
    return line;
}

ReceiveSize parseReceiveSize(const QString& text) {
    // Rounding comes before the checks, so 0.4 counts as 0 and means until cancelled; anything
    // above the largest qint32 is refused even though bytes is 64-bit.
    const double value = numbers::roundHalfEven(numbers::readLenient(text));
    if (value == 0)
        return {ReceiveSize::UntilCancelled, 0};
    if (value < 0)
        return {ReceiveSize::Negative, 0};
    if (value > double(std::numeric_limits<qint32>::max()))
        return {ReceiveSize::TooLarge, 0};
    return {ReceiveSize::Bytes, qint64(value)};
}

QString dateTimeLine(const QDateTime& now) {
    const QLocale locale = QLocale::system();
    // The long time form with seconds, without the time zone Qt appends to it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    return locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(now.time(), timeFormat.trimmed());
}

} // namespace transfermath
