#pragma once

#include "common/Language.h"
#include <QByteArray>
#include <QString>

class Crc32;

// The target file of a receive. Blocks are gathered and written in large pieces; the
// checksum covers exactly the bytes that reached the file, so after a failed write
// (disk full, file-size limit) file, length and CRC still agree.
class ReceiveSink {
  public:
    // Failures are described in the language of the offset.
    ReceiveSink(Crc32& crc, Language language) : m_crc(crc), m_language(language) {}
    ~ReceiveSink() { close(); }
    ReceiveSink(const ReceiveSink&) = delete;
    ReceiveSink& operator=(const ReceiveSink&) = delete;

    // Prepares the file; false with errorString() when it cannot be made. The file
    // takes its name (replacing a file of that name) with the first byte written; a
    // receive closed before that leaves no file and an old one untouched.
    bool create(const QString& path);
    bool isOpen() const { return m_fd >= 0; }
    // Takes a block; writes when enough has gathered. False once a write has failed.
    bool append(const QByteArray& block);
    // Writes everything gathered. False when a write failed.
    bool flush();
    // Flushes and closes; false when the last writes failed.
    bool close();

    // Bytes in the file.
    qint64 written() const { return m_written; }
    // Bytes taken, whether or not they reached the file yet.
    qint64 taken() const { return m_written + m_pending.size(); }
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }

    static constexpr qsizetype kGatherBytes = 256 * 1024;

  private:
    bool place();

    Crc32& m_crc;
    Language m_language;
    int m_fd = -1;
    QString m_path;
    QString m_partPath; // where the bytes go until the file takes its name
    bool m_placed = false;
    QByteArray m_pending;
    qint64 m_written = 0;
    bool m_failed = false;
    QString m_error;
};
