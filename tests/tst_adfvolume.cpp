// The disk image reader and checker, judged against unadf (ADFlib) on images the tests
// build themselves, and on the same images damaged in known places.
#include "AdfWriter.h"
#include "disk/AdfVolume.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <iterator>

using adf::Finding;
using adf::Problem;

namespace {
// Reproducible bytes for a file. The seed is scrambled once, then each step is a linear
// congruential update whose bits 16 to 23 become the next byte, so the same size and seed always
// give the same data.
QByteArray pattern(qsizetype size, int seed) {
    QByteArray data(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = char(x >> 16);
    }
    return data;
}

QByteArray unadf(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("unadf"), arguments);
    // A stuck unadf returns a marker that no listing line matches, so the comparison fails instead
    // of the test hanging.
    if (!p.waitForFinished(60000))
        return "<unadf did not finish>";
    return p.readAllStandardOutput();
}

// A file by its raw (Latin-1) path: unadf writes the disk's name bytes as they are.
QByteArray readRaw(const QByteArray& path) {
    std::ifstream in(path.constData(), std::ios::binary);
    // The marker compares unequal to any extracted file, so a file that unadf did not write fails
    // its check under its own name.
    if (!in)
        return "<missing>";
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QByteArray(all.data(), qsizetype(all.size()));
}

// One line of a listing. It is ordered by path alone but compared on path, size and date, so after
// sorting both listings must agree in every field.
struct Listed {
    QByteArray path; // folders end with '/'
    qint64 size;
    QByteArray date;
    bool operator<(const Listed& o) const { return path < o.path; }
    bool operator==(const Listed& o) const = default;
};

QList<Listed> unadfListing(const QString& image) {
    QList<Listed> list;
    // Captures an optional size (empty for folders), the date and time, and the rest of the line
    // as the path. Lines of any other shape are dropped.
    static const QRegularExpression line(
        QStringLiteral("^\\s*(\\d*)\\s+(\\d{4}/\\d\\d/\\d\\d\\s+\\d\\d:\\d\\d:\\d\\d)\\s+(.+)$"));
    for (const QByteArray& raw :
         unadf({QStringLiteral("-l"), QStringLiteral("-r"), image}).split('\n')) {
        // Latin-1 maps each byte to one character, so toLatin1 below gives back the exact raw name
        // bytes.
        const auto m = line.match(QString::fromLatin1(raw));
        if (m.hasMatch())
            list.append(
                {m.captured(3).toLatin1(), m.captured(1).toLongLong(), m.captured(2).toLatin1()});
    }
    // Both sides are sorted by path, so the order in which either one prints does not matter.
    std::sort(list.begin(), list.end());
    return list;
}

QList<Listed> ourListing(const adf::Volume& v) {
    QList<Listed> list;
    for (const adf::Entry& e : v.entries) {
        const bool folder = e.kind == adf::Entry::Kind::Folder;
        // A folder gets a trailing '/' and size 0, because unadf prints no size digits for it and
        // the empty capture converts to 0. The date format has to reproduce unadf's spacing.
        list.append({e.path.toLatin1() + (folder ? "/" : ""), folder ? 0 : e.size,
                     e.date.toString(QStringLiteral("yyyy/MM/dd  HH:mm:ss")).toLatin1()});
    }
    std::sort(list.begin(), list.end());
    return list;
}

QString saved(const QTemporaryDir& dir, const QByteArray& image) {
    const QString path = dir.filePath(QStringLiteral("disk.adf"));
    QFile f(path);
    // An empty path tells the caller that the write failed or was short.
    if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size())
        return {};
    return path;
}

// The contents every well-formed image of the tests holds: sizes around the block and
// extension boundaries of both filesystems, nested folders, Latin-1 names.
struct Contents {
    QHash<QByteArray, QByteArray> files; // raw path -> bytes
    int folders = 0;
};
Contents fill(AdfWriter& w, bool large) {
    Contents c;
    // Each size gets its own seed, so no two files share contents and a mix-up between files
    // shows.
    const QList<qsizetype> sizes{0, 1, 487, 488, 489, 511, 512, 513, 35136, 35137, 36865};
    int seed = 1;
    for (qsizetype size : sizes) {
        const QByteArray name = "size" + QByteArray::number(size);
        c.files[name] = pattern(size, seed++);
        w.addFile(w.root(), name, c.files[name]);
    }
    // Rows whose large column is false leave Big.bin out.
    if (large) {
        c.files["Big.bin"] = pattern(300 * 1024, seed++);
        w.addFile(w.root(), "Big.bin", c.files["Big.bin"]);
    }
    int folder = w.root();
    QByteArray path;
    // Three nested folders; path collects "Sub/Deeper/Deepest/" to key the leaf.
    for (const QByteArray name : {"Sub", "Deeper", "Deepest"}) {
        folder = w.addFolder(folder, name);
        path += name + '/';
        ++c.folders;
    }
    c.files[path + "leaf"] = pattern(2000, seed++);
    w.addFile(folder, "leaf", c.files[path + "leaf"]);
    const int latin = w.addFolder(w.root(), "\xc4rger");
    ++c.folders;
    // The literal is split after the escapes because a C++ hex escape swallows every hex digit
    // that follows, and the 'e' would otherwise join it.
    c.files["\xc4rger/Gr\xfc\xdf"
            "e.txt"] = "Hallo";
    w.addFile(latin,
              "Gr\xfc\xdf"
              "e.txt",
              "Hallo");
    // Four folders in all: three nested ones and one at the root with a Latin-1 name.
    return c;
}
} // namespace

