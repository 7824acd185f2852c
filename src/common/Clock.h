#pragma once

#include <QDateTime>

// The program's source of the current date and time; tests use a fake one.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// "hh:nn:ss" of the time-of-day part of an elapsed number of seconds.
QString formatElapsed(qint64 seconds);
