// Sending disk images from what collections ship: gzip, archives, DMS.
#include "AdfWriter.h"
#include "Peer.h"
#include "Pty.h"
#include "TransferFixture.h"
#include "disk/DiskArchives.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <archive.h>
#include <archive_entry.h>
#include <cstring>
#include <zlib.h>

namespace {
using Entries = QList<QPair<QByteArray, QByteArray>>;

// Builds an archive with libarchive, choosing the format and compression filter by name; the
// filter "none" adds no filter, and `options` is applied only when given. Each entry is written as
// a regular file with mode 0644. Returns true only if every step, including the final close,
// succeeded.
bool writeArchive(const QString& path, const char* format, const char* filter,
                  const Entries& entries, const char* options = nullptr) {
    archive* a = archive_write_new();
    // The && chain stops at the first failing step, so a bad format name skips the filter, the
    // options and the open.
    bool ok = archive_write_set_format_by_name(a, format) == ARCHIVE_OK &&
              (!options || archive_write_set_options(a, options) == ARCHIVE_OK) &&
              (std::strcmp(filter, "none") == 0 ||
               archive_write_add_filter_by_name(a, filter) == ARCHIVE_OK) &&
              archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const auto& [name, bytes] : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.constData());
        archive_entry_set_size(e, bytes.size());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // Once `ok` is false, later headers and data are no longer written, but each entry is
        // still created and freed. A short write counts as a failure because the count returned
        // must equal the member's size.
        ok = ok && archive_write_header(a, e) == ARCHIVE_OK &&
             archive_write_data(a, bytes.constData(), size_t(bytes.size())) == bytes.size();
        archive_entry_free(e);
    }
    // The close comes before `&& ok`, so it runs even after an earlier failure. Closing flushes
    // the filter and writes the format's trailing records, so a failed close also fails the
    // result.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    // Freed on every path, failed or not, so the handle never leaks.
    archive_write_free(a);
    return ok;
}

// Writes one gzip stream at compression level 9 ("wb9"), with no member name inside it.
bool writeGzip(const QString& path, const QByteArray& bytes) {
    gzFile out = gzopen(QFile::encodeName(path).constData(), "wb9");
    if (!out)
        return false;
    // gzwrite returns the number of uncompressed bytes it took, so a full write equals the input
    // size.
    const bool ok = gzwrite(out, bytes.constData(), unsigned(bytes.size())) == bytes.size();
    // gzclose always runs and writes the trailer; both it and the write must succeed.
    return gzclose(out) == Z_OK && ok;
}

// The lha program (Debian package jlha-utils) packs the LHA fixtures.
bool writeLha(const QString& path, const QString& folder, const QString& member) {
    // Runs in `folder`, so the member is stored under its bare name. If lha is missing or takes
    // more than 30 s, this returns false.
    QProcess lha;
    lha.setWorkingDirectory(folder);
    lha.start(QStringLiteral("lha"), {QStringLiteral("aq"), path, member});
    return lha.waitForFinished(30000) && lha.exitCode() == 0;
}

// A DMS file as the Amiga's DMS writes one with compression "none": its header, then
// each 11264-byte cylinder with its own header, checksum and CRC-16.
quint16 crc16(const QByteArray& data) {
    // Bitwise CRC-16 with the reflected polynomial 0xA001, starting at 0 with no final XOR. An
    // empty input returns 0. For the byte 0x01, the first bit step turns crc 1 into 0xA001.
    quint16 crc = 0;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}
