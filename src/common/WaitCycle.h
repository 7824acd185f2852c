#pragma once

#include <QObject>
#include <functional>

// Anything a waiting loop may be waiting for (data arrived, queue drained, Cancel,
// the clock) pokes this, so the loop wakes at once instead of polling every millisecond.
class WakeSource final : public QObject {
    Q_OBJECT
  public:
    void poke() { emit woken(); }
  signals:
    void woken();
};

// Lets window events run until done() holds. Wakes on every poke and, as a safety net,
// every fallbackMs. Returns false when the application is quitting.
bool waitUntil(WakeSource& wake, const std::function<bool()>& done, int fallbackMs = 250);

// Lets the pending events run once, like a single pass of the wait cycle.
void letEventsRun();
