// Trackferry's Amiga side on an emulated Amiga 500 (fs-uae, its built-in ROM): the
// loader, started from the emulator's hard disk, fetches the companion, and Read Disk
// through the real window saves the floppy in DF0: byte for byte.
#include "AdfWriter.h"
#include "Pty.h"
#include "TransferFixture.h"
#include "transfer/frmTrackMap.h"

#include <QLabel>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QtTest>
#include <poll.h>
#include <unistd.h>

namespace {
// The line between the emulator and the window, held by the test: it spoils one byte of
// the first frame of a type going each way (the companion to the loader, a track to
// the PC), as a noisy cable would.
struct SpoilingRelay {
    PtyPair amiga, pc;
    struct Direction {
        int from, to;
        char type;
        int spoils = 1;
        QByteArray last; // the bytes before, to see a frame's start
        int countdown = -1;
    };
    Direction toAmiga{pc.masterFd(), amiga.masterFd(), 'C', 1, {}, -1};
    Direction toPc{amiga.masterFd(), pc.masterFd(), 'D', 1, {}, -1};
    QSocketNotifier fromPc{pc.masterFd(), QSocketNotifier::Read};
    QSocketNotifier fromAmiga{amiga.masterFd(), QSocketNotifier::Read};
    int spoiled = 0;