// Stores big-endian, high byte first: put16(b, 18, 79) sets b[18] = 0x00 and b[19] = 0x4F. `b`
// must already be long enough.
void put16(QByteArray& b, int at, quint16 v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}
// Big-endian as two put16 calls: 901120 (0x000DC000) becomes 00 0D C0 00.
void put32(QByteArray& b, int at, quint32 v) {
    put16(b, at, quint16(v >> 16));
    put16(b, at + 2, quint16(v));
}
QByteArray dmsOf(const QByteArray& image) {
    // 80 cylinders of 11264 bytes make 901120 bytes, the image size testImage(901120, …) uses
    // elsewhere in this file.
    constexpr int kCylinder = 11264;
    QByteArray out(56, '\0');
    out.replace(0, 4, "DMS!");
    put16(out, 18, 79);
    // The image size goes into both fields at 20 and 24. With compression "none", the stored size
    // and the unpacked size are the same.
    put32(out, 20, quint32(image.size()));
    put32(out, 24, quint32(image.size()));
    put16(out, 50, 1); // an AmigaDOS disk
    // The header CRC covers bytes 4 to 53 and is computed last. Changing a header field after this
    // line makes the header fail its check, as the "not a dms" row expects.
    put16(out, 54, crc16(out.mid(4, 50)));
    for (int t = 0; t < 80; ++t) {
        // A shorter image leaves the last cylinders short or empty, and their size fields shrink
        // to match.
        const QByteArray data = image.mid(qsizetype(t) * kCylinder, kCylinder);
        QByteArray head(20, '\0');
        head.replace(0, 2, "TR");
        put16(head, 2, quint16(t));
        for (int at : {6, 8, 10})
            put16(head, at, quint16(data.size()));
        // The 16-bit sum wraps modulo 65536 through the quint16 cast.
        quint16 sum = 0;
        for (const char byte : data)
            sum = quint16(sum + quint8(byte));
        put16(head, 14, sum);
        put16(head, 16, crc16(data));
        // The head's own CRC covers its first 18 bytes, including the checksum and data CRC. It
        // must therefore be written after them.
        put16(head, 18, crc16(head.left(18)));
        out += head + data;
    }
    return out;
}

// A small AmigaDOS image that holds one 20000-byte file. `volume` is the name the terminal is
// expected to report as `volume "…"`.
QByteArray amigaDisk(const QByteArray& volume) {
    AdfWriter w({adf::kDoubleDensity, 1, volume, true});
    w.addFile(w.root(), "s", QByteArray(20000, 's'));
    return w.image();
}
} // namespace

