#include "SendJob.h"

#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "transfer/Crc32.h"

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
      m_reports(std::move(reports)), m_driver(comm, state.wake, [this] { return step(); }) {
    connect(&m_driver, &PortDriver::finished, this, [this] { emit finished(m_failure); });
}

void SendJob::start() {
    m_position = m_range.start;
    m_chunkSize = m_comm.OutBufferSize();
    m_driver.start();
}

PortDriver::Step SendJob::finish(const QString& failure) {
    m_failure = failure;
    return PortDriver::Step::Done;
}

PortDriver::Step SendJob::step() {
    if (m_state.TransferCancel)
        return finish({});
    if (!m_comm.PortOpen())
        return finish(m_reports.portFailure());
    if (m_drainedTo >= 0) {
        if (m_comm.OutBufferCount() > m_drainedTo)
            return PortDriver::Step::Wait; // the port's activity brings the next step
        m_drainedTo = -1;                  // after the last chunk: the end, checked below
    }
    if (m_position >= m_range.end || m_source.atEnd()) {
        // What went out must be what the file holds: a whole file that grew under the
        // send is not reported as sent.
        return finish(m_range.wholeFile && holdsMore(m_source)
                          ? m_reports.readFailure(m_reports.fileGrew)
                          : QString());
    }
    const qint64 size = qMin(m_chunkSize, m_range.end - m_position);
    QByteArray chunk(size, Qt::Uninitialized);
    const qint64 got = m_source.read(chunk.data(), size);
    if (got != size)
        return finish(
            m_reports.readFailure(got < 0 ? m_source.errorString() : m_reports.fileGotShorter));
    m_position += size;
    // The next chunk is handed over while the line still has bytes to send; after the
    // last one the send waits until the line has sent everything.
    const bool last = m_position >= m_range.end || m_source.atEnd();
    m_drainedTo = last ? 0 : m_comm.OutLowWater();
    if (!m_comm.Output(chunk))
        return finish(m_reports.portFailure());
    m_crc.UpdateCrc32(chunk);
    if (m_reports.chunkSent)
        m_reports.chunkSent(m_position);
    return PortDriver::Step::Again;
}
