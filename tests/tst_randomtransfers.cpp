/*
 * Runs whole receives and sends through the terminal window against a Peer process on a
 * pseudo-terminal, with one data row per size. Each test writes a generated image to disk, starts
 * the peer in the matching role, queues the answers the fixture's prompts will give, presses the
 * button, and waits for the window's transfers and then the peer to finish. It then compares the
 * file bytes, the peer's CRC and the terminal report with zlib's CRC of the source.
 */
#include "TransferFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>
#include <random>

// Transfers of many sizes, in pieces of random length, both ways: every byte and the
// reported checksum checked against the source and zlib. The sizes come from a fixed
// seed, with the edges of the read and chunk sizes among them.
class TestRandomTransfers : public QObject {
    Q_OBJECT

    static QList<qint64> sizes(unsigned seed, int count) {
        // The fixed sizes come first, so every seed covers them. Random sizes then fill the list
        // up to count: with a count of 12, five random sizes follow the seven fixed ones.
        QList<qint64> out = {1, 511, 512, 767, 768, 11264, 16385};
        std::mt19937 random(seed);
        // The modulus is 2*1024*1024+1, so each random size lies in 0 to 2 MiB inclusive, and a
        // zero size can come up.
        while (out.size() < count)
            out << qint64(random() % (2 * 1024 * 1024 + 1));
        return out;
    }

  private slots:
    void receive_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("pieces");
        int i = 0;
        // The row counter is both the piece count and testImage's second argument. The first row's
        // 1 byte goes in 1 piece, and the twelfth row in 12 pieces.
        for (qint64 size : sizes(7, 12))
            QTest::addRow("%lld bytes", size) << size << ++i;
    }
    void receive() {
        QFETCH(qint64, size);
        QFETCH(int, pieces);
        TransferFixture f;
        const QByteArray data = testImage(size, quint32(pieces));
        const QString source = f.file(QStringLiteral("amiga.bin"));
        writeWholeFile(source, data);
        Peer peer({QStringLiteral("send"), source, QStringLiteral("--pieces"),
                   QString::number(pieces), QStringLiteral("--linger"), QStringLiteral("2000")});
        frmTerminal& w = f.openOn(peer.ptyPath());
        const QString target = f.receiveInto(QStringLiteral("got.bin"), QString::number(size));
        // The one queued No answers the question that follows a completed receive. The unexpected
        // count is checked as 0 below.
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(readWholeFile(target), data);
        QCOMPARE(peer.crc(), zlibCrc(data));
        QVERIFY(f.terminal().contains(QStringLiteral("100% received! (%1 Bytes)").arg(size)));
        QVERIFY(f.terminal().contains(QStringLiteral("CRC32: ") + zlibCrc(data) + u'\r'));
    }

    void send_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("settings");
        const QString speeds[] = {QStringLiteral("9600,n,8,1"), QStringLiteral("115200,n,8,1"),
                                  QStringLiteral("1200,e,7,1")};
        int i = 0;
        for (qint64 size : sizes(11, 12)) {
            // The line settings rotate by row index, so rows 0, 3, 6 and 9 use 9600,n,8,1 and rows
            // 2, 5, 8 and 11 use 7 data bits with even parity.
            QTest::addRow("%lld bytes", size) << size << speeds[i % 3];
            ++i;
        }
        // An extra row sends a zero-length file at the first setting, beside whatever sizes the
        // seed gave.
        QTest::addRow("empty file") << qint64(0) << speeds[0];
    }
    void send() {
        QFETCH(qint64, size);
        QFETCH(QString, settings);
        TransferFixture f;
        // Here the size itself, not a row counter, is passed as testImage's second argument.
        const QByteArray data = testImage(size, quint32(size));
        const QString source = f.file(QStringLiteral("disk.bin"));
        writeWholeFile(source, data);
        Peer peer(
            {QStringLiteral("receive"), QString::number(size), f.file(QStringLiteral("peer.bin"))});
        f.set(QStringLiteral("Settings"), settings);
        frmTerminal& w = f.openOn(peer.ptyPath());
        f.prompts.files.push_back({false, source});
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(readWholeFile(f.file(QStringLiteral("peer.bin"))), data);
        QCOMPARE(peer.crc(), zlibCrc(data));
        QVERIFY(f.terminal().contains(QStringLiteral("100% sent!")));
        QVERIFY(f.terminal().contains(QStringLiteral("CRC32: ") + zlibCrc(data) + u'\r'));
    }
};

QTEST_MAIN(TestRandomTransfers)
#include "tst_randomtransfers.moc"
