#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Builds Amiga disk images the way AmigaDOS lays them out, for tests that read them
// back (and let unadf judge them): OFS or FFS, international and directory-cache
// variants, DD or HD, folders, files of any size, Latin-1 names.
class AdfWriter {
  public:
    struct Options {
        qint64 size = 901120;
        int flags = 0; // the byte after "DOS": bit 0 FFS, bit 1 international, bit 2 cache
        QByteArray volume = "Test";
        bool bootable = false; // boot code and a right checksum
    };
    explicit AdfWriter(Options options);

    int root() const { return m_root; }
    // The new entry's header block.
    int addFolder(int parent, const QByteArray& name);
    int addFile(int parent, const QByteArray& name, const QByteArray& data, quint32 protection = 0);

    // The finished image: hash chains, directory caches, bitmap and checksums.
    QByteArray image();

    // Where a file's pieces went, for tests that damage them.
    QList<int> dataBlocks(int header) const { return m_data.value(header); }
    QList<int> extensionBlocks(int header) const { return m_extensions.value(header); }
    int bitmapBlock() const { return m_bitmap; }

    // Makes the block's long words add up to zero through the one at `at` (20 in
    // headers and data blocks, 0 in a bitmap block).
    static void setChecksum(QByteArray& image, int block, int at = 20);
    static void putLong(QByteArray& image, qsizetype at, quint32 value);
    static quint32 longAt(const QByteArray& image, qsizetype at);

  private:
    int allocate();
    void link(int parent, int header, const QByteArray& name);
    void writeHeader(int block, int parent, const QByteArray& name, qint32 secondaryType);
    void writeDirCaches();

    Options m_options;
    QByteArray m_image;
    int m_blocks;
    int m_root;
    int m_bitmap;
    int m_next;
    QList<bool> m_used;
    QList<int> m_headers; // blocks whose checksum is set at the end
    QHash<int, QList<int>> m_children;
    QHash<int, QList<int>> m_data;
    QHash<int, QList<int>> m_extensions;
};