// Each test makes its own TransferFixture. A file prompt is fed the packed file, and the test
// checks either the unpacked bytes a Peer received over a PTY, or that nothing crossed the line.
class TestArchives : public QObject {
    Q_OBJECT
  private slots:
    // How each kind is made: libarchive's format and filter ("raw": the image alone, in
    // one compressed stream); "gzip" with zlib, "dms" and "lha" with their own tools.
    void sendsTheImageInside_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("filter");
        // `name` is the file's name on disk. `inside` is the member the terminal must name after "
        // > " in its SENDING line.
        QTest::addColumn<QString>("inside");
        const auto row = [](const char* name, const char* format, const char* filter,
                            const char* inside) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(format)
                                << QString::fromLatin1(filter) << QString::fromLatin1(inside);
        };
        // The "gzip" rows ignore the filter. The terminal is expected to name the image by the
        // outer name, with .adz turned into .adf or .gz dropped.
        row("disk.adz", "gzip", "", "disk.adf");
        row("disk.adf.gz", "gzip", "", "disk.adf");
        // Archive rows hold readme.txt before the image, so the test checks that the image is
        // found and not simply the first member.
        row("disk.zip", "zip", "none", "Packed.adf");
        row("disk.7z", "7zip", "none", "Packed.adf");
        row("disk.tar.gz", "gnutar", "gzip", "Packed.adf");
        row("disk.tar.xz", "pax", "xz", "Packed.adf");
        row("disk.lha", "lha", "", "Packed.adf");
        row("disk.dms", "dms", "", "disk.adf");
        // By content, not by name: the compressions libarchive reads, and a zip named .bin.
        row("disk.tar.lzma", "pax", "lzma", "Packed.adf");
        row("disk.tar.lz", "pax", "lzip", "Packed.adf");
        row("disk.tar.Z", "ustar", "compress", "Packed.adf");
        row("disk.tar.lz4", "pax", "lz4", "Packed.adf");
        // "raw" writes a bare compressed stream with no member names, so the expected name again
        // comes from the outer name without .xz.
        row("disk.adf.xz", "raw", "xz", "disk.adf");
        row("disk.adf.bz2", "raw", "bzip2", "disk.adf");
        row("zipped.bin", "zip", "none", "Packed.adf");
    }
    void sendsTheImageInside() {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(QString, filter);
        QFETCH(QString, inside);
        TransferFixture f;
        const QByteArray image = amigaDisk("Packed");
        const QString path = f.file(name);
        // A text member first and a single image after it; one image means no list to choose from.
        const Entries one{{"readme.txt", "not an image"}, {"Packed.adf", image}};
        if (format == u"gzip") {
            QVERIFY(writeGzip(path, image));
        } else if (format == u"dms") {
            writeWholeFile(path, dmsOf(image)); // unpacked by xdms (a test dependency)
        } else if (format == u"lha") {
            // lha packs an existing file, so the image is first written loose into the fixture's
            // folder.
            writeWholeFile(f.file(QStringLiteral("Packed.adf")), image);
            QVERIFY(writeLha(path, f.dir.path(), QStringLiteral("Packed.adf")));
        } else {
            QVERIFY(writeArchive(path, format.toLatin1().constData(), filter.toLatin1().constData(),
                                 format == u"raw" ? Entries{{"disk.adf", image}} : one));
        }
        // The peer expects exactly the image's size, and its CRC is compared with the image's CRC.
        // Only the unpacked image may cross the line.
        Peer peer(f.peerReceiving(image.size()));
        frmTerminal& w = f.openOn(peer.ptyPath());
        f.prompts.files.push_back({false, path});
        // The single question that comes up is answered No. f.prompts.unexpected staying 0 is
        // checked below.
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(peer.crc(), zlibCrc(image));
        // The SENDING line must show both the packed file's path and the member that was sent.
        QVERIFY2(f.terminal().contains(QStringLiteral("SENDING '") + path + QStringLiteral(" > ") +
                                       inside + u'\''),
                 qPrintable(f.terminal()));
        QVERIFY(f.terminal().contains(QStringLiteral("CRC32: ") + zlibCrc(image)));
        QVERIFY(f.terminal().contains(QStringLiteral("volume \"Packed\"")));
    }

    // Several images: a list to pick from; Cancel there sends nothing.
    void severalImagesAskWhich() {
        TransferFixture f;
        const QByteArray first = amigaDisk("First");
        const QByteArray second = amigaDisk("Second");
        const QString path = f.file(QStringLiteral("set.zip"));
        // A text file in a subfolder sits between the two images. The second image's name has an
        // uppercase extension and must still count as an image.
        QVERIFY(
            writeArchive(path, "zip", "none",
                         {{"Disk1.adf", first}, {"docs/manual.txt", "x"}, {"Disk2.ADF", second}}));
        Peer peer(f.peerReceiving(second.size()));
        frmTerminal& w = f.openOn(peer.ptyPath());
        f.prompts.files.push_back({false, path});
        // Index 1 in the list of images picks Disk2.ADF.
        f.prompts.choices.push_back(1);
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        // The list offered shows only the two images, in archive order and with their names' case
        // kept.
        QCOMPARE(f.prompts.itemRequests.value(0),
                 (QStringList{QStringLiteral("Disk1.adf"), QStringLiteral("Disk2.ADF")}));
        QCOMPARE(peer.crc(), zlibCrc(second));
    }

    void refusedAndNothingSent_data() {
        QTest::addColumn<QString>("name");
        // An empty `said` means no message at all, which is the "cancelled choice" row.
        QTest::addColumn<QString>("said");
        QTest::newRow("truncated zip") << "cut.zip"
                                       << "cannot be unpacked";
        QTest::newRow("truncated gzip") << "cut.adz"
                                        << "damaged or cut short";
        QTest::newRow("no image") << "docs.zip"
                                  << "holds no disk image";
        QTest::newRow("over 4 MB") << "bomb.zip"
                                   << "unpacks to more than 4 MB";
        QTest::newRow("gzip over 4 MB") << "bomb.adf.gz"
                                        << "unpacks to more than 4 MB";
        QTest::newRow("cancelled choice") << "two.zip"
                                          << "";
        QTest::newRow("dms without xdms") << "game.dms"
                                          << "(Debian package xdms)";
        QTest::newRow("damaged dms") << "broken.dms"
                                     << "cannot be unpacked";
        QTest::newRow("not a dms") << "noise.dms"
                                   << "header CRC error";
        // A damaged member is never sent as a wrong image.
        QTest::newRow("stored member, byte flipped") << "flipped.zip"
                                                     << "cannot be unpacked";
        QTest::newRow("member's CRC field wrong") << "crcfield.zip"
                                                  << "cannot be unpacked";
        QTest::newRow("deflated member, bit flipped") << "deflated.zip"
                                                      << "cannot be unpacked";
        // A packing that cannot be read is never sent raw.
        QTest::newRow("tar.lz of noise") << "noise.tar.lz"
                                         << "cannot be unpacked";
        QTest::newRow("xz cut short") << "cut.adf.xz"
                                      << "cannot be unpacked";
        QTest::newRow("empty member") << "empty.zip"
                                      << "is empty";
        QTest::newRow("dms unpacking without end") << "endless.dms"
                                                   << "unpacks to more than 4 MB";
    }
    void refusedAndNothingSent() {
        QFETCH(QString, name);
        QFETCH(QString, said);
        TransferFixture f;
        const QString path = f.file(name);
        const QByteArray image = amigaDisk("X");
        if (name == u"cut.zip") {
            QVERIFY(writeArchive(path, "zip", "none", {{"a.adf", image}}));
            const QByteArray whole = readWholeFile(path);
            // Keeping only the first half drops the zip's end, including its central directory.
            writeWholeFile(path, whole.left(whole.size() / 2));
        } else if (name == u"cut.adz") {
            QVERIFY(writeGzip(path, image));
            // Dropping the last 100 bytes removes the gzip trailer and part of the compressed
            // data.
            writeWholeFile(path, readWholeFile(path).chopped(100));
        } else if (name == u"docs.zip") {
            QVERIFY(writeArchive(path, "zip", "none", {{"readme.txt", "hello"}}));
        } else if (name == u"bomb.zip") {
            // 5 << 20 is 5242880 bytes, over the 4 MB limit the message names.
            QVERIFY(writeArchive(path, "zip", "none", {{"huge.adf", QByteArray(5 << 20, '\0')}}));
        } else if (name == u"bomb.adf.gz") {
            QVERIFY(writeGzip(path, QByteArray(5 << 20, '\0')));
        } else if (name == u"two.zip") {
            QVERIFY(writeArchive(path, "zip", "none", {{"a.adf", image}, {"b.adf", image}}));
            // A choice of -1 cancels the list; the row expects no message afterwards.
            f.prompts.choices.push_back(-1);
        } else if (name == u"flipped.zip" || name == u"crcfield.zip") {
            // Stored without compression, the image's bytes appear as-is in the zip, so the flip
            // below can find them.
            QVERIFY(writeArchive(path, "zip", "none", {{"a.adf", image}}, "zip:compression=store"));
            QByteArray zip = readWholeFile(path);
            if (name == u"flipped.zip") {
                // Finds the 64 image bytes from offset 4000 and flips the low bit of image byte
                // 4010. at > 0 also rules out -1, meaning not found.
                const qsizetype at = zip.indexOf(image.mid(4000, 64));
                QVERIFY(at > 0);
                zip[at + 10] = char(zip[at + 10] ^ 0x01);
            } else {
                // Every copy of the CRC (local header, descriptor, directory) agrees, wrongly.
                const quint32 crc = quint32(crc32(
                    0, reinterpret_cast<const Bytef*>(image.constData()), uInt(image.size())));
                const auto littleEndian = [](quint32 v) {
                    const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
                    return QByteArray(bytes, 4);
                };
                QVERIFY(zip.count(littleEndian(crc)) > 0);
                zip.replace(littleEndian(crc), littleEndian(crc ^ 1));
            }
            writeWholeFile(path, zip);
        } else if (name == u"deflated.zip") {
            QVERIFY(
                writeArchive(path, "zip", "none", {{"a.adf", image}}, "zip:compression=deflate"));
            QByteArray zip = readWholeFile(path);
            // Flips bit 3 of the packed file's middle byte.
            zip[zip.size() / 2] = char(zip[zip.size() / 2] ^ 0x08);
            writeWholeFile(path, zip);
        } else if (name == u"noise.tar.lz") {
            // The name says lzip but the content is noise; it must be refused rather than sent as
            // it is.
            writeWholeFile(path, testImage(5000, 3));
        } else if (name == u"cut.adf.xz") {
            QVERIFY(writeArchive(path, "raw", "xz", {{"a.adf", testImage(901120, 5)}}));
            // Cutting 2000 bytes off the xz stream leaves it without an end.
            writeWholeFile(path, readWholeFile(path).chopped(2000));
        } else if (name == u"empty.zip") {
            QVERIFY(writeArchive(path, "zip", "none", {{"empty.adf", {}}}));
        } else if (name == u"noise.dms") {
            // The DMS magic followed by noise, so the header CRC cannot match.
            writeWholeFile(path, "DMS!" + testImage(3000, 4));
        } else if (name == u"endless.dms") {
            // An xdms that never stops writing: the size limit ends it.
            writeWholeFile(path, "DMS!" + testImage(3000, 4));
            const QString fake = f.file(QStringLiteral("fake-xdms"));
            // The script takes its third argument, strips a leading '+', and `yes` writes to that
            // file without end. Only the size limit can stop it.
            writeWholeFile(fake, "#!/bin/sh\nout=\"${3#+}\"\nexec yes > \"$out\"\n");
            QFile(fake).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            diskarchive::setDmsProgram(fake);
        } else if (name == u"broken.dms") {
            QByteArray dms = dmsOf(image);
            // 56 header bytes plus the 20-byte cylinder head put offset 5000 inside cylinder 0's
            // data, where the checksum and CRC no longer match.
            dms[56 + 20 + 5000] = char(dms[56 + 20 + 5000] ^ 0x55); // in cylinder 0's data
            writeWholeFile(path, dms);
        } else {
            writeWholeFile(path, "DMS!not really");
            // The "dms without xdms" row: the program cannot be started, and the message must name
            // the package to install.
            diskarchive::setDmsProgram(QStringLiteral("/nonexistent/xdms"));
        }
        // Nothing reads the other end of the PTY, so readAvailable() at the end shows whether any
        // byte was written.
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        f.prompts.files.push_back({false, path});
        // Ok is queued only when a message is expected, so a message that shouldn't appear would
        // have no answer waiting.
        if (!said.isEmpty())
            f.prompts.answers.push_back(MsgResult::Ok);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        diskarchive::setDmsProgram(QStringLiteral("xdms"));
        QCOMPARE(f.prompts.unexpected, 0);
        // Nothing was sent: the reason (never an empty one) and nothing else, no report
        // and no question about another file.
        const QStringList messages = f.prompts.messageTexts();
        QCOMPARE(messages.size(), said.isEmpty() ? 0 : 1);
        if (!said.isEmpty()) {
            QVERIFY2(messages[0].contains(said), qPrintable(messages.join(u'|')));
            // A message ending in ':' or saying "Unknown error" would mean the reason was lost.
            QVERIFY2(!messages[0].trimmed().endsWith(u':') &&
                         !messages[0].contains(QStringLiteral("Unknown error")),
                     qPrintable(messages[0]));
        }
        QCOMPARE(pty.readAvailable().size(), 0);
        QVERIFY(!f.terminal().contains(QStringLiteral("100% sent")));
        QVERIFY(!f.terminal().contains(QStringLiteral("CRC32")));
        // Send is enabled again after a refusal.
        QVERIFY(w.Send->isEnabled());
    }

    // Unpacking runs off the window's thread: the status window shows it while it runs,
    // and Cancel, Esc or Exit end it at once (xdms is stopped), sending nothing.
    void unpackingShowsAndStops_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("Exit") << "exit";
    }
    void unpackingShowsAndStops() {
        QFETCH(QString, how);
        TransferFixture f;
        const QString path = f.file(QStringLiteral("slow.dms"));
        writeWholeFile(path, "DMS!" + testImage(3000, 4));
        const QString pidFile = f.file(QStringLiteral("xdms.pid"));
        const QString fake = f.file(QStringLiteral("slow-xdms"));
        // `exec` keeps the shell's pid, so the pid file names the sleeping process. The test uses
        // it to check, through /proc, that the process was ended.
        writeWholeFile(fake, ("#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 600\n").toUtf8());
        QFile(fake).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        diskarchive::setDmsProgram(fake);
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        f.prompts.files.push_back({false, path});
        QVERIFY(press(w.Send));
        frmCancelSend& status = *w.statusWindow();
        // The window's thread is free while xdms runs: the status window says so.
        QTRY_VERIFY(QFileInfo::exists(pidFile));
        QTRY_VERIFY(status.isVisible());
        QCOMPARE(status.windowTitle(), QStringLiteral("Unpacking"));
        QCOMPARE(status.lblOperation->text(), QStringLiteral("Unpacking slow.dms"));
        QVERIFY(!w.Send->isEnabled());
        const QString pid = QString::fromLatin1(readWholeFile(pidFile).trimmed());
        QVERIFY(QFileInfo::exists(QStringLiteral("/proc/") + pid));
        if (how == u"cancel")
            QVERIFY(press(status.cmdCancel));
        else if (how == u"escape")
            QTest::keyClick(&status, Qt::Key_Escape);
        else
            w.close();
        // 20 s is far below the 600 s sleep, so finishing shows the process was stopped rather
        // than waited out.
        QVERIFY(finishTransfers(w, 20000));
        diskarchive::setDmsProgram(QStringLiteral("xdms"));
        // Waits until the process's /proc entry is gone.
        QTRY_VERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + pid));
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(f.prompts.messageTexts(), QStringList{});
        QVERIFY(!status.isVisible());
        QVERIFY(!f.terminal().contains(QStringLiteral("SENDING")));
        // After Exit the window is closed, so Send is only checked for Cancel and Esc.
        if (how != u"exit")
            QVERIFY(w.Send->isEnabled());
        QCOMPARE(pty.readAvailable().size(), 0);
    }

    // One pass over an archive lists its images and reads the one wanted; an image
    // that cannot be read whole is left for unpack() to refuse, should it be picked.
    void oneScanReadsTheWantedImage_data() {
        QTest::addColumn<QString>("wanted");
        // readIndex counts within the list of images, not archive entries: b.adf is the third
        // entry but image 1. -1 means the wanted name isn't there.
        QTest::addColumn<int>("readIndex");
        QTest::newRow("the first, by default") << "" << 0;
        QTest::newRow("by name") << "b.adf" << 1;
        QTest::newRow("gone") << "c.adf" << -1;
    }
    void oneScanReadsTheWantedImage() {
        QFETCH(QString, wanted);
        QFETCH(int, readIndex);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.7z"));
        const QByteArray a = amigaDisk("A");
        const QByteArray b = amigaDisk("B");
        QVERIFY(
            writeArchive(path, "7zip", "none", {{"a.adf", a}, {"note.txt", "x"}, {"b.adf", b}}));
        diskarchive::Failure failure;
        // The kind comes from kindOf on the path, as a caller would get it.
        const auto found = diskarchive::scan(path, diskarchive::kindOf(path), wanted, &failure);
        QVERIFY(found);
        QCOMPARE(found->images.size(), 2);
        QCOMPARE(found->images[1].name, QStringLiteral("b.adf"));
        QCOMPARE(found->readIndex, readIndex);
        // Only the wanted image's bytes are read; none when it is absent.
        QCOMPARE(found->bytes, readIndex == 0 ? a : readIndex == 1 ? b : QByteArray());
        const auto second =
            diskarchive::unpack(path, diskarchive::Kind::Archive, found->images[1], &failure);
        QCOMPARE(second.value_or(QByteArray()), b);
    }

    // Track ranges come from the image inside, too.
    void trackRangeFromAnArchive() {
        TransferFixture f;
        const QByteArray image = amigaDisk("Tracks");
        const QString path = f.file(QStringLiteral("t.adz"));
        QVERIFY(writeGzip(path, image));
        // Tracks 1 to 2 at 11264 bytes each are 22528 bytes, starting at offset 11264.
        Peer peer(f.peerReceiving(2 * 11264));
        frmTerminal& w = f.openOn(peer.ptyPath());
        w.Starttrack->setText(QStringLiteral("1"));
        w.Endtrack->setText(QStringLiteral("2"));
        f.prompts.files.push_back({false, path});
        QVERIFY(press(w.Checktrack)); // tick: the track range
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        QCOMPARE(peer.crc(), zlibCrc(image.mid(11264, 2 * 11264)));
    }
};

// QTEST_MAIN runs every private slot in order. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestArchives)
#include "tst_archives.moc"
