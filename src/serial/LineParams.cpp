/*
 * Parses and formats serial line settings written as "speed,parity,data,stop", such as 9600,n,8,1.
 * parseLineParams checks the four fields in order and stops at the first fault with a translated
 * message that quotes the offending text shortened. formatLineParams writes the same form back.
 * bitsPerCharacter counts the bits one character takes on the line.
 */
#include "LineParams.h"

#include "common/Shorten.h"
#include "text/Texts.h"

#include <QStringList>

namespace {
const QString kExample = QStringLiteral("9600,n,8,1");

// Builds a result with no parameters and only the message.
LineParamsResult refuse(const QString& why) {
    return {std::nullopt, why};
}
} // namespace

// Counts the start bit, the data bits, one parity bit when there is parity, and the stop bits:
// 8,n,1 gives 1+8+0+1 = 10, and 7,e,2 gives 1+7+1+2 = 11.
double LineParams::bitsPerCharacter() const {
    const double stop = stopBits == StopBits::One ? 1 : stopBits == StopBits::Two ? 2 : 1.5;
    return 1 + dataBits + (parity == Parity::None ? 0 : 1) + stop;
}

LineParamsResult parseLineParams(const QString& settings, Language language) {
    auto text = [language](T id) { return texts::get(id, language); };
    // Empty fields still count toward the four, so "9600,,8,1" passes this check and is refused at
    // parity.
    const QStringList f = settings.split(u',');
    if (f.size() != 4)
        return refuse(text(T::InvalidSettings).arg(shortened(settings), kExample));
    LineParams p;

    bool ok = false;
    // Anything that is not an integer, is zero or negative, or exceeds 4,000,000 is refused; the
    // bound makes the qint32 cast below lossless.
    const qlonglong speed = f[0].trimmed().toLongLong(&ok);
    if (!ok || speed <= 0 || speed > 4000000)
        return refuse(text(T::InvalidSpeed).arg(shortened(f[0])));
    p.speed = qint32(speed);

    const QString parity = f[1].trimmed().toLower();
    if (parity.isEmpty())
        return refuse(text(T::ParityMissing).arg(shortened(settings)));
    if (parity == u"n")
        p.parity = Parity::None;
    else if (parity == u"e")
        p.parity = Parity::Even;
    else if (parity == u"o")
        p.parity = Parity::Odd;
    else if (parity == u"m")
        p.parity = Parity::Mark;
    else if (parity == u"s")
        p.parity = Parity::Space;
    else
        return refuse(text(T::InvalidParity).arg(shortened(f[1])));

    // Only these exact spellings are accepted, so "08" or "8.0" are refused; 4 gets its own
    // message.
    const QString data = f[2].trimmed();
    if (data == u"4")
        return refuse(text(T::DataBits4Unsupported));
    if (data != u"5" && data != u"6" && data != u"7" && data != u"8")
        return refuse(text(T::InvalidDataBits).arg(shortened(f[2])));
    p.dataBits = data.toInt();

    const QString stop = f[3].trimmed();
    if (stop == u"1")
        p.stopBits = StopBits::One;
    else if (stop == u"2")
        p.stopBits = StopBits::Two;
    else if (stop == u"1.5") {
        // A UART sends 1.5 stop bits only for 5-bit characters (asked for as two stop bits).
        if (p.dataBits != 5)
            return refuse(text(T::StopBits15Unsupported));
        p.stopBits = StopBits::OnePointFive;
    } else
        return refuse(text(T::InvalidStopBits).arg(shortened(f[3])));
    return {p, {}};
}

QString formatLineParams(const LineParams& p) {
    // Indexed by int(p.parity), so output matches parsing only if Parity's values run None, Even,
    // Odd, Mark, Space from 0.
    static const char letters[] = {'n', 'e', 'o', 'm', 's'};
    const QString stop = p.stopBits == StopBits::One   ? QStringLiteral("1")
                         : p.stopBits == StopBits::Two ? QStringLiteral("2")
                                                       : QStringLiteral("1.5");
    // For example, {9600, Even, 7, One} gives "9600,e,7,1", which parseLineParams reads back to
    // the same values.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(p.speed)
        .arg(QChar::fromLatin1(letters[int(p.parity)]))
        .arg(p.dataBits)
        .arg(stop);
}
