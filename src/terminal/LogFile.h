#pragma once

#include "common/Language.h"
#include <QByteArray>
#include <QString>

// The communications log: bytes appended at the end of a file, each write on the
// disk before it returns, so a crash loses at most the write in progress.
class LogFile {
  public:
    ~LogFile() { close(); }

    bool isOpen() const { return m_fd >= 0; }
    // Opens without truncating, creating the file if needed. Anything but a regular
    // file (a FIFO, a socket, a device, a folder) is refused, without waiting on it.
    bool open(const QString& path);
    // False when the bytes could not all be written; retry() then writes the rest.
    bool write(const QByteArray& bytes);
    // Continues the failed write after the bytes that did reach the file.
    bool retry();
    void close();
    QString errorString() const { return m_error; }
    void setLanguage(Language language) { m_language = language; }

  private:
    QString notARegularFile(const QString& path) const;

    int m_fd = -1;
    QString m_path;
    QString m_error;
    Language m_language = Language::English;
    QByteArray m_unwritten;
};
