#pragma once

#include <QObject>
#include <QString>

#include "transfer/PortDriver.h"
#include <functional>
#include <memory>

class Crc32;
class MSComm;
class QIODevice;
struct ProgramState;

// One send on the line: the bytes from `start` to `end` of the source, a chunk at a
// time. The next chunk is handed over when the port's queue has drained to its low
// water mark, the last one is followed until the line has sent everything. The port
// driver moves it on; nothing here waits.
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

  signals:
    void finished(const QString& failure);

  private:
    // One step: hand over a chunk, or see that the queue has drained, or end.
    PortDriver::Step step();
    PortDriver::Step finish(const QString& failure);

    MSComm& m_comm;
    ProgramState& m_state;
    Crc32& m_crc;
    QIODevice& m_source;
    Range m_range;
    Reports m_reports;
    qint64 m_position = 0;
    qint64 m_chunkSize = 0;
    int m_drainedTo = -1; // waiting until the queue holds at most this many bytes
    QString m_failure;
    PortDriver m_driver;
};