    SpoilingRelay() {
        QObject::connect(&fromPc, &QSocketNotifier::activated, [this] { pass(toAmiga); });
        QObject::connect(&fromAmiga, &QSocketNotifier::activated, [this] { pass(toPc); });
    }
    void pass(Direction& d) {
        char buffer[4096];
        const ssize_t n = ::read(d.from, buffer, sizeof buffer);
        if (n <= 0)
            return;
        QByteArray bytes(buffer, n);
        for (char& c : bytes) {
            if (d.countdown > 0 && --d.countdown == 0) {
                c = char(c ^ 0x10);
                ++spoiled;
            }
            d.last = (d.last + c).right(3);
            if (d.spoils > 0 && d.last == QByteArray("TF") + d.type) {
                d.countdown = 300; // inside the payload
                --d.spoils;
            }
        }
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t w = ::write(d.to, bytes.constData() + at, size_t(bytes.size() - at));
            if (w > 0) {
                at += w;
            } else {
                pollfd p{d.to, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }
};

// A display of its own for the emulator, and the emulator with a PTY pair between it and
// the window (socat links the two ends).
struct EmulatedAmiga {
    QProcess xvfb, socat, uae;
    QString display;
    bool ok = false;

    // `serialPort`: the emulator's end of the line; none: socat links it to `pc` in the
    // folder.
    EmulatedAmiga(const QTemporaryDir& dir, const QString& floppy, QString serialPort = {}) {
        const QString base = dir.filePath(QStringLiteral("uae"));
        QDir().mkpath(base + QStringLiteral("/dh0/S"));
        QDir().mkpath(base + QStringLiteral("/home"));
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/amiga/loader"),
                    base + QStringLiteral("/dh0/loader"));
        writeWholeFile(base + QStringLiteral("/dh0/S/Startup-Sequence"), "DH0:loader\n");
        if (serialPort.isEmpty()) {
            serialPort = dir.filePath(QStringLiteral("amiga"));
            socat.start(
                QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,link=") + serialPort,
                 QStringLiteral("pty,raw,echo=0,link=") + dir.filePath(QStringLiteral("pc"))});
        }
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("800x600x24")});
        if (!xvfb.waitForReadyRead(20000))
            return;
        display = u':' + QString::fromLatin1(xvfb.readAllStandardOutput().trimmed());
        QElapsedTimer linked;
        linked.start();
        while (!QFileInfo::exists(dir.filePath(QStringLiteral("amiga"))) &&
               linked.elapsed() < 10000)
            QTest::qWait(50);
        const QString config = base + QStringLiteral("/a500.fs-uae");
        writeWholeFile(config,
                       QStringLiteral("[fs-uae]\namiga_model = A500\nchip_memory = 1024\n"
                                      "slow_memory = 512\nhard_drive_0 = %1/dh0\n"
                                      "hard_drive_0_label = DH0\nhard_drive_0_priority = 10\n"
                                      "floppy_drive_0 = %2\nwritable_floppy_images = 1\n"
                                      "floppy_drive_speed = 100\nserial_port = %3\n"
                                      "fullscreen = 0\nautomatic_input_grab = 0\n"
                                      "base_dir = %1\n")
                           .arg(base, floppy, serialPort)
                           .toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), base + QStringLiteral("/home"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        uae.setProcessEnvironment(env);
        uae.setStandardOutputFile(base + QStringLiteral("/fs-uae.log"));
        uae.setStandardErrorFile(QProcess::nullDevice());
        uae.start(QStringLiteral("fs-uae"), {config});
        ok = uae.waitForStarted(20000);
    }
    ~EmulatedAmiga() { stop(); }
    // The emulator ends as asked, so what it wrote to the floppy image is in the file.
    void stop() {
        for (QProcess* p : {&uae, &socat, &xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
};

QByteArray floppyImage() {
    AdfWriter w({adf::kDoubleDensity, 1, "Emulated", true});
    w.addFile(w.root(), "ReadMe",
              QByteArray("Read over the cable, track by track.\n").repeated(50));
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((quint32(i) * 7919u) >> 3);
    w.addFile(w.root(), "Data", big);
    return w.image();
}
} // namespace

class TestAmiga : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        for (const char* tool : {"fs-uae", "Xvfb", "socat"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        }
    }

    // The loader fetches the companion; Read Disk saves the floppy exactly, the map
    // shows every track done and the terminal reports the disk.
    void readDisk() {
        TransferFixture f;
        f.watchdog.start(840000);
        const QByteArray image = floppyImage();
        const QString floppy = f.source(QStringLiteral("df0.adf"), image);
        EmulatedAmiga amiga(f.dir, floppy);
        QVERIFY(amiga.ok);
        f.set(QStringLiteral("Settings"), QStringLiteral("115200,N,8,1"));
        frmTerminal& w = f.openOn(f.file(QStringLiteral("pc")));
        QVERIFY(w.mnuReadAmiga->isEnabled());
        const QString target = f.file(QStringLiteral("read.adf"));
        f.prompts.choices.push_back(0); // DF0:
        f.prompts.files.push_back({false, target});
        w.mnuReadAmiga->trigger();
        QVERIFY(finishTransfers(w, 830000));
        QVERIFY2(f.prompts.unexpected == 0 && f.prompts.messageTexts().isEmpty(),
                 qPrintable(f.prompts.messageTexts().join(u'|') + f.terminal()));
        QCOMPARE(readWholeFile(target), image);
        const frmTrackMap& map = *w.transfers().trackMapWindow();
        QVERIFY2(map.lblSummary->text().startsWith(QStringLiteral("160 of 160 tracks done")),
                 qPrintable(map.lblSummary->text()));
        QVERIFY2(
            f.terminal().contains(QStringLiteral("READING DISK DF0: OF THE AMIGA INTO '") + target),
            qPrintable(f.terminal()));
        QVERIFY(f.terminal().contains(QStringLiteral("CRC32: ") + zlibCrc(image)));
        QVERIFY(f.terminal().contains(QStringLiteral("volume \"Emulated\"")));
    }

    // A noisy line: the loader refuses the spoiled companion and takes it again, a
    // spoiled track is sent again; the image is still exact.
    void readDiskOverASpoilingLine() {
        TransferFixture f;
        f.watchdog.start(840000);
        const QByteArray image = floppyImage();
        const QString floppy = f.source(QStringLiteral("df0.adf"), image);
        SpoilingRelay line;
        EmulatedAmiga amiga(f.dir, floppy, line.amiga.slavePath());
        QVERIFY(amiga.ok);
        f.set(QStringLiteral("Settings"), QStringLiteral("115200,N,8,1"));
        frmTerminal& w = f.openOn(line.pc.slavePath());
        const QString target = f.file(QStringLiteral("read.adf"));
        f.prompts.choices.push_back(0);
        f.prompts.files.push_back({false, target});
        w.mnuReadAmiga->trigger();
        QVERIFY(finishTransfers(w, 830000));
        QCOMPARE(line.spoiled, 2);
        QVERIFY2(f.prompts.unexpected == 0 && f.prompts.messageTexts().isEmpty(),
                 qPrintable(f.prompts.messageTexts().join(u'|') + f.terminal()));
        QCOMPARE(readWholeFile(target), image);
    }

    // Write Disk names the disk in the drive before it writes; afterwards the floppy
    // image holds the image sent, byte for byte.
    void writeDisk() {
        TransferFixture f;
        f.watchdog.start(840000);
        const QByteArray before = floppyImage();
        QByteArray image = testImage(901120, 77);
        const QString floppy = f.source(QStringLiteral("df0.adf"), before);
        const QString source = f.source(QStringLiteral("sent.adf"), image);
        EmulatedAmiga amiga(f.dir, floppy);
        QVERIFY(amiga.ok);
        f.set(QStringLiteral("Settings"), QStringLiteral("115200,N,8,1"));
        frmTerminal& w = f.openOn(f.file(QStringLiteral("pc")));
        f.prompts.files.push_back({false, source});
        f.prompts.choices.push_back(0); // DF0:
        f.prompts.answers.push_back(MsgResult::Yes);
        w.mnuWriteAmiga->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(w.transfers().running(), 10000);
        QVERIFY(finishTransfers(w, 830000));
        QVERIFY2(f.prompts.unexpected == 0, qPrintable(f.terminal()));
        const QStringList said = f.prompts.messageTexts();
        QCOMPARE(said.size(), 1); // the question, naming the disk
        QVERIFY2(said[0].contains(QStringLiteral("DF0: (\"Emulated\")")), qPrintable(said[0]));
        QVERIFY2(f.terminal().contains(QStringLiteral("160 of 160 tracks written and checked")),
                 qPrintable(f.terminal()));
        amiga.stop();
        QCOMPARE(readWholeFile(floppy), image);
    }
};

QTEST_MAIN(TestAmiga)
#include "tst_amiga.moc"
