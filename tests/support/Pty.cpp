/*
 * Opens a pseudo-terminal pair for a test. The slave is put in raw mode so bytes pass through
 * unchanged, and it is left for the program under test to open by path. The master is made
 * non-blocking, so the test's read and write loops can poll briefly and pump the Qt event loop
 * between tries. That pumping lets the program on the other side keep running in the same thread.
 * hangUp closes the master early, and the destructor then skips it.
 */
#include "Pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair() {
    char name[128] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    termios t{};
    tcgetattr(m_slave, &t);
    // Raw mode turns off echo, line buffering and character translation, which would otherwise
    // change the transferred bytes.
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
    // -1 marks a master that hangUp has already closed.
    if (m_master >= 0)
        ::close(m_master);
    ::close(m_slave);
}

void PtyPair::write(const QByteArray& bytes) {
    qsizetype done = 0;
    QElapsedTimer timer;
    timer.start();
    // After ten seconds it gives up without reporting; any bytes not yet written are dropped.
    while (done < bytes.size() && timer.elapsed() < 10000) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // A full buffer (or any failed write) lets events run, then waits up to 2 ms for room
        // before retrying.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, 2);
    }
}

QByteArray PtyPair::read(qsizetype count, int timeoutMs) {
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    char buffer[65536];
    // At least one read, also with no time to wait.
    for (bool first = true; out.size() < count && (first || timer.elapsed() < timeoutMs);
         first = false) {
        const ssize_t n =
            ::read(m_master, buffer, size_t(qMin<qsizetype>(sizeof buffer, count - out.size())));
        if (n > 0) {
            out.append(buffer, n);
            continue;
        }
        // With no time to wait, one read comes back empty and the call ends.
        if (timeoutMs == 0)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, 2);
    }
    return out;
}

QByteArray PtyPair::readAvailable(int waitMs) {
    // The count is set so high that in practice only the time limit ends the read.
    return read(1 << 30, waitMs);
}

void PtyPair::hangUp() {
    ::close(m_master);
    m_master = -1;
}
