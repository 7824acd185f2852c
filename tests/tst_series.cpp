// Receive Disk Series: a box of floppies in one go, each disk named from its volume,
// catalogued, and flagged when it repeats an earlier one.
#include "AdfWriter.h"
#include "Peer.h"
#include "TransferFixture.h"
#include "transfer/Catalogue.h"

#include <QAction>
#include <QtTest>

namespace {
QByteArray disk(const QByteArray& volume, const QByteArray& content) {
    AdfWriter w({adf::kDoubleDensity, 1, volume, true});
    w.addFile(w.root(), "file", content);
    return w.image();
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
        Peer peer({QStringLiteral("send"),
                   f.source(QStringLiteral("box.bin"), first + second + first),
                   QStringLiteral("--linger"), QStringLiteral("3000")});
        frmTerminal& w = f.openOn(peer.ptyPath());
        const QString folder = f.file(QStringLiteral("box"));
        QVERIFY(QDir().mkpath(folder));
        f.prompts.files.push_back({false, folder});
        f.cancelWhen([&] {
            return w.statusWindow()->windowTitle() ==
                   QStringLiteral("Waiting for disk 4 of the series");
        });
        QVERIFY(w.mnuReceiveSeries->isEnabled());
        w.mnuReceiveSeries->trigger();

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
            QCOMPARE(rows[i + 1].size(), 11);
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

    // A disk with no filesystem is numbered; one cut short by Cancel is kept under a
    // name that says so; the catalogue holds only complete disks.
    void namelessAndIncomplete() {
        TransferFixture f;
        const QByteArray foreign = testImage(901120, 7);
        Peer peer({QStringLiteral("send"),
                   f.source(QStringLiteral("box.bin"), foreign + QByteArray(1000, 'p')),
                   QStringLiteral("--linger"), QStringLiteral("3000")});
        frmTerminal& w = f.openOn(peer.ptyPath());
        const QString folder = f.file(QStringLiteral("box"));
        QVERIFY(QDir().mkpath(folder));
        f.prompts.files.push_back({false, folder});
        const QString partial = QDir(folder).filePath(QStringLiteral("disk-002 (incomplete).adf"));
        f.cancelWhen([&] { return QFileInfo(partial).size() == 1000; });
        w.mnuReceiveSeries->trigger();

        QCOMPARE(readWholeFile(QDir(folder).filePath(QStringLiteral("disk-001.adf"))), foreign);
        QCOMPARE(readWholeFile(partial), QByteArray(1000, 'p'));
        const QList<QStringList> rows = catalogueRows(folder);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][0], QStringLiteral("disk-001.adf"));
        QCOMPARE(rows[1][2], QStringLiteral("not DOS"));
        QVERIFY(f.terminal().contains(
            QStringLiteral("Disk 1 of the series: disk-001.adf, no volume name, CRC32: ") +
            zlibCrc(foreign) + QStringLiteral(", not checked (no Amiga filesystem)")));
        QVERIFY(f.terminal().contains(QStringLiteral(
            "Disk 2 of the series is incomplete (1000 of 901120 bytes) and was kept as "
            "disk-002 (incomplete).adf.")));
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
