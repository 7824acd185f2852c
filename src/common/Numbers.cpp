/*
 * Reads numbers from text. Blanks are squeezed out first; then an &H or &O prefix picks a hex or
 * octal digit scan, and anything else goes to a decimal scan built on from_chars. Each scan
 * reports how many squeezed characters formed the number, so readLenient keeps just the value
 * while readStrict insists the whole text was used. Whole-number conversion rounds halves to even
 * and refuses results outside the target width, and toBool builds on readStrict.
 */
#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace numbers {
namespace {

// A default Scan, value 0 with nothing consumed, is what a scan returns when it finds no number.
struct Scan {
    double value = 0;
    qsizetype consumed = 0; // characters of the squeezed text that formed the number
};

// Only space, tab and line feed are dropped, so a carriage return stays and ends a strict read:
// "5\r" is not a whole number.
QString squeeze(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            out.append(c);
    }
    return out;
}

Scan scanRadix(const QString& s, int radix) {
    Scan r;
    // Starts past the two prefix characters, "&H" or "&O".
    qsizetype i = 2;
    double v = 0;
    for (; i < s.size(); ++i) {
        int digit = -1;
        const QChar c = s[i].toUpper();
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (radix == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        // A letter past F, or an 8 or 9 in octal, ends the number.
        if (digit < 0 || digit >= radix)
            break;
        // The value is kept in a double, so a long digit run grows large instead of wrapping:
        // "&H1F" gives 1*16+15 = 31 with 4 characters consumed.
        v = v * radix + digit;
    }
    r.value = v;
    // A bare prefix with no digit consumes nothing, so "&H" reads as 0 and fails a strict read.
    r.consumed = i == 2 ? 0 : i;
    return r;
}

// For a number from_chars could not hold: whether it lies above 1 in size, judged by
// its integer digits and its exponent.
bool magnitudeIsLarge(const QByteArray& number) {
    const qsizetype e = number.indexOf('e');
    const QByteArray mantissa = e < 0 ? number : number.left(e);
    qsizetype integerDigits = 0;
    bool leading = true;
    // Counts integer digits, skipping leading zeros and the sign, and stops at the decimal point.
    for (char c : mantissa) {
        if (c == '.')
            break;
        if (c < '0' || c > '9' || (leading && c == '0'))
            continue;
        leading = false;
        ++integerDigits;
    }
    double exponent = 0;
    if (e >= 0) {
        for (char c : number.mid(e + 1)) {
            if (c >= '0' && c <= '9')
                exponent = exponent * 10 + (c - '0');
        }
        if (number.mid(e + 1).startsWith('-'))
            exponent = -exponent;
    }
    // For example, "1e400" gives 1+400 > 0, so it is large; "0.5e-400" gives 0-400, so it is
    // small.
    return double(integerDigits) + exponent > 0;
}

Scan scanDecimal(const QString& s) {
    Scan r;
    qsizetype i = 0;
    QByteArray number;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        number.append(char(s[i++].unicode()));
    bool digits = false;
    // Only ASCII digits count; isDigit alone would also accept digits from other scripts, which
    // from_chars cannot read.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        number.append(char(s[i++].unicode()));
        digits = true;
    }
    if (i < s.size() && s[i] == u'.') {
        number.append('.');
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            number.append(char(s[i++].unicode()));
            digits = true;
        }
    }
    // A lone sign or period ("+", ".") is no number: value 0, nothing consumed.
    if (!digits)
        return r;
    r.consumed = i;
    // D works as an exponent letter too, so "1D3" reads as 1000.
    if (i < s.size() && QStringLiteral("EeDd").contains(s[i])) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent.append(char(s[j++].unicode()));
        const qsizetype firstDigit = j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            exponent.append(char(s[j++].unicode()));
        // An exponent letter without digits is left unconsumed: "12e" reads 12 with 2 characters
        // used, so a strict read of it fails.
        if (j > firstDigit) {
            number.append(exponent);
            r.consumed = j;
        }
    }
    // from_chars always reads a period as the decimal point, whatever the locale.
    const char* first = number.constData();
    if (*first == '+')
        ++first; // from_chars takes a minus sign only
    double value = 0;
    const auto [end, ec] = std::from_chars(first, number.constData() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large becomes infinity (then refused as too wide), too small becomes 0.
        const bool negative = number.startsWith('-');
        value = magnitudeIsLarge(number) ? (negative ? -HUGE_VAL : HUGE_VAL) : 0.0;
    }
    (void)end;
    r.value = value;
    return r;
}

Scan scan(const QString& squeezed) {
    if (squeezed.size() > 1 && squeezed[0] == u'&') {
        const QChar kind = squeezed[1].toUpper();
        if (kind == u'H')
            return scanRadix(squeezed, 16);
        if (kind == u'O')
            return scanRadix(squeezed, 8);
        // An ampersand followed by any other letter gives no number.
        return {};
    }
    return scanDecimal(squeezed);
}

// 32766.5 rounds to 32766 and fits a qint16, while 32767.5 rounds to 32768 and is refused; NaN and
// infinity are refused too.
template <typename T> std::optional<T> toWidth(double value) {
    const double r = roundHalfEven(value);
    if (!std::isfinite(r) || r < double(std::numeric_limits<T>::min()) ||
        r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}

} // namespace

double readLenient(const QString& text) {
    return scan(squeeze(text)).value;
}

std::optional<double> readStrict(const QString& text) {
    const QString s = squeeze(text);
    const Scan r = scan(s);
    // Text that squeezes to nothing is refused rather than read as 0.
    if (s.isEmpty() || r.consumed != s.size())
        return std::nullopt;
    return r.value;
}

double roundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which is round-half-even by default.
    return std::nearbyint(value);
}

std::optional<qint16> toInt16(double value) {
    return toWidth<qint16>(value);
}
std::optional<qint32> toInt32(double value) {
    return toWidth<qint32>(value);
}

std::optional<bool> toBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    // The number is not rounded here: "0.4" is non-zero and so is True, while "yes" gives no
    // value.
    if (const auto n = readStrict(t))
        return *n != 0;
    return std::nullopt;
}

} // namespace numbers
