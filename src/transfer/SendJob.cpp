#include "SendJob.h"

#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "transfer/Crc32.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <utility>

namespace {
// After the last planned byte: the file holds more than its size said when the send
// began.
bool holdsMore(QIODevice& file) {
    char probe;
    return file.read(&probe, 1) > 0;
}
} // namespace

SendJob::SendJob(MSComm& comm, ProgramState& state, Crc32& crc, QIODevice& source, Range range,
                 Reports reports, QObject* parent)
    : QObject(parent), m_comm(comm), m_state(state), m_crc(crc), m_source(source), m_range(range),
      m_reports(std::move(reports)) {
    // The port says when its queue moves; Cancel and the program's end poke the wake
    // source. The timer only catches what nothing announced.
    connect(&m_comm, &MSComm::activity, this, &SendJob::pump);
    connect(&m_state.wake, &WakeSource::woken, this, &SendJob::pump);
    m_safety.setInterval(250);
    connect(&m_safety, &QTimer::timeout, this, &SendJob::pump);
}

void SendJob::start() {
    m_position = m_range.start;
    m_chunkSize = m_comm.OutBufferSize();
    m_safety.start();
    pump();
}

void SendJob::pump() {
    // The port announces activity from inside Output(): a call while a step runs is
    // taken up when that step is over.
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    m_pumping = true;
    // A line that takes everything at once would hold the window for the whole send:
    // after a few milliseconds the rest waits for the window's events to run.
    constexpr qint64 kSliceMs = 10;
    QElapsedTimer slice;
    slice.start();
    bool more = false;
    do {
        m_pumpAgain = false;
        while (!m_done && (more = step()) && !slice.hasExpired(kSliceMs)) {
        }
    } while (m_pumpAgain && !m_done && !slice.hasExpired(kSliceMs));
    m_pumping = false;
    if (!m_done && (more || m_pumpAgain))
        QMetaObject::invokeMethod(this, &SendJob::pump, Qt::QueuedConnection);
}

bool SendJob::step() {
    if (m_state.TransferCancel) {
        finish({});
        return false;
    }
    if (!m_comm.PortOpen()) {
        finish(m_reports.portFailure());
        return false;
    }
    if (m_drainedTo >= 0) {
        if (m_comm.OutBufferCount() > m_drainedTo)
            return false; // the port's activity brings the next step
        m_drainedTo = -1; // after the last chunk: the end, checked below
    }
    if (m_position >= m_range.end || m_source.atEnd()) {
        // What went out must be what the file holds: a whole file that grew under the
        // send is not reported as sent.
        finish(m_range.wholeFile && holdsMore(m_source) ? m_reports.readFailure(m_reports.fileGrew)
                                                        : QString());
        return false;
    }
    const qint64 size = qMin(m_chunkSize, m_range.end - m_position);
    QByteArray chunk(size, Qt::Uninitialized);
    const qint64 got = m_source.read(chunk.data(), size);
    if (got != size) {
        finish(m_reports.readFailure(got < 0 ? m_source.errorString() : m_reports.fileGotShorter));
        return false;
    }
    m_position += size;
    // The next chunk is handed over while the line still has bytes to send; after the
    // last one the send waits until the line has sent everything.
    m_last = m_position >= m_range.end || m_source.atEnd();
    m_drainedTo = m_last ? 0 : m_comm.OutLowWater();
    if (!m_comm.Output(chunk)) {
        finish(m_reports.portFailure());
        return false;
    }
    m_crc.UpdateCrc32(chunk);
    if (m_reports.chunkSent)
        m_reports.chunkSent(m_position);
    return !m_done;
}

void SendJob::finish(const QString& failure) {
    if (m_done)
        return;
    m_done = true;
    m_safety.stop();
    disconnect(&m_comm, nullptr, this, nullptr);
    disconnect(&m_state.wake, nullptr, this, nullptr);
    emit finished(failure);
}