class TestAdfVolume : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // QFAIL here stops every test of the class, since each listing and extraction is checked
        // against unadf's output.
        if (unadf({}).isNull() && QStandardPaths::findExecutable(QStringLiteral("unadf")).isEmpty())
            QFAIL("unadf (Debian package unadf) is a test dependency");
    }

    void agreesWithUnadf_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("large");
        // Bit 0 of flags selects FFS, as the ffs check below shows. The row names tie 2 to
        // international and 4 to directory cache.
        const qint64 dd = adf::kDoubleDensity;
        QTest::newRow("OFS") << 0 << dd << true;
        QTest::newRow("FFS") << 1 << dd << true;
        QTest::newRow("OFS international") << 2 << dd << false;
        QTest::newRow("FFS international") << 3 << dd << true;
        QTest::newRow("OFS directory cache") << 4 << dd << false;
        QTest::newRow("FFS directory cache") << 5 << dd << true;
        QTest::newRow("FFS HD") << 1 << qint64(adf::kHighDensity) << true;
        QTest::newRow("OFS HD directory cache") << 4 << qint64(adf::kHighDensity) << true;
    }
    void agreesWithUnadf() {
        QFETCH(int, flags);
        QFETCH(qint64, size);
        QFETCH(bool, large);
        AdfWriter w({size, flags, "Test", false});
        const Contents c = fill(w, large);
        const QByteArray image = w.image();

        const auto v = adf::read(image);
        QVERIFY(v);
        // A well-formed image must read with no findings at all.
        QCOMPARE(v->findings, QList<Finding>());
        QCOMPARE(v->name, QStringLiteral("Test"));
        QCOMPARE(v->ffs, bool(flags & 1));
        QCOMPARE(v->files, int(c.files.size()));
        QCOMPARE(v->folders, c.folders);
        // Two blocks fewer than the image holds; an image of 1024 blocks would give 1022. This is
        // the same offset of 2 that setBitmap subtracts.
        QCOMPARE(v->blocksTotal, int(size / 512) - 2);

        QTemporaryDir dir;
        const QString path = saved(dir, image);
        QVERIFY(!path.isEmpty());
        QCOMPARE(ourListing(*v), unadfListing(path));

        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        // unadf's exit is not checked here. A failed extraction shows up as a missing-file
        // mismatch in the loop below.
        unadf({path, QStringLiteral("-d"), out});
        for (const adf::Entry& e : v->entries) {
            if (e.kind != adf::Entry::Kind::File)
                continue;
            const QByteArray raw = e.path.toLatin1();
            // Each file is checked against both the bytes written and unadf's extraction, so
            // agreeing with the writer alone is not enough.
            const QByteArray ours = adf::fileData(image, *v, e);
            QCOMPARE(ours.size(), c.files.value(raw).size());
            QVERIFY2(ours == c.files.value(raw), raw.constData());
            QVERIFY2(readRaw(QFile::encodeName(out) + '/' + raw) == ours, raw.constData());
        }
        // A Latin-1 file name is no name Qt can remove by: the bytes go as they are.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), out});
    }

    // AmigaDOS sets no limit to how deep folders nest: 200 levels are walked whole, with
    // no finding, and the file at the bottom reads back.
    void deepFoldersAreWalkedWhole() {
        AdfWriter w({});
        int folder = w.root();
        QString path;
        for (int level = 0; level < 200; ++level) {
            const QByteArray name = "d" + QByteArray::number(level);
            folder = w.addFolder(folder, name);
            path += QString::fromLatin1(name) + u'/';
        }
        const QByteArray content = pattern(1500, 9);
        w.addFile(folder, "leaf", content);
        const QByteArray image = w.image();
        const auto v = adf::read(image);
        QVERIFY(v);
        QCOMPARE(v->findings, QList<Finding>());
        QCOMPARE(v->folders, 200);
        QCOMPARE(v->files, 1);
        // The test expects the deepest file to be the last entry, with a depth equal to the 200
        // folders above it.
        const adf::Entry& leaf = v->entries.last();
        QCOMPARE(leaf.path, path + QStringLiteral("leaf"));
        QCOMPARE(leaf.depth, 200);
        QCOMPARE(adf::fileData(image, *v, leaf), content);
    }

    // A folder whose hash table leads back to its own parent cannot trap the walk: the
    // header is claimed already, and the finding belongs to the folder that points back.
    void folderPointingToItsParentEndsInAFinding() {
        AdfWriter w({});
        const int outer = w.addFolder(w.root(), "outer");
        const int inner = w.addFolder(outer, "inner");
        QByteArray image = w.image();
        // Writes the outer folder's block number into the long 24 + 10 * 4 = 64 bytes into the
        // inner header, a slot of its hash table. The block is re-signed so that the pointer is
        // the only damage.
        AdfWriter::putLong(image, qsizetype(inner) * 512 + 24 + 10 * 4, quint32(outer));
        AdfWriter::setChecksum(image, inner);
        const auto v = adf::read(image);
        QVERIFY(v);
        QVERIFY(v->findings.contains(Finding{Problem::SharedBlock, outer}));
        const Finding& f = v->findings[v->findings.indexOf(Finding{Problem::SharedBlock, outer})];
        // The finding sits on outer, the block reached twice, and its owner names inner, the
        // folder that pointed back.
        QCOMPARE(f.owner, inner);
        // Each folder is counted once; the repeated visit is not walked again.
        QCOMPARE(v->folders, 2);
    }

    void damageIsFoundWhereItIs_data() {
        QTest::addColumn<QString>("damage");
        for (const char* d :
             {"flipped data byte", "flipped header byte", "data chain redirected", "extension loop",
              "hash chain loop", "pointer off the disk", "used block free in bitmap",
              "free block used in bitmap", "name too long", "volume name too long",
              "bitmap not valid", "block claimed twice"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void damageIsFoundWhereItIs() {
        QFETCH(QString, damage);
        AdfWriter w({});
        const int small = w.addFile(w.root(), "small", pattern(2000, 1));
        const int big = w.addFile(w.root(), "big", pattern(100 * 1024, 2));
        const int other = w.addFile(w.root(), "other", pattern(600, 3));
        QByteArray image = w.image();
        // The undamaged image must read clean, so every finding below comes from the single
        // change.
        QVERIFY(adf::read(image)->findings.isEmpty());

        const QList<int> data = w.dataBlocks(small);
        const QList<int> exts = w.extensionBlocks(big);
        // The 100 KiB file must have exactly two extension blocks for the extension-loop row to
        // link the second back to the first.
        QCOMPARE(exts.size(), 2);
        const int root = w.root();
        // put can re-sign the block, so most rows test their own damage rather than a checksum
        // error. The two flipped-byte rows deliberately leave the checksum wrong.
        auto put = [&](int block, int offset, quint32 value, bool fixChecksum) {
            AdfWriter::putLong(image, qsizetype(block) * 512 + offset, value);
            if (fixChecksum)
                AdfWriter::setChecksum(image, block);
        };
        auto setBitmap = [&](int block, bool free) {
            // Bits start at block 2, 32 per long, after the block's first long. For block 1700:
            // (1700 - 2) / 32 = 53 gives byte 4 + 53 * 4 = 216, and 1698 % 32 = 2 gives mask 4. A
            // set bit means free.
            const qsizetype word = qsizetype(w.bitmapBlock()) * 512 + 4 + ((block - 2) / 32) * 4;
            const quint32 bit = 1u << ((block - 2) % 32);
            const quint32 v = AdfWriter::longAt(image, word);
            AdfWriter::putLong(image, word, free ? v | bit : v & ~bit);
            AdfWriter::setChecksum(image, w.bitmapBlock(), 0);
        };
        // The test takes this block to be unused by the three files.
        const int freeBlock = 1700;

        QList<Finding> expected;
        // When the damage causes knock-on findings, exact is cleared and only the expected
        // findings need to be present.
        bool exact = true;
        if (damage == u"flipped data byte") {
            image[qsizetype(data[1]) * 512 + 100] ^= 0x40;
            expected = {{Problem::BadChecksum, data[1]}};
        } else if (damage == u"flipped header byte") {
            image[qsizetype(small) * 512 + 0x160] ^= 0x01; // in the comment's room
            expected = {{Problem::BadChecksum, small}};
        } else if (damage == u"data chain redirected") {
            // data[1] now leads to data[3], skipping data[2]. The break is reported at the block
            // where the chain went wrong.
            put(data[1], 16, quint32(data[3]), true);
            expected = {{Problem::BrokenChain, data[1]}};
        } else if (damage == u"extension loop") {
            // The second extension block now leads back to the first, and the loop is reported at
            // the block entered twice.
            put(exts[1], 0x1F8, quint32(exts[0]), true);
            expected = {{Problem::Loop, exts[0]}};
        } else if (damage == u"hash chain loop") {
            // other's own chain link now points at itself.
            put(other, 0x1F0, quint32(other), true);
            expected = {{Problem::Loop, other}};
        } else if (damage == u"pointer off the disk") {
            // Writes a block number past the end of the disk into the slot that the claimed-twice
            // row also rewrites. The file then also reads short of its size.
            put(small, 24 + 71 * 4, 5000, true);
            expected = {{Problem::OutOfRange, small}, {Problem::WrongSize, small}};
            exact = false; // the blocks after the cut are in use for nobody
        } else if (damage == u"used block free in bitmap") {
            setBitmap(data[2], true);
            expected = {{Problem::UsedButFree, data[2]}};
        } else if (damage == u"free block used in bitmap") {
            setBitmap(freeBlock, false);
            expected = {{Problem::FreeButUnused, freeBlock}};
        } else if (damage == u"name too long") {
            // A length byte of 40 in the file's header; the row expects BadName on that header.
            image[qsizetype(small) * 512 + 0x1B0] = char(40);
            AdfWriter::setChecksum(image, small);
            expected = {{Problem::BadName, small}};
            exact = false; // the name read no longer hashes to its chain
        } else if (damage == u"volume name too long") {
            image[qsizetype(root) * 512 + 0x1B0] = char(31);
            AdfWriter::setChecksum(image, root);
            expected = {{Problem::BadName, root}};
        } else if (damage == u"bitmap not valid") {
            // Clearing this long of the root is what the row expects to be reported as BadBitmap.
            put(root, 0x138, 0, true);
            expected = {{Problem::BadBitmap, root}};
        } else if (damage == u"block claimed twice") {
            // other's header now claims small's first data block as its own.
            put(other, 24 + 71 * 4, quint32(data[0]), true);
            expected = {{Problem::SharedBlock, data[0]}};
            exact = false; // other's own first block now belongs to nobody
        }
        const auto v = adf::read(image);
        QVERIFY(v);
        if (exact) {
            QCOMPARE(v->findings, expected);
        } else {
            for (const Finding& f : expected)
                QVERIFY2(v->findings.contains(f), qPrintable(damage));
        }
    }

    // Chains that lead back into themselves or off the disk end in findings; the file's
    // bytes are what its chain gives, never more than its size.
    void hostileSizesAndChains() {
        AdfWriter w({});
        const int file = w.addFile(w.root(), "f", pattern(1000, 4));
        QByteArray image = w.image();
        // All ones in this long of the file header draws WrongSize, yet fileData still returns
        // exactly the 1000 bytes that were written.
        AdfWriter::putLong(image, qsizetype(file) * 512 + 0x144, 0xFFFFFFFFu);
        AdfWriter::setChecksum(image, file);
        const auto v = adf::read(image);
        QVERIFY(v);
        QVERIFY(v->findings.contains(Finding{Problem::WrongSize, file}));
        QCOMPARE(adf::fileData(image, *v, v->entries.first()), pattern(1000, 4));
    }

    void notAFilesystemItReads_data() {
        QTest::addColumn<QByteArray>("image");
        // Every row must make read return nothing, not a volume with findings.
        QTest::newRow("short") << QByteArray(1000, '\0');
        QByteArray ndos(adf::kDoubleDensity, '\0');
        ndos.replace(0, 4, "NDOS");
        QTest::newRow("NDOS") << ndos;
        QByteArray longNames(adf::kDoubleDensity, '\0');
        longNames.replace(0, 4, QByteArray("DOS\x07", 4));
        QTest::newRow("long-name variant") << longNames;
        // The explicit length keeps the NUL byte; without it, the array would stop after "DOS" and
        // hold three bytes.
        QTest::newRow("no root block")
            << QByteArray("DOS\0", 4) + QByteArray(adf::kDoubleDensity - 4, '\0');
    }
    void notAFilesystemItReads() {
        QFETCH(QByteArray, image);
        QVERIFY(!adf::read(image));
    }
};

// Runs the test class under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAdfVolume)
#include "tst_adfvolume.moc"
