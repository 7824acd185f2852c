#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class Crc32;
class MSComm;
class QIODevice;
struct ProgramState;

// One send on the line: the bytes from `start` to `end` of the source, a chunk at a
// time. The next chunk is handed over when the port's queue has drained to its low
// water mark, the last one is followed until the line has sent everything. Driven by
// the port's activity, Cancel and a slow safety timer; nothing here waits.
class SendJob final : public QObject {
    Q_OBJECT
  public:
    struct Range {
        qint64 start = 0;
        qint64 end = 0;
        bool wholeFile = true; // a whole file must not hold more than it said
    };
    // What the job reports of itself: each chunk handed over (its end position), and
    // the failure's description, or an empty text (done or cancelled).
    struct Reports {
        std::function<void(qint64 position)> chunkSent;
        std::function<QString()> portFailure;
        std::function<QString(const QString& why)> readFailure;
        QString fileGrew;
        QString fileGotShorter;
    };
    SendJob(MSComm& comm, ProgramState& state, Crc32& crc, QIODevice& source, Range range,
            Reports reports, QObject* parent = nullptr);

    void start();
    bool done() const { return m_done; }

  signals:
    void finished(const QString& failure);

  private:
    // Moves the send on as far as the port allows; safe to call at any time.
    void pump();
    // One step: false when the job must wait (or has finished).
    bool step();
    void finish(const QString& failure);

    MSComm& m_comm;
    ProgramState& m_state;
    Crc32& m_crc;
    QIODevice& m_source;
    Range m_range;
    Reports m_reports;
    qint64 m_position = 0;
    qint64 m_chunkSize = 0;
    int m_drainedTo = -1; // waiting until the queue holds at most this many bytes
    bool m_last = false;
    bool m_done = false;
    bool m_pumping = false;
    bool m_pumpAgain = false;
    QTimer m_safety;
};
