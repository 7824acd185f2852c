#pragma once

#include <QDateTime>
#include <QElapsedTimer>

// The program's source of the current date and time; tests use a fake one.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a steady clock, for rates and durations: a wall clock set back
    // or forward does not move it.
    virtual qint64 steadyMs() const = 0;
};

class SystemClock final : public Clock {
  public:
    SystemClock() { m_steady.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 steadyMs() const override { return m_steady.elapsed(); }

  private:
    QElapsedTimer m_steady;
};

// "hh:nn:ss" of the time-of-day part of an elapsed number of seconds.
QString formatElapsed(qint64 seconds);
