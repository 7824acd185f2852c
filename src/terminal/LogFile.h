#pragma once

#include <QByteArray>
#include <QString>

// The communications log: bytes appended at the end of a file, each write on the
// disk before it returns, so a crash loses at most the write in progress.
class LogFile {
  public:
    ~LogFile() { close(); }

    bool isOpen() const { return m_fd >= 0; }
    // Opens without truncating, creating the file if needed.
    bool open(const QString& path);
    bool write(const QByteArray& bytes);
    void close();
    QString errorString() const { return m_error; }

  private:
    int m_fd = -1;
    QString m_path;
    QString m_error;
};
