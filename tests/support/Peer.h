#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The ferrypeer tool run as the other end of a pseudo-terminal.
class Peer {
  public:
    explicit Peer(const QStringList& arguments);
    ~Peer();

    QString ptyPath() const { return m_pty; }
    // Waits for the tool to finish; its "CRC32: X" and byte count.
    bool finish(int timeoutMs = 30000);
    QString crc() const { return m_crc; }
    qint64 count() const { return m_count; }
    QString errors() const { return m_errors; }

  private:
    QProcess m_process;
    QString m_pty;
    QString m_crc;
    qint64 m_count = -1;
    QString m_errors;
};

// zlib's CRC-32 of the bytes, as eight upper-case digits.
QString zlibCrc(const QByteArray& bytes);
// Reproducible bytes of every value.
QByteArray testImage(qsizetype size, quint32 seed = 1);
QByteArray readWholeFile(const QString& path);
void writeWholeFile(const QString& path, const QByteArray& bytes);
