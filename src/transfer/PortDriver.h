#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class MSComm;
class WakeSource;

// Moves a transfer on whenever something may have changed: the port reports activity
// (bytes came, the send queue moved, the line went away), Cancel or the program's end
// pokes the wake source, and every 250 ms besides (a quiet line is measured on the
// program's clock). Each time, `step` runs as long as it can go on at once, yet never
// longer than a few milliseconds before the window's events run again. Nothing here
// waits.
class PortDriver final : public QObject {
    Q_OBJECT
  public:
    enum class Step { Wait, Again, Done };
    PortDriver(MSComm& comm, WakeSource& wake, std::function<Step()> step,
               QObject* parent = nullptr);

    void start();
    bool done() const { return m_done; }

  signals:
    // Once, when a step said Done; delivered from the event loop.
    void finished();

  private:
    void pump();

    std::function<Step()> m_step;
    QTimer m_safety;
    bool m_done = false;
    bool m_pumping = false;
    bool m_pumpAgain = false;
};
