#pragma once

#include <QString>

// Things with a file's name that are not regular files, for tests of what the program
// refuses to open, read or replace. Closes what it made (the socket) when it goes.
class SpecialFile {
  public:
    // kind: "fifo", "folder", "socket", "device link" (a link to /dev/null) or
    // "broken link". ok() is false when it could not be made.
    SpecialFile(const QString& kind, const QString& path);
    ~SpecialFile();
    SpecialFile(const SpecialFile&) = delete;
    SpecialFile& operator=(const SpecialFile&) = delete;

    bool ok() const { return m_ok; }
    // The same thing is still there: same type and inode, not replaced or deleted.
    bool unchanged() const;

  private:
    QString m_path;
    bool m_ok = false;
    int m_socket = -1;
    unsigned m_mode = 0;
    unsigned long m_inode = 0;
};
