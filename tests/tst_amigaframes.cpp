// The frames of the Amiga line: found whole in whatever the line brings, never taken
// when spoiled, never held up by noise that looks like a frame's start.
#include "transfer/AmigaFrames.h"

#include <QtTest>
#include <zlib.h>

namespace {
// A frame as the Amiga sends it (no preamble).
QByteArray fromAmiga(char type, const QByteArray& payload) {
    QByteArray body;
    body.append(type);
    body.append(char(payload.size() >> 8));
    body.append(char(payload.size()));
    body += payload;
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    QByteArray out = "TF" + body;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char(crc >> shift));
    return out;
}

QByteArray track(int n) {
    QByteArray p(4 + amigaframes::kTrackBytes, '\0');
    p[0] = char(n);
    for (qsizetype i = 4; i < p.size(); ++i)
        p[i] = char((i * 31 + n) ^ (i >> 7));
    p.replace(100, 2, "TF"); // the bytes of a frame's start inside the data
    return p;
}
} // namespace

class TestAmigaFrames : public QObject {
    Q_OBJECT
  private slots:
    void found_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<QString>("expected"); // the types of the frames found, in order
        const QByteArray h = fromAmiga('H', QByteArray("\x01\x00", 2));
        const QByteArray d = fromAmiga('D', track(7));
        QByteArray spoiled = d;
        spoiled[3000] = char(spoiled[3000] ^ 0x20);
        QTest::newRow("boot log, then a frame") << ("[reset]\r\nROM TF..." + h) << 4096 << "H";
        QTest::newRow("a track a byte at a time") << d << 1 << "D";
        QTest::newRow("a track in odd pieces") << (h + d + h) << 333 << "HDH";
        QTest::newRow("a spoiled track is not taken") << (spoiled + h) << 512 << "H";
        // Noise that claims a long frame must not hold up the small frames after it.
        QTest::newRow("false start with a long length")
            << (QByteArray("TFD\x15\x00", 5) + h + h) << 64 << "HH";
        QTest::newRow("a length no Amiga frame has")
            << (QByteArray("TFD\xff\xff", 5) + h) << 64 << "H";
        QTest::newRow("a frame cut short, then whole") << (d.left(4000) + d) << 700 << "D";
    }
    void found() {
        QFETCH(QByteArray, line);
        QFETCH(int, pieceSize);
        QFETCH(QString, expected);
        amigaframes::Reader reader;
        QString types;
        QList<amigaframes::Frame> frames;
        for (qsizetype at = 0; at < line.size(); at += pieceSize) {
            reader.feed(line.mid(at, pieceSize));
            for (const amigaframes::Frame& f : reader.take()) {
                types += QLatin1Char(f.type);
                frames.append(f);
            }
        }
        QCOMPARE(types, expected);
        for (const amigaframes::Frame& f : frames) {
            if (f.type == 'D')
                QCOMPARE(f.payload, track(7));
        }
    }

    // What the PC sends: the preamble, then a frame the Amiga's reader (the same rule)
    // takes whole.
    void encodedForTheAmiga() {
        const QByteArray payload = track(3);
        const QByteArray sent = amigaframes::encode('P', payload);
        QVERIFY(sent.startsWith(QByteArray(16, char(0x55)) + "TFP"));
        amigaframes::Reader reader;
        reader.feed(sent.mid(16));
        const QList<amigaframes::Frame> frames = reader.take();
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].payload, payload);
    }
};

QTEST_MAIN(TestAmigaFrames)
#include "tst_amigaframes.moc"
