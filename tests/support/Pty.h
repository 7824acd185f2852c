#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial line: the program opens the
// slave by path, the test talks through the master.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }

    void write(const QByteArray& bytes);
    // Reads what the program sent until `count` bytes came or `timeoutMs` passed,
    // letting the Qt event loop run meanwhile.
    QByteArray read(qsizetype count, int timeoutMs = 3000);
    // Reads whatever arrives within the time.
    QByteArray readAvailable(int waitMs = 50);
    // Closes the master: the program's side sees a hang-up.
    void hangUp();

  private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
