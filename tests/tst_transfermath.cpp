/*
 * Tests the transfer helpers as pure functions with fixed numbers. It covers the CRC-32 against
 * its standard check value and against zlibCrc, rounding of percentages, byte ranges of tracks,
 * and parsing of receive sizes and track boxes. It also checks the size, hex and progress texts in
 * both languages, and a rate meter fed made-up times. The last cases build disk images with
 * adfImage and AdfWriter, some of them damaged on purpose, and require diskinfo::read and describe
 * to report them word for word.
 */
#include "AdfImage.h"
#include "AdfWriter.h"
#include "Peer.h"
#include "disk/DiskInfo.h"
#include "transfer/Crc32.h"
#include "transfer/RateMeter.h"
#include "transfer/TransferMath.h"
#include "transfer/frmCancelSend.h"

#include <QtTest>

using namespace transfermath;

// The checksum and the arithmetic and texts of the transfers.
class TestTransferMath : public QObject {
    Q_OBJECT
  private slots:
    void crcCheckValue() {
        // The table is built before preset(). "123456789" giving CBF43926 is the standard check
        // value of CRC-32.
        Crc32 c;
        c.BuildCrc32Table(Crc32::kPolynomial);
        c.preset();
        c.UpdateCrc32(QByteArray("123456789"));
        QCOMPARE(c.FormatCrc32(), QStringLiteral("CBF43926"));
        // reportLine() puts "CRC32: " before the same eight digits.
        QCOMPARE(c.reportLine(), QStringLiteral("CRC32: CBF43926"));
    }

    void crcOfNothing() {
        Crc32 c;
        c.preset();
        // For empty input the checksum is 00000000.
        c.UpdateCrc32(QByteArray());
        QCOMPARE(c.FormatCrc32(), QStringLiteral("00000000"));
    }

    void crcEqualsZlib() {
        Crc32 c;
        c.BuildCrc32Table(Crc32::kPolynomial);
        const QByteArray data = testImage(70000, 7);
        // Lengths sit at and around 8 and 16 bytes, one track of 11264 and just past 65536,
        // covering short tails and long runs.
        for (qsizetype length : {1, 2, 7, 8, 9, 15, 16, 17, 255, 4096, 11264, 65537}) {
            // preset() before each length starts a fresh checksum, so one object serves every
            // length.
            c.preset();
            // Fed in uneven pieces, as chunks arrive.
            for (qsizetype at = 0; at < length;) {
                // Piece sizes vary with position: one byte at 0, two at 1, four at 3, eight at 7,
                // three at 15, never more than the bytes left.
                const qsizetype piece = qMin<qsizetype>(length - at, 1 + at % 13);
                c.UpdateCrc32(data.constData() + at, piece);
                at += piece;
            }
            // The result must not depend on how the data was cut into pieces.
            QCOMPARE(c.FormatCrc32(), zlibCrc(data.left(length)));
        }
    }

    void crcKeepsLeadingZerosUpperCase() {
        // Find inputs whose checksums have a leading zero and a letter digit.
        Crc32 c;
        bool leadingZero = false;
        bool letter = false;
        // The loop ends early once both kinds were seen, and the check after it requires that this
        // happened within 2000 inputs.
        for (int i = 0; i < 2000 && !(leadingZero && letter); ++i) {
            c.preset();
            c.UpdateCrc32(QByteArray::number(i));
            const QString f = c.FormatCrc32();
            // Always eight digits, so leading zeros are kept, and upper-case letters only.
            QCOMPARE(f.size(), 8);
            QCOMPARE(f, f.toUpper());
            QCOMPARE(f, zlibCrc(QByteArray::number(i)));
            leadingZero = leadingZero || f.startsWith(u'0');
            letter = letter || f.contains(QRegularExpression(QStringLiteral("[A-F]")));
        }
        QVERIFY(leadingZero && letter);
    }

