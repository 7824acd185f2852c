// Receive Disk Series: a box of floppies in one go, each disk named from its volume,
// catalogued, and flagged when it repeats an earlier one.
#include "AdfWriter.h"
#include "Peer.h"
#include "TransferFixture.h"
#include "transfer/Catalogue.h"

#include "Pty.h"
#include "serial/MSComm.h"

#include <QAction>
#include <QtTest>
#include <atomic>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {
QByteArray disk(const QByteArray& volume, const QByteArray& content) {
    AdfWriter w({adf::kDoubleDensity, 1, volume, true});
    w.addFile(w.root(), "file", content);
    return w.image();
}

// Writes everything to the pseudo-terminal's master from another thread, as a line
// would deliver it while the program reads.
void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        }
    }
}

// A peer streams `box` (disks one after another, as the Amiga sends them) into a series
// in the new folder "box", which `prepare` may fill first; Cancel once the series waits
// for disk `cancelAt` (0: once `cancelWhen` holds). The folder.
QString runSeries(TransferFixture& f, const QByteArray& box, int cancelAt,
                  const std::function<void(const QString&)>& prepare = {},
                  const std::function<bool()>& cancelWhen = {}) {
    // The peer stays on the line until the series is over: a hang-up while a slow
    // machine still reads would end the series early.
    Peer peer({QStringLiteral("send"), f.source(QStringLiteral("box.bin"), box),
               QStringLiteral("--linger"), QStringLiteral("60000")});
    frmTerminal& w = f.openOn(peer.ptyPath());
    const QString folder = f.file(QStringLiteral("box"));
    if (!QDir().mkpath(folder))
        return {};
    if (prepare)
        prepare(folder);
    f.prompts.files.push_back({false, folder});
    const QString waiting = QStringLiteral("Waiting for disk %1 of the series").arg(cancelAt);
    f.cancelWhen(
        [&] { return cancelAt > 0 ? w.statusWindow()->windowTitle() == waiting : cancelWhen(); });
    w.mnuReceiveSeries->trigger();
    return finishTransfers(w) ? folder : QString();
}

QList<QStringList> catalogueRows(const QString& folder) {
    return catalogue::parse(
        QString::fromUtf8(readWholeFile(QDir(folder).filePath(catalogue::kFileName))));
}
} // namespace

