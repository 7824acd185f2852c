/*
 * Formats elapsed seconds as zero-padded hours, minutes and seconds within one day.
 */
#include "Clock.h"

QString formatElapsed(qint64 seconds) {
    qint64 s = seconds % 86400;
    // A negative count wraps back into the day: -1 gives 86399, shown as 23:59:59.
    if (s < 0)
        s += 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar(u'0'))
        .arg((s / 60) % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}