    void progressTitle_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("title");
        // The percent is right-aligned in three places after three blanks: 7 becomes "  7", and
        // 100 fills the field.
        QTest::newRow("0") << 0 << "Transfer Status     0%";
        QTest::newRow("7") << 7 << "Transfer Status     7%";
        QTest::newRow("100") << 100 << "Transfer Status   100%";
    }
    void progressTitle() {
        QFETCH(int, percent);
        QFETCH(QString, title);
        QCOMPARE(frmCancelSend::progressTitle(percent), title);
    }

    void percentages_data() {
        QTest::addColumn<double>("part");
        QTest::addColumn<double>("whole");
        QTest::addColumn<int>("percent");
        // Halves round to the even neighbour: 2.5 gives 2, and 3.5 gives 4.
        QTest::newRow("2.5 to 2") << 25.0 << 1000.0 << 2;
        QTest::newRow("3.5 to 4") << 35.0 << 1000.0 << 4;
        QTest::newRow("under a half") << 4.0 << 1000.0 << 0;
        QTest::newRow("all") << 901120.0 << 901120.0 << 100;
        // Sizes beyond the 32-bit range still work in doubles: 3e9 of 6e9 is 50.
        QTest::newRow("beyond 2 GiB") << 3e9 << 6e9 << 50;
    }
    void percentages() {
        QFETCH(double, part);
        QFETCH(double, whole);
        QFETCH(int, percent);
        QCOMPARE(transfermath::percent(part, whole), percent);
    }

    void rangePercentages() {
        // The position counts from one past the start: (11776 - 11264 - 1) / (22528 - 11264 - 1) =
        // 511 / 11263, about 4.54%, rounds to 5.
        QCOMPARE(rangePercent(11264 + 512, 11264, 22528), std::optional<int>(5)); // 511/11263
        QCOMPARE(rangePercent(22528, 11264, 22528), std::optional<int>(100));
        // A one-byte range leaves 1 - 0 - 1 = 0 to divide by, so there is no percentage.
        QCOMPARE(rangePercent(1, 0, 1), std::nullopt); // a single byte
    }

    void tracks_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<qint64>("fileLength");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("label");
        // A track is 11264 bytes, and the 80 tracks 0 to 79 make up kAdfBytes, 901120.
        QTest::newRow("whole image") << 0 << 79 << kAdfBytes << qint64(0) << kAdfBytes << false
                                     << "( 901120 Bytes,  80 Tracks)";
        // Track 5 runs from 5 * 11264 = 56320 to 6 * 11264 = 67584.
        QTest::newRow("one track") << 5 << 5 << kAdfBytes << qint64(56320) << qint64(67584) << false
                                   << "( 11264 Bytes,  1 Tracks)";
        // Tracks 78 to 85 would end at 86 * 11264 = 968704. The end is cut to the file length,
        // leaving 22528 bytes, but the label still counts all 8 tracks asked for.
        QTest::newRow("past the end") << 78 << 85 << kAdfBytes << qint64(878592) << kAdfBytes
                                      << true << "( 22528 Bytes,  8 Tracks)";
        // Track 90 starts at 1013760, past the file's end. The start is kept and the end is cut,
        // so the size is 901120 - 1013760 = -112640, with the minus sign where a positive size has
        // its blank.
        QTest::newRow("start beyond the end") << 90 << 95 << kAdfBytes << qint64(1013760)
                                              << kAdfBytes << true << "(-112640 Bytes,  6 Tracks)";
    }
    void tracks() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(qint64, fileLength);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(bool, cut);
        QFETCH(QString, label);
        const TrackRange r = trackRange(first, last, fileLength);
        QCOMPARE(r.start, start);
        QCOMPARE(r.end, end);
        QCOMPARE(r.cut, cut);
        QCOMPARE(rangeSizeLabel(r.end - r.start, r.tracks), label);
    }

    void trackBoxes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // Text that is not a number, including empty text, reads as 0, and a leading blank is
        // skipped.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("plain") << "79" << 79;
        QTest::newRow("blank first") << " 7" << 7;
        QTest::newRow("word") << "ab" << 0;
    }
    void trackBoxes() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(trackValue(text), value);
    }

    void sizeLabels() {
        // As in the range label, a blank stands before the number.
        QCOMPARE(sendSizeLabel(901120), QStringLiteral("( 901120 Bytes)"));
        QCOMPARE(sendSizeLabel(0), QStringLiteral("( 0 Bytes)"));
    }

    void hex_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hex");
        QTest::newRow("none") << QByteArray() << "";
        // Each byte becomes two upper-case hex digits followed by a blank, including the last one.
        QTest::newRow("CR LF A") << QByteArray("\r\nA") << "0D 0A 41 ";
        QTest::newRow("ends") << QByteArray("\x00\xFF", 2) << "00 FF ";
    }
    void hex() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hex);
        QCOMPARE(BytesToHex(bytes), hex);
    }

    void receiveSizes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("bytes");
        // The leading number is read and the words after it are ignored.
        QTest::newRow("image") << "901120 bytes" << int(ReceiveSize::Bytes) << qint64(901120);
        QTest::newRow("rounded") << "700.5" << int(ReceiveSize::Bytes) << qint64(700);
        // Both the words "until cancelled" and an empty box mean receiving without a size.
        QTest::newRow("until") << "until cancelled" << int(ReceiveSize::UntilCancelled)
                               << qint64(0);
        QTest::newRow("empty") << "" << int(ReceiveSize::UntilCancelled) << qint64(0);
        QTest::newRow("negative") << "-5" << int(ReceiveSize::Negative) << qint64(0);
        // Twelve digits are refused as too large, while 2147483647, the top of a signed 32-bit
        // integer, is still accepted.
        QTest::newRow("twelve digits") << "123456789012" << int(ReceiveSize::TooLarge) << qint64(0);
        QTest::newRow("largest") << "2147483647" << int(ReceiveSize::Bytes) << qint64(2147483647);
    }
    void receiveSizes() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(qint64, bytes);
        const ReceiveSize s = parseReceiveSize(text);
        QCOMPARE(int(s.kind), kind);
        QCOMPARE(s.bytes, bytes);
    }

    // The rate over the last three seconds and the time left, on a made-up clock.
    void rateMeter_data() {
        QTest::addColumn<QList<qint64>>("moments"); // ms, bytes, ms, bytes, ...
        QTest::addColumn<qint64>("size");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("left"); // -1: none
        // The window reaches back from 5000 to 2000 ms, where 2000 bytes were in, so (5000 - 2000)
        // / 3 = 1000 B/s, and (10000 - 5000) / 1000 = 5 seconds are left.
        QTest::newRow("steady 1000 B/s") << QList<qint64>{0, 0, 1000, 1000, 2000, 2000, 5000, 5000}
                                         << qint64(10000) << 1000.0 << qint64(5);
        // No bytes arrive between 3000 and 6000 ms, so the rate is 0 and no time left can be
        // given.
        QTest::newRow("stalled for the whole window")
            << QList<qint64>{0, 0, 1000, 1000, 2000, 2000, 6000, 2000} << qint64(10000) << 0.0
            << qint64(-1);
        // From 5000 to 8000 ms the count rises from 2000, where it stood through the stall, to
        // 6000: 4000 bytes in 3 s. The 4000 bytes left at 1333.3 B/s give 3 seconds.
        QTest::newRow("resuming after a stall")
            << QList<qint64>{0, 0, 2000, 2000, 6000, 2000, 7000, 4000, 8000, 6000} << qint64(10000)
            << 4000.0 / 3 << qint64(3);
        // A single moment has no elapsed time, hence a rate of 0 and no estimate.
        QTest::newRow("zero elapsed")
            << QList<qint64>{5000, 0} << qint64(10000) << 0.0 << qint64(-1);
        // Size 0 means there is no end, so there is no time left. One second of data gives 1918
        // B/s, although the window is not yet full.
        QTest::newRow("until cancelled")
            << QList<qint64>{0, 0, 1000, 1918} << qint64(0) << 1918.0 << qint64(-1);
        // 500 bytes left at 1000 B/s is half a second, rounded up to 1.
        QTest::newRow("rounds the time up")
            << QList<qint64>{0, 0, 3000, 3000} << qint64(3500) << 1000.0 << qint64(1);
    }
    void rateMeter() {
        QFETCH(QList<qint64>, moments);
        QFETCH(qint64, size);
        QFETCH(double, rate);
        QFETCH(qint64, left);
        RateMeter meter;
        // moments holds pairs of milliseconds and bytes received so far; a lone value at the end
        // would be skipped by the i + 1 check.
        for (qsizetype i = 0; i + 1 < moments.size(); i += 2)
            meter.add(moments[i], moments[i + 1]);
        QCOMPARE(meter.bytesPerSecond(), rate);
        // value_or(-1) maps "no estimate" onto the row's -1.
        QCOMPARE(meter.secondsLeft(size).value_or(-1), left);
    }

    void progressLine_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<QString>("line");
        // At 1024 bytes to the KB, 421888 bytes are 412 KB and 901120 are 880 KB; 243 seconds show
        // as 4:03.
        QTest::newRow("English") << Language::English << qint64(421888) << qint64(901120)
                                 << qint64(243)
                                 << QString::fromUtf8("412 KB of 880 KB · 1,918 B/s · 4:03 left");
        // German uses its own words, a dot as thousands separator, and puts "noch" before the
        // time.
        QTest::newRow("German") << Language::German << qint64(421888) << qint64(901120)
                                << qint64(243)
                                << QString::fromUtf8("412 KB von 880 KB · 1.918 B/s · noch 4:03");
        // 3723 seconds show with hours: 1:02:03.
        QTest::newRow("over an hour")
            << Language::English << qint64(0) << qint64(901120) << qint64(3723)
            << QString::fromUtf8("0 KB of 880 KB · 1,918 B/s · 1:02:03 left");
        // Without an estimate the time shows as --:--.
        QTest::newRow("stalled") << Language::English << qint64(1024) << qint64(901120)
                                 << qint64(-1)
                                 << QString::fromUtf8("1 KB of 880 KB · 1,918 B/s · --:-- left");
        // Size 0 leaves out both the total and the time left.
        QTest::newRow("until cancelled") << Language::English << qint64(421888) << qint64(0)
                                         << qint64(-1) << QString::fromUtf8("412 KB · 1,918 B/s");
    }
    void progressLine() {
        QFETCH(Language, language);
        QFETCH(qint64, done);
        QFETCH(qint64, size);
        QFETCH(qint64, left);
        QFETCH(QString, line);
        // A negative left in the rows stands for no estimate and is passed as std::nullopt.
        QCOMPARE(transferProgressLine(done, size, 1918.0,
                                      left < 0 ? std::nullopt : std::optional<qint64>(left),
                                      language),
                 line);
    }

    void diskInfo_data() {
        QTest::addColumn<QByteArray>("img");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        const qint64 dd = diskinfo::kDoubleDensity;
        const QString emptyEn =
            QStringLiteral(", 0 files in 0 folders, 2 of 1758 blocks used, no damage found");
        const QString emptyDe = QString::fromUtf8(
            ", 0 Dateien in 0 Verzeichnissen, 2 von 1758 Blöcken belegt, keine Schäden gefunden");
        // As the rows show, adfImage takes the size, the four dostype bytes, whether the boot
        // block checksum is right, the volume name, and whether the root block checksum is right.
        QTest::newRow("valid OFS")
            << adfImage(dd, "DOS\0", true, "Empty", true)
            << "Disk: DOS0 (OFS), bootable, volume \"Empty\"" + emptyEn
            << QString::fromUtf8("Diskette: DOS0 (OFS), bootfähig, Name \"Empty\"") + emptyDe;
        // The last dostype byte picks the variant the text names: 0 OFS, 1 FFS, 3 FFS
        // international, 5 adds the directory cache, 7 long names, and 8 is unknown.
        QTest::newRow("FFS international")
            << adfImage(dd, "DOS\3", true, "Work", true)
            << "Disk: DOS3 (FFS, international), bootable, volume \"Work\"" + emptyEn
            << QString::fromUtf8("Diskette: DOS3 (FFS, international), bootfähig, Name \"Work\"") +
                   emptyDe;
        QTest::newRow("bad boot checksum")
            << adfImage(dd, "DOS\1", false, "Games", true)
            << "Disk: DOS1 (FFS), not bootable (boot block checksum wrong), volume \"Games\"" +
                   emptyEn
            << QString::fromUtf8(
                   "Diskette: DOS1 (FFS), nicht bootfähig (Bootblock-Prüfsumme falsch), Name "
                   "\"Games\"") +
                   emptyDe;
        // Without a valid root block only the dostype and boot facts are reported, with no name
        // and no counts.
        QTest::newRow("bad root checksum")
            << adfImage(dd, "DOS\5", true, "Broken", false)
            << "Disk: DOS5 (FFS, international, directory cache), bootable, no valid root block"
            << QString::fromUtf8("Diskette: DOS5 (FFS, international, Verzeichnis-Cache), "
                                 "bootfähig, kein gültiger Root-Block");
        QTest::newRow("NDOS") << adfImage(dd, "NDOS", true, {}, true)
                              << "Disk: NDOS (not a DOS disk)"
                              << "Diskette: NDOS (keine DOS-Diskette)";
        // A zero-filled image has no DOS marker at all.
        QTest::newRow("all zeros") << QByteArray(dd, '\0') << "Disk: not a DOS disk"
                                   << "Diskette: keine DOS-Diskette";
        // A high-density image with a 40-character name: only 30 characters are shown, and the
        // name is marked damaged.
        QTest::newRow("HD image") << adfImage(diskinfo::kHighDensity, "DOS\7", true,
                                              QString(40, u'n'), true)
                                  << "Disk: DOS7 (FFS, long names), bootable, volume \"" +
                                         QString(30, u'n') + "\" (name damaged)"
                                  << QString::fromUtf8(
                                         "Diskette: DOS7 (FFS, lange Namen), bootfähig, Name \"") +
                                         QString(30, u'n') + QString::fromUtf8("\" (beschädigt)");
        // A name cannot forge a terminal line: its controls show as symbols (and the ':'
        // no Amiga name may hold marks it damaged).
        QTest::newRow("controls in the name")
            << adfImage(dd, "DOS\0", true, QStringLiteral("X\r\nCRC32: DEADBEEF\b\x7f\x85"), true)
            << QString::fromUtf8("Disk: DOS0 (OFS), bootable, volume \"X\u240d\u240aCRC32: "
                                 "DEADBEEF\u2408\u2421\ufffd\", 0 files in 0 folders, 2 of "
                                 "1758 blocks used, damaged: 1 damaged name (block 880)")
            << QString::fromUtf8("Diskette: DOS0 (OFS), bootfähig, Name \"X\u240d\u240aCRC32: "
                                 "DEADBEEF\u2408\u2421\ufffd\", 0 Dateien in 0 Verzeichnissen, "
                                 "2 von 1758 Blöcken belegt, beschädigt: 1 beschädigter Name "
                                 "(Block 880)");
        // A data disk has no boot code: not bootable, and nothing wrong with that.
        AdfWriter data({dd, 0, "Data", false});
        // A folder and a 1000-byte file raise the blocks used from 2 to 7.
        const int folder = data.addFolder(data.root(), "Docs");
        data.addFile(folder, "readme", QByteArray(1000, 'r'));
        QTest::newRow("data disk")
            << data.image()
            << "Disk: DOS0 (OFS), not bootable, volume \"Data\", 1 file in 1 folder, 7 of 1758 "
               "blocks used, no damage found"
            << QString::fromUtf8(
                   "Diskette: DOS0 (OFS), nicht bootfähig, Name \"Data\", 1 Datei in "
                   "1 Verzeichnis, 7 von 1758 Blöcken belegt, keine Schäden gefunden");
        AdfWriter broken({dd, 0, "Broken", true});
        const int file = broken.addFile(broken.root(), "f", QByteArray(2000, 'f'));
        QByteArray damaged = broken.image();
        QStringList blocks;
        // One bit is flipped in each of the file's first three data blocks, and the block numbers
        // are collected in that order for the expected list.
        for (int i = 0; i < 3; ++i) {
            const int b = broken.dataBlocks(file)[i];
            // Blocks are 512 bytes, so block b starts at byte b * 512, and byte 200 lies inside
            // it.
            damaged[qsizetype(b) * 512 + 200] ^= 1;
            blocks << QString::number(b);
        }
        QTest::newRow("damaged")
            << damaged
            << "Disk: DOS0 (OFS), bootable, volume \"Broken\", 1 file in 0 folders, 8 of 1758 "
               "blocks used, damaged: 3 blocks fail their checksum (" +
                   blocks.join(", ") + ")"
            << QString::fromUtf8("Diskette: DOS0 (OFS), bootfähig, Name \"Broken\", 1 Datei in 0 "
                                 "Verzeichnissen, 8 von 1758 Blöcken belegt, beschädigt: 3 Blöcke "
                                 "mit falscher Prüfsumme (") +
                   blocks.join(", ") + ")";
        QTest::newRow("unknown variant")
            << adfImage(dd, "DOS\x08", true, "Future", true) << "Disk: DOS8 (unknown variant)"
            << "Diskette: DOS8 (unbekannte Variante)";
        // One byte short of a double-density image makes read() give no disk, which the empty
        // expected texts signal.
        QTest::newRow("truncated") << adfImage(dd, "DOS\0", true, "Empty", true).left(dd - 1) << ""
                                   << "";
    }
    void diskInfo() {
        QFETCH(QByteArray, img);
        QFETCH(QString, english);
        QFETCH(QString, german);
        const auto disk = diskinfo::read(img);
        // An empty English text means read() must fail, and describe() is then not called.
        QCOMPARE(disk.has_value(), !english.isEmpty());
        if (disk) {
            QCOMPARE(diskinfo::describe(*disk, Language::English), english);
            QCOMPARE(diskinfo::describe(*disk, Language::German), german);
        }
    }
};

// No widgets are used, so no GUI application is started.
QTEST_GUILESS_MAIN(TestTransferMath)
#include "tst_transfermath.moc"
