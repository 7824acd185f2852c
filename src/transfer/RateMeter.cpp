/*
 * Keeps (moment, bytes done) samples and derives a rate from them. add prunes the list to the
 * window but keeps one sample at or before the window's start. bytesPerSecond interpolates the
 * bytes done at that start and divides the bytes since by the window. secondsLeft divides the
 * bytes still missing by that rate. transferProgressLine formats the three figures for the
 * terminal.
 */
#include "RateMeter.h"

#include "text/TextTable.h"
#include "text/Texts.h"

#include <QLocale>
#include <cmath>

void RateMeter::add(qint64 nowMs, qint64 bytesDone) {
    // A second sample at the same moment replaces the latest one, so no interval of zero length is
    // ever divided by.
    if (!m_samples.isEmpty() && m_samples.last().first == nowMs)
        m_samples.last().second = bytesDone;
    else
        m_samples.append({nowMs, bytesDone});
    // Keep one moment at or before the window's start, so a stall reads as 0 B/s.
    while (m_samples.size() > 2 && m_samples[1].first <= nowMs - m_windowMs)
        m_samples.removeFirst();
}

double RateMeter::bytesPerSecond() const {
    if (m_samples.size() < 2)
        return 0;
    const auto& first = m_samples.first();
    const auto& last = m_samples.last();
    const qint64 start = last.first - m_windowMs;
    // The first sample lies inside the window, so less than a window has passed.
    if (first.first >= start) {
        // Less than a window so far: the rate since the first moment.
        const qint64 ms = last.first - first.first;
        return ms > 0 ? double(last.second - first.second) * 1000.0 / double(ms) : 0;
    }
    // The bytes done at the window's start, between the two moments around it.
    const auto& next = m_samples[1];
    // Example with a 3000 ms window: last (10000, 11000) puts the start at 7000; first (6000,
    // 1000) and next (8000, 5000) give 1000 + 4000 × 1000 / 2000 = 3000, so the rate is (11000 −
    // 3000) × 1000 / 3000 ≈ 2667 B/s.
    const double atStart = double(first.second) + double(next.second - first.second) *
                                                      double(start - first.first) /
                                                      double(next.first - first.first);
    return (double(last.second) - atStart) * 1000.0 / double(m_windowMs);
}

std::optional<qint64> RateMeter::secondsLeft(qint64 size) const {
    const double rate = bytesPerSecond();
    if (size <= 0 || rate <= 0 || m_samples.isEmpty())
        return std::nullopt;
    // Bytes beyond the size count as nothing missing, so the time left never goes negative.
    const qint64 missing = qMax<qint64>(0, size - m_samples.last().second);
    // Rounded up: 1 byte missing at 1000 B/s reads as 1 second, not 0.
    return qint64(std::ceil(double(missing) / rate));
}

QString transferProgressLine(qint64 done, qint64 size, double bytesPerSecond,
                             std::optional<qint64> secondsLeft, Language language) {
    // Grouped digits as the chosen language writes them, not as the desktop does.
    const QLocale numbers(language == Language::German ? QLocale::German : QLocale::English);
    // Rounded to the nearest KB: 1535 bytes gives 2047 / 1024 = 1, while 1536 gives 2.
    auto kb = [&numbers](qint64 bytes) { return numbers.toString((bytes + 512) / 1024); };
    const QString rate = texts::get(T::RateBytesPerSecond, language)
                             .arg(numbers.toString(qint64(std::llround(bytesPerSecond))));
    const QString separator = QStringLiteral(" \u00b7 ");
    // Without a size there is no total and no time left, only the bytes done and the rate.
    if (size <= 0)
        return texts::get(T::RateDone, language).arg(kb(done)) + separator + rate;
    QString left = QStringLiteral("--:--");
    if (secondsLeft) {
        const qint64 s = *secondsLeft;
        // 3725 s shows as "1:02:05", while 245 s shows as "4:05"; minutes are not padded below an
        // hour.
        left = s >= 3600 ? QStringLiteral("%1:%2:%3")
                               .arg(s / 3600)
                               .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(s % 60, 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    }
    return texts::get(T::RateDoneOf, language).arg(kb(done), kb(size)) + separator + rate +
           separator + texts::get(T::RateLeft, language).arg(left);
}