class TestSeries : public QObject {
    Q_OBJECT
  private slots:
    void threeDisksNamedCataloguedAndFlagged() {
        TransferFixture f;
        const QByteArray first = disk("Workbench1.3", "one");
        const QByteArray second = disk("Workbench1.3", "two");
        // One stream, as the Amiga sends the box: each next disk waits in the port.
        const QString folder = runSeries(f, first + second + first, 4);
        frmTerminal& w = *f.window;

        QCOMPARE(f.prompts.unexpected, 0);
        QVERIFY(f.prompts.fileRequests.first().folder);
        QCOMPARE(f.prompts.asked.size(), 0); // no dialog between the disks
        const QStringList names{QStringLiteral("Workbench1.3.adf"),
                                QStringLiteral("Workbench1.3 (2).adf"),
                                QStringLiteral("Workbench1.3 (3).adf")};
        const QByteArray images[] = {first, second, first};
        QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QStringList expected{names[0], names[1], names[2], catalogue::kFileName};
        present.sort();
        expected.sort();
        QCOMPARE(present, expected); // nothing incomplete, nothing hidden left behind
        for (int i = 0; i < 3; ++i)
            QCOMPARE(readWholeFile(QDir(folder).filePath(names[i])), images[i]);

        const QList<QStringList> rows = catalogueRows(folder);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0][0], QStringLiteral("file"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows[i + 1].size(), 12);
            QCOMPARE(rows[i + 1][0], names[i]);
            QCOMPARE(rows[i + 1][1], QStringLiteral("Workbench1.3"));
            QCOMPARE(rows[i + 1][2], QStringLiteral("DOS1"));
            QCOMPARE(rows[i + 1][3], QStringLiteral("yes"));
            QCOMPARE(rows[i + 1][4], QStringLiteral("1"));
            QCOMPARE(rows[i + 1][6], QStringLiteral("none"));
            QCOMPARE(rows[i + 1][7], zlibCrc(images[i]));
            QCOMPARE(rows[i + 1][8], QStringLiteral("901120"));
            QCOMPARE(rows[i + 1][10], i == 2 ? names[0] : QString());
        }
        const QString term = f.terminal();
        QVERIFY2(term.contains(QStringLiteral("Disk 3 of the series: Workbench1.3 (3).adf, volume "
                                              "\"Workbench1.3\", CRC32: ") +
                               zlibCrc(first) +
                               QStringLiteral(", no damage found, duplicate of Workbench1.3.adf")),
                 qPrintable(term.right(600)));
        QCOMPARE(term.count(QStringLiteral("duplicate of")), 1);
        QVERIFY(term.contains(QStringLiteral("Disk series ended: 3 disks saved in ") + folder));
        QVERIFY(w.Receive->isEnabled());
        QVERIFY(!f.state.ReceiveBusy);
    }

    // Text between two disks (the Amiga's report, line noise) followed by a quiet line is
    // shown, noted with the disk before it, and not saved as the start of the next disk;
    // a disk whose stream pauses after its first track stays one disk.
    void strayTextBetweenDisksIsNoDisk() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QByteArray one = disk("One", "first");
        const QByteArray two = disk("Two", "second");
        const QByteArray three = disk("Three", "third");
        const QByteArray report =
            "\r\nSent 901120 bytes, CRC32: " + zlibCrc(one).toLatin1() + "\r\n";
        const QString folder = f.file(QStringLiteral("box"));
        QVERIFY(QDir().mkpath(folder));
        f.prompts.files.push_back({false, folder});
        const QDir box(folder);
        const QString receiving = box.filePath(QStringLiteral("disk-001 (incomplete).adf"));
        constexpr qsizetype kTrack = 11264;

        // The line's script: the test's timer moves it on (and the fake clock with it).
        std::atomic<int> phase{0};
        // A step the test's timer never takes does not hold the line for ever.
        const auto awaitPhase = [&phase](int wanted) {
            for (int i = 0; i < 6000 && phase != wanted; ++i)
                QThread::msleep(5);
        };
        std::thread line([&] {
            writeAll(pty.masterFd(), one + report);
            phase = 1;
            awaitPhase(2);
            writeAll(pty.masterFd(), two + three.left(3 * kTrack));
            phase = 3;
            awaitPhase(4);
            writeAll(pty.masterFd(), three.mid(3 * kTrack));
            phase = 5;
        });
        QTimer script;
        QObject::connect(&script, &QTimer::timeout, [&] {
            if (phase == 1 && box.exists(QStringLiteral("One.adf")) &&
                f.comm->InBufferCount() == report.size()) {
                f.clock.advanceMs(2500); // the line stays quiet
            } else if (phase == 1 && f.terminal().contains(QStringLiteral("not saved"))) {
                phase = 2;
            } else if (phase == 3 && box.exists(QStringLiteral("Two.adf")) &&
                       QFileInfo(receiving).size() >= 2 * kTrack) {
                f.clock.advanceMs(5000); // the drive retries a track
                phase = 4;
            } else if (phase == 5 && w.statusWindow()->windowTitle() ==
                                         QStringLiteral("Waiting for disk 4 of the series")) {
                w.statusWindow()->cmdCancel->click();
                script.stop();
            }
        });
        script.start(5);
        w.mnuReceiveSeries->trigger();
        const bool started = w.transfers().running();
        const bool finished = finishTransfers(w);
        line.join();
        QVERIFY(started);
        QVERIFY(finished);

        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(readWholeFile(box.filePath(QStringLiteral("One.adf"))), one);
        QCOMPARE(readWholeFile(box.filePath(QStringLiteral("Two.adf"))), two);
        QCOMPARE(readWholeFile(box.filePath(QStringLiteral("Three.adf"))), three);
        QStringList present = box.entryList(QDir::Files);
        present.sort();
        QCOMPARE(present, (QStringList{QStringLiteral("One.adf"), QStringLiteral("Three.adf"),
                                       QStringLiteral("Two.adf"), catalogue::kFileName}));
        const QString term = f.terminal();
        QVERIFY2(term.contains(QStringLiteral("Sent 901120 bytes, CRC32: ") + zlibCrc(one)),
                 qPrintable(term));
        QVERIFY(term.contains(QStringLiteral("(%1 bytes before disk 2 of the series are no part "
                                             "of a disk: shown above, not saved.)")
                                  .arg(report.size())));
        // Each disk's report names the file it ended in.
        QVERIFY(term.contains(QStringLiteral("RECEIVING 'disk 2 of the series into ") + folder));
        QVERIFY2(term.contains(QStringLiteral(" for '") + box.filePath(QStringLiteral("Two.adf"))),
                 qPrintable(term));
        QVERIFY(!term.contains(QStringLiteral("(incomplete).adf'")));
        const QList<QStringList> rows = catalogueRows(folder);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].value(11), QStringLiteral("text_after"));
        QCOMPARE(rows[1].value(11), QStringLiteral("Sent 901120 bytes, CRC32: ") + zlibCrc(one));
        QCOMPARE(rows[2].value(11), QString());
    }

    // A catalogue.csv that is no regular file (a device, a pipe, a link to a device) is
    // refused before the first disk and left as it is; the disks are still saved.
    void catalogueThatIsNoFileIsLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("device node") << "device";
        QTest::newRow("link to /dev/null") << "devlink";
        QTest::newRow("folder") << "folder";
    }
    void catalogueThatIsNoFileIsLeftAlone() {
        QFETCH(QString, kind);
        if (kind == u"device" && ::geteuid() != 0)
            QSKIP("making a device node takes root");
        TransferFixture f;
        const QByteArray one = disk("One", "first");
        QString catalogue;
        QFileInfo before;
        f.prompts.answers.push_back(MsgResult::Ok);
        const QString folder = runSeries(f, one, 2, [&](const QString& box) {
            catalogue = QDir(box).filePath(catalogue::kFileName);
            if (kind == u"fifo")
                QVERIFY(::mkfifo(QFile::encodeName(catalogue).constData(), 0600) == 0);
            else if (kind == u"device") // the same device as /dev/null
                QVERIFY(::mknod(QFile::encodeName(catalogue).constData(), S_IFCHR | 0600,
                                makedev(1, 3)) == 0);
            else if (kind == u"devlink")
                QVERIFY(QFile::link(QStringLiteral("/dev/null"), catalogue));
            else
                QVERIFY(QDir().mkpath(catalogue));
            before = QFileInfo(catalogue);
        });

        QCOMPARE(f.prompts.unexpected, 0);
        const QStringList said = f.prompts.messageTexts();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(catalogue) && said[0].contains(QStringLiteral("not a regular")),
                 qPrintable(said[0]));
        QCOMPARE(readWholeFile(QDir(folder).filePath(QStringLiteral("One.adf"))), one);
        const QFileInfo after(catalogue);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isFile(), false);
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(QFileInfo::exists(catalogue), true);
        QCOMPARE(QFileInfo(QStringLiteral("/dev/null")).isFile(), false);
    }

    // Names from the volume never pass for an option, a formula or an incomplete disk;
    // the catalogue names the files exactly.
    void seriesNamesAreSafe_data() {
        QTest::addColumn<QByteArray>("volume");
        QTest::addColumn<QString>("saved");
        QTest::newRow("option") << QByteArray("-rf") << "_rf.adf";
        QTest::newRow("formula") << QByteArray("=-Demo-=") << "__Demo-=.adf";
        QTest::newRow("home") << QByteArray("~root") << "_root.adf";
        QTest::newRow("at and plus") << QByteArray("@+x") << "__x.adf";
        QTest::newRow("incomplete")
            << QByteArray("disk-002 (incomplete)") << "disk-002 (incomplete)_.adf";
        QTest::newRow("unvollständig")
            << QByteArray("A (unvollst\xe4ndig)") << QString::fromUtf8("A (unvollständig)_.adf");
        QTest::newRow("plain") << QByteArray("Work") << "Work.adf";
    }
    void seriesNamesAreSafe() {
        QFETCH(QByteArray, volume);
        QFETCH(QString, saved);
        TransferFixture f;
        const QByteArray image = disk(volume, "x");
        const QString folder = runSeries(f, image + image, 3);
        QCOMPARE(readWholeFile(QDir(folder).filePath(saved)), image);
        const QString second =
            QString(saved).replace(QStringLiteral(".adf"), QStringLiteral(" (2).adf"));
        QCOMPARE(readWholeFile(QDir(folder).filePath(second)), image);
        const QList<QStringList> rows = catalogueRows(folder);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1][0], saved);
        QCOMPARE(rows[2][0], second);
        QCOMPARE(rows[2][10], saved); // duplicate_of names the real file
    }

    // A disk with no filesystem is numbered; one cut short by Cancel is kept under a
    // name that says so; the catalogue holds only complete disks.
    void namelessAndIncomplete() {
        TransferFixture f;
        const QByteArray foreign = testImage(901120, 7);
        // Tracks of the second disk come; Cancel once two are in the file. (The port is
        // read in blocks of 512 bytes: how far the file gets depends on how the pieces
        // come, not on the program's choice.)
        const QByteArray cut(3 * 11264, 'p');
        const QString partial = f.file(QStringLiteral("box/disk-002 (incomplete).adf"));
        const QString folder = runSeries(f, foreign + cut, 0, {},
                                         [&] { return QFileInfo(partial).size() >= 2 * 11264; });
        QCOMPARE(readWholeFile(QDir(folder).filePath(QStringLiteral("disk-001.adf"))), foreign);
        const QByteArray kept = readWholeFile(partial);
        QVERIFY(kept.size() >= 2 * 11264 && kept.size() <= cut.size());
        QVERIFY(cut.startsWith(kept));
        const QList<QStringList> rows = catalogueRows(folder);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][0], QStringLiteral("disk-001.adf"));
        QCOMPARE(rows[1][2], QStringLiteral("not DOS"));
        QVERIFY(f.terminal().contains(
            QStringLiteral("Disk 1 of the series: disk-001.adf, no volume name, CRC32: ") +
            zlibCrc(foreign) + QStringLiteral(", not checked (no Amiga filesystem)")));
        QVERIFY(f.terminal().contains(
            QStringLiteral("Disk 2 of the series is incomplete (%1 of 901120 bytes) and was "
                           "kept as disk-002 (incomplete).adf.")
                .arg(kept.size())));
        QVERIFY(f.terminal().contains(QStringLiteral("Disk series ended: 1 disk saved in ")));
    }

    // The catalogue is data for a spreadsheet: quoted where needed, and a volume name
    // cannot become a formula.
    void catalogueFields_data() {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "Work"
                               << "Work";
        QTest::newRow("comma") << "A,B"
                               << "\"A,B\"";
        QTest::newRow("quote") << "Say \"hi\""
                               << "\"Say \"\"hi\"\"\"";
        QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                                 << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("minus") << "-1+1"
                               << "'-1+1";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
    }
    void catalogueFields() {
        QFETCH(QString, volume);
        QFETCH(QString, written);
        catalogue::Row row;
        row.file = QStringLiteral("x.adf");
        row.volume = volume;
        const QString line = catalogue::rowLine(row);
        QVERIFY2(line.startsWith(QStringLiteral("x.adf,") + written + u','), qPrintable(line));
        const QList<QStringList> back = catalogue::parse(line);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0][1],
                 volume.front() == u'=' || volume.front() == u'-' || volume.front() == u'@'
                     ? u'\'' + volume
                     : volume);
    }

    // A catalogue someone edited by hand keeps what it holds; the new row starts a line.
    void catalogueKeepsWhatItHolds() {
        QTemporaryDir dir;
        writeWholeFile(dir.filePath(catalogue::kFileName), "file,volume\r\nold.adf,Old");
        catalogue::Row row;
        row.file = QStringLiteral("new.adf");
        row.crc = 0xDEADBEEF;
        row.size = 5;
        QString error;
        QVERIFY(catalogue::append(dir.path(), row, Language::English, &error));
        const QList<QStringList> rows = catalogueRows(dir.path());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], (QStringList{QStringLiteral("old.adf"), QStringLiteral("Old")}));
        QCOMPARE(rows[2][0], QStringLiteral("new.adf"));
        QCOMPARE(catalogue::duplicateOf(dir.path(), 0xDEADBEEF, 5), QStringLiteral("new.adf"));
        QCOMPARE(catalogue::duplicateOf(dir.path(), 0xDEADBEEF, 6), std::nullopt);
    }

    // A file of that name far beyond any catalogue is left as it is, and says why.
    void catalogueFarTooLargeIsLeftAlone() {
        QTemporaryDir dir;
        QFile huge(dir.filePath(catalogue::kFileName));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(17 * 1024 * 1024));
        huge.close();
        QString error;
        QVERIFY(!catalogue::append(dir.path(), catalogue::Row{}, Language::English, &error));
        QVERIFY2(error.contains(QStringLiteral("larger than 16 MB")), qPrintable(error));
        QCOMPARE(QFileInfo(huge).size(), 17 * 1024 * 1024);
    }
};

QTEST_MAIN(TestSeries)
#include "tst_series.moc"
