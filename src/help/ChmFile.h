#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct chmFile;

// A compiled HTML help file, read with chmlib: its pages, contents and index.
class ChmFile {
  public:
    ChmFile() = default;
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    // False when the file is missing or not a help file.
    bool open(const QString& path);
    bool isOpen() const { return m_file != nullptr; }
    // The object at a path inside the file ("/start.html"); empty when there is none.
    QByteArray read(const QString& path) const;
    // Every HTML page in the file.
    QStringList pages() const;

  private:
    chmFile* m_file = nullptr;
};
