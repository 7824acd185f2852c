#pragma once

#include "common/Language.h"
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The rate of a transfer over the last few seconds and the time it still needs.
class RateMeter {
  public:
    explicit RateMeter(qint64 windowMs = 3000) : m_windowMs(windowMs) {}

    void reset() { m_samples.clear(); }
    // The bytes done so far at a moment (milliseconds on any steady clock).
    void add(qint64 nowMs, qint64 bytesDone);
    // Bytes a second over the window; 0 before two moments apart are known, and 0
    // when nothing moved in the whole window.
    double bytesPerSecond() const;
    // Whole seconds until `size` bytes are done at the current rate; none without a
    // rate or a size.
    std::optional<qint64> secondsLeft(qint64 size) const;

  private:
    qint64 m_windowMs;
    QList<QPair<qint64, qint64>> m_samples; // (moment, bytes done)
};

// "412 KB of 880 KB · 1,918 B/s · 4:03 left" (a size of 0 or less: "until cancelled",
// bytes and rate only), in the language of the offset.
QString transferProgressLine(qint64 done, qint64 size, double bytesPerSecond,
                             std::optional<qint64> secondsLeft, Language language);
