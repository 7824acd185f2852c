#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Everything the help window shows of a help file: its objects (pages, contents,
// index, pictures) by path inside the file ("/start.html").
//
// A help file is outside input, and the CHM reader (chmlib) trusts what it reads: a
// broken file can make it divide by zero, write past its buffers or loop forever. So
// the file is read in a child process that hands the objects over through a pipe; a
// crash, a hang or an absurd amount of data ends only the child, and the help file
// then counts as unreadable.
class HelpContent {
  public:
    // The object at a path ("/toc.hhc" or "toc.hhc"); empty when there is none.
    QByteArray object(const QString& path) const;
    // Every HTML page, sorted.
    QStringList pages() const;
    bool isEmpty() const { return m_objects.isEmpty(); }
    // Adds an object (tests build content this way; the reader too).
    void add(const QString& path, const QByteArray& data);

    // Reads a help file in a child process; nullopt-like empty content when it cannot
    // be read or the child failed. The window's timers and the port go on meanwhile
    // (input events wait), and the wait ends after kTimeoutMs at most.
    static HelpContent readIsolated(const QString& path);

    // The limits of what is taken from a help file.
    static constexpr int kMaxObjects = 2000;
    static constexpr qint64 kMaxObjectBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxTotalBytes = 32 * 1024 * 1024;
    static constexpr int kTimeoutMs = 5000;

  private:
    QHash<QString, QByteArray> m_objects;
};
