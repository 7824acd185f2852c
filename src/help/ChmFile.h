#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct chmFile;

// A compiled HTML help file, read with chmlib: its pages, contents and index.
// chmlib trusts the file it reads; the program uses this class only where a broken
// file cannot harm it (HelpContent's child process) and for the files it built itself.
class ChmFile {
  public:
    ChmFile() = default;
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    // False when the file is missing or not a help file.
    bool open(const QString& path);
    bool openNative(const QByteArray& nativePath);
    bool isOpen() const { return m_file != nullptr; }
    // The object at a path inside the file ("/start.html"); empty when there is none
    // or it is longer than maxBytes.
    QByteArray read(const QString& path, qint64 maxBytes = 64 * 1024 * 1024) const;
    // Every HTML page in the file.
    QStringList pages() const;
    // The paths of the file's objects (not its own internal ones), at most `most`.
    QStringList objects(int most) const;

  private:
    chmFile* m_file = nullptr;
};
