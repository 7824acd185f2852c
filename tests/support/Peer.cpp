/*
 * Runs the ferrypeer tool as a child process on a pseudo-terminal that the tool makes, and reads
 * its results from its standard output. The constructor starts it with --pty plus the test's
 * arguments. It then waits up to ten seconds for the first line, "PTY <path>", which names the
 * device the program under test should open. finish later gathers the "CRC32:" line and the "<n>
 * bytes" count. The free functions give the test matching CRCs, reproducible contents, and
 * whole-file reads and writes.
 */
#include "Peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <zlib.h>

Peer::Peer(const QStringList& arguments) {
    m_process.start(QStringLiteral(FERRYPEER_PATH),
                    QStringList{QStringLiteral("--pty")} + arguments);
    m_process.waitForStarted(10000);
    QElapsedTimer timer;
    timer.start();
    // If no line arrives in time, or it lacks the "PTY " prefix, ptyPath() stays empty.
    while (!m_process.canReadLine() && timer.elapsed() < 10000)
        m_process.waitForReadyRead(100);
    const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    if (line.startsWith(QStringLiteral("PTY ")))
        m_pty = line.mid(4);
}

Peer::~Peer() {
    if (m_process.state() != QProcess::NotRunning) {
        // A tool still running at teardown is killed, so it cannot outlive the test and hold its
        // pty.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool Peer::finish(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    // Until the tool has reported its count (it may then stay on the line a while),
    // keeping the program's events running: it may still be moving bytes.
    while (!output.contains(" bytes\n") && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_process.waitForReadyRead(10);
        output += m_process.readAllStandardOutput();
        // Once the tool has exited, one more read picks up output written between the last read
        // and the state check.
        if (m_process.state() == QProcess::NotRunning) {
            output += m_process.readAllStandardOutput();
            break;
        }
    }
    const QStringList lines = QString::fromLocal8Bit(output).split(u'\n');
    for (const QString& l : lines) {
        if (l.startsWith(QStringLiteral("CRC32: ")))
            m_crc = l.mid(7).trimmed();
        else if (l.endsWith(QStringLiteral(" bytes")))
            m_count = l.section(u' ', 0, 0).toLongLong();
    }
    // Standard error is read only after the loop, once, for the test to show when something
    // failed.
    m_errors = QString::fromLocal8Bit(m_process.readAllStandardError());
    // m_count starts at -1, so the result is true only when a count line was seen.
    return m_count >= 0;
}

QString zlibCrc(const QByteArray& bytes) {
    // crc32 with a null buffer returns the starting value that the second call continues from.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
    // Padded to eight hex digits and upper-cased; for example, a CRC of 0x1a2b gives "00001A2B",
    // so it can be compared as text with the tool's line.
    return QStringLiteral("%1").arg(quint32(crc), 8, 16, QChar(u'0')).toUpper();
}

QByteArray testImage(qsizetype size, quint32 seed) {
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    // bounded(256) gives 0 to 255 for each byte, and the same seed always gives the same bytes.
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(random.bounded(256));
    return b;
}

QByteArray readWholeFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
