// Trying the program without an Amiga: the try-out's peer on a fresh pseudo-terminal,
// the settings of its own, and a disk image each way through the real main window.
#include "Doubles.h"
#include "Peer.h"
#include "WindowFixture.h"
#include "app/Program.h"
#include "app/TryOut.h"
#include "app/TryOutScreen.h"
#include "common/ProgramState.h"
#include "disk/AdfVolume.h"
#include "serial/MSComm.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"
#include "text/TextTable.h"
#include "text/Texts.h"
#include "transfer/Transfers.h"
#include "transfer/frmCancelSend.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QtTest>
#include <memory>

namespace {
// The program as main() puts it together for --try, on the try-out's settings file.
struct TryProgram {
    explicit TryProgram(TryOut& tryOut, Language language = Language::English)
        : store(tryOut.settingsFile()), program(store, prompts, clock, [] {}),
          window(&program.window()), comm(program.comm()), state(program.state()),
          screen(tryOut.peer(), language, window) {
        window->show();
        screen.showBeside(window);
    }
    QString terminal() const { return window->txtTerm->model().text(); }
    QString amigaSaid() const { return screen.said->toPlainText(); }

    SettingsStore store;
    ScriptedPrompts prompts;
    FakeClock clock;
    Program program;
    frmTerminal* window;
    MSComm& comm;
    ProgramState& state;
    TryOutScreen screen;
};
} // namespace

class TestTryOut : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // The user's own settings live here: the try-out must leave them alone.
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
    }

    void sendToThePeer_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("received");
        QTest::newRow("English") << Language::English
                                 << QStringLiteral("Trackferry try-out peer: I stand in")
                                 << QStringLiteral("Received 901120 bytes, CRC32: ");
        QTest::newRow("German") << Language::German
                                << QStringLiteral("Trackferry-Probegegenstelle: Ich vertrete")
                                << QStringLiteral("901120 Bytes empfangen, CRC32: ");
    }

    void sendToThePeer() {
        QFETCH(Language, language);
        QFETCH(QString, greeting);
        QFETCH(QString, received);
        QTemporaryDir files;
        QString settingsFolder;
        {
            TryOut tryOut(QStringLiteral(FERRYPEER_PATH), language);
            QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
            QVERIFY(tryOut.linePath().startsWith(QStringLiteral("/dev/pts/")));
            settingsFolder = QFileInfo(tryOut.settingsFile()).absolutePath();

            TryProgram p(tryOut, language);
            // The port opened at start on the try-out's line, and the peer greets, in the
            // terminal and on the Amiga's stand-in screen, a window of its own.
            QVERIFY(p.comm.PortOpen());
            QCOMPARE(p.comm.CommPort(), 1);
            QCOMPARE(p.state.LanguageOffset, language);
            QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(greeting), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(p.amigaSaid().contains(greeting), 10000);
            QCOMPARE(p.screen.windowTitle(), texts::get(T::TryScreenTitle, language));
            QVERIFY(p.screen.isVisible());

            const QByteArray image = testImage(901120, 13);
            const QString crc = zlibCrc(image);
            send(p, files, image);
            QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(received + crc + u'.'), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(p.amigaSaid().contains(received + crc + u'.'), 10000);
            {
                QFileDialog dialog; // keeps its history where Qt keeps its state
                dialog.setDirectory(files.path());
            }
            QVERIFY(
                p.terminal().contains(QStringLiteral("CRC32: ") + crc + QStringLiteral("\r\n")));
            QCOMPARE(p.prompts.unexpected, 0);
        }
        // The try-out's settings went with it; the user's were never written, nor Qt's
        // file dialog history.
        QVERIFY(!QFileInfo::exists(settingsFolder));
        QVERIFY(QDir(m_home.path()).isEmpty());
    }

    void imageComesBack() {
        // The receive started, "Send disk" pressed: the peer sends back the image it got.
        QTemporaryDir files;
        TryOut tryOut(QStringLiteral(FERRYPEER_PATH), Language::English);
        QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
        TryProgram p(tryOut);
        // The peer's words are all in, on its screen and in the terminal, before the
        // receive begins: words still on the line would go into the file.
        QTRY_VERIFY_WITH_TIMEOUT(p.amigaSaid().contains(QStringLiteral("Send disk")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(QStringLiteral("in the Amiga window.")),
                                 10000);
        const QByteArray image = testImage(901120, 21);
        const QString crc = zlibCrc(image);
        send(p, files, image);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(u' ' + crc + u'.'), 20000);

        const QString target = files.filePath(QStringLiteral("back.adf"));
        QVERIFY(receive(p, target));
        QCOMPARE(readWholeFile(target), image);
        QCOMPARE(p.prompts.unexpected, 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            p.terminal().contains(QStringLiteral("Sent 901120 bytes, CRC32: ") + crc), 10000);
        QCOMPARE(p.terminal().count(QStringLiteral("CRC32: ") + crc + QStringLiteral("\r\n")), 2);
    }

    void standInImageIsADosDisk() {
        // With nothing received yet, the peer sends a disk of its own that the program
        // names as a bootable DOS disk.
        QTemporaryDir files;
        TryOut tryOut(QStringLiteral(FERRYPEER_PATH), Language::English);
        QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
        TryProgram p(tryOut);
        // The peer's words are all in, on its screen and in the terminal, before the
        // receive begins: words still on the line would go into the file.
        QTRY_VERIFY_WITH_TIMEOUT(p.amigaSaid().contains(QStringLiteral("Send disk")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(QStringLiteral("in the Amiga window.")),
                                 10000);
        const QString target = files.filePath(QStringLiteral("standin.adf"));
        QVERIFY(receive(p, target));
        const QByteArray got = readWholeFile(target);
        QCOMPARE(got.size(), 901120);
        QVERIFY2(p.terminal().contains(
                     QStringLiteral("Disk: DOS0 (OFS), bootable, volume \"Trackferry Try-Out\", 1 "
                                    "file in 0 folders, 4 of 1758 blocks used, no damage found")),
                 qPrintable(p.terminal()));
        QTRY_VERIFY_WITH_TIMEOUT(
            p.terminal().contains(QStringLiteral("Sent 901120 bytes, CRC32: ") + zlibCrc(got)),
            10000);
        // An Amiga filesystem reader of its own sees a sane disk: the volume, its one
        // file, no complaint about the bitmap (its only remark is on the boot block's
        // checksum).
        QProcess unadf;
        unadf.setProcessChannelMode(QProcess::MergedChannels);
        unadf.start(QStringLiteral("unadf"), {QStringLiteral("-l"), target});
        QVERIFY2(unadf.waitForFinished(10000), "unadf is missing (Debian package unadf)");
        const QString listing = QString::fromLocal8Bit(unadf.readAll());
        QCOMPARE(unadf.exitCode(), 0);
        QVERIFY2(listing.contains(QStringLiteral("\"Trackferry Try-Out\"")), qPrintable(listing));
        QVERIFY2(listing.contains(QStringLiteral("ReadMe")), qPrintable(listing));
        QVERIFY2(!listing.contains(QStringLiteral("itmap"), Qt::CaseInsensitive),
                 qPrintable(listing));
        for (const QString& line : listing.split(u'\n')) {
            if (line.contains(QStringLiteral("Warning")))
                QVERIFY2(line.contains(QStringLiteral("adfReadBootBlock")), qPrintable(line));
        }
    }

    // An "r" typed by chance sets the peer waiting for a disk; the Amiga window's button
    // still makes it send one at once.
    void sendDiskAfterAStrayR() {
        QTemporaryDir files;
        TryOut tryOut(QStringLiteral(FERRYPEER_PATH), Language::English);
        QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
        TryProgram p(tryOut);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(QStringLiteral("in the Amiga window.")),
                                 10000);
        QTest::keyClick(p.window->txtTerm, Qt::Key_R);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(QStringLiteral("Ready for 901120")), 10000);
        const QString target = files.filePath(QStringLiteral("standin.adf"));
        QVERIFY(receive(p, target));
        QCOMPARE(readWholeFile(target).size(), 901120);
        QVERIFY(p.terminal().contains(QStringLiteral("volume \"Trackferry Try-Out\"")));
    }

    // No key typed in the terminal sends a disk: one typed by chance before a receive
    // waits would pour a disk image into the terminal. The words tell the order instead.
    void keysSendNoDisk() {
        TryOut tryOut(QStringLiteral(FERRYPEER_PATH), Language::English);
        QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
        TryProgram p(tryOut);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(QStringLiteral("in the Amiga window.")),
                                 10000);
        QVERIFY(p.terminal().contains(QStringLiteral("first press Receive")));
        QVERIFY(!p.amigaSaid().contains(QStringLiteral("Keys here")));
        const qsizetype before = p.terminal().size();
        for (const auto key : {Qt::Key_S, Qt::Key_X, Qt::Key_Question})
            QTest::keyClick(p.window->txtTerm, key);
        QTest::qWait(1500);
        QVERIFY2(p.terminal().size() - before < 1000, qPrintable(p.terminal().right(300)));
    }

    // The Amiga window goes beside the main window, never over it, on a 1280-wide screen
    // in both languages (the German main window is wider).
    void amigaWindowBesideTheMainWindow_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("area");
        QTest::newRow("English, 1280") << QRect(0, 0, 880, 600) << QRect(0, 0, 1280, 1024);
        QTest::newRow("German, 1280") << QRect(0, 0, 922, 600) << QRect(0, 0, 1280, 1024);
        QTest::newRow("centred, 1280") << QRect(200, 100, 880, 600) << QRect(0, 0, 1280, 1024);
        QTest::newRow("wide screen") << QRect(0, 0, 880, 600) << QRect(0, 0, 1920, 1080);
        QTest::newRow("no room beside") << QRect(0, 0, 1000, 500) << QRect(0, 0, 1024, 768);
    }
    void amigaWindowBesideTheMainWindow() {
        QFETCH(QRect, main);
        QFETCH(QRect, area);
        const QRect place = TryOutScreen::placeBeside(main, QSize(430, 330), area);
        QVERIFY2(!place.intersects(main), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(place.x())
                                                         .arg(place.y())
                                                         .arg(place.width())
                                                         .arg(place.height())));
        QVERIFY(area.contains(place));
        QVERIFY(place.width() >= 300 && place.width() <= 430);
    }

    // The German try-out's disk holds its ReadMe in German.
    void germanStandInDisk() {
        QTemporaryDir files;
        TryOut tryOut(QStringLiteral(FERRYPEER_PATH), Language::German);
        QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
        TryProgram p(tryOut, Language::German);
        QTRY_VERIFY_WITH_TIMEOUT(p.amigaSaid().contains(QStringLiteral("Diskette senden")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(QStringLiteral("im Amiga-Fenster")), 10000);
        const QString target = files.filePath(QStringLiteral("standin.adf"));
        QVERIFY(receive(p, target));
        const QByteArray got = readWholeFile(target);
        const auto volume = adf::read(got);
        QVERIFY(volume && !volume->damaged());
        QCOMPARE(volume->entries.size(), 1);
        const QString readMe = QString::fromLatin1(adf::fileData(got, *volume, volume->entries[0]));
        QVERIFY2(readMe.contains(QString::fromUtf8("Diskette ansehen")), qPrintable(readMe));
        QVERIFY(readMe.contains(QString::fromUtf8("Prüfung")));
    }

    // The peer tells how it is used (every option, in the user's language), and its
    // version, and refuses what it does not know.
    void peerCommandLine_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("--help") << "--help"
                                << "C" << 0 << "Usage: trackferry-peer";
        QTest::newRow("--help, --delay told") << "--help"
                                              << "en_GB.UTF-8" << 0 << "--delay MS        wait";
        QTest::newRow("--help in German") << "--help"
                                          << "de_DE.UTF-8" << 0 << "Aufruf: trackferry-peer";
        QTest::newRow("--version") << "--version"
                                   << "C" << 0 << "trackferry-peer 1.";
        QTest::newRow("unknown") << "--frobnicate"
                                 << "C" << 2 << "unknown option --frobnicate";
    }
    void peerCommandLine() {
        QFETCH(QString, option);
        QFETCH(QString, lang);
        QFETCH(int, exitCode);
        QFETCH(QString, shown);
        QProcess peer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), lang);
        peer.setProcessEnvironment(env);
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(QStringLiteral(FERRYPEER_PATH), {option});
        QVERIFY(peer.waitForFinished(10000));
        const QString out = QString::fromUtf8(peer.readAll());
        QCOMPARE(peer.exitCode(), exitCode);
        QVERIFY2(out.contains(shown), qPrintable(out));
        if (option == u"--help") {
            for (const char* each : {"--timeout", "--linger", "--delay", "--rate", "--pieces",
                                     "--stop-after", "--extra", "--hang-up-after", "--language"})
                QVERIFY2(out.contains(QLatin1String(each)), each);
        }
    }

    void peerThatCannotRun_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("not executable") << true;
    }

    void peerThatCannotRun() {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString peer = dir.filePath(QStringLiteral("trackferry-peer"));
        if (exists)
            writeWholeFile(peer, "#!/bin/sh\n");
        TryOut tryOut(peer, Language::English);
        QVERIFY(!tryOut.start());
        QVERIFY2(tryOut.error().contains(peer), qPrintable(tryOut.error()));
        QVERIFY(tryOut.error().contains(QStringLiteral("beside the program")));
    }

  private:
    static void send(TryProgram& p, const QTemporaryDir& files, const QByteArray& image) {
        const QString source = files.filePath(QStringLiteral("disk.adf"));
        writeWholeFile(source, image);
        p.prompts.files.push_back({false, source});
        p.prompts.answers.push_back(MsgResult::No); // send another file?
        QVERIFY(press(p.window->Send));
        QVERIFY(finishTransfers(*p.window));
    }
    // Receives into target, pressing the Amiga window's "Send disk" once the receive
    // waits, as its words ask: with a mouse, while the status window takes the
    // activation back from every other window. Returns whether it held the activation.
    static bool receive(TryProgram& p, const QString& target) {
        p.prompts.files.push_back({false, target});
        p.prompts.answers.push_back(MsgResult::No); // receive another file?
        bool statusHeldTheActivation = false;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            frmCancelSend* status = p.window->statusWindow();
            auto statusActive = [status] {
                return status->isVisible() &&
                       QGuiApplication::focusWindow() == status->windowHandle();
            };
            if (!statusActive())
                return;
            press.stop();
            // The click activates the Amiga window, the status window takes it back
            // before the button is let go.
            p.screen.activateWindow();
            QTest::mousePress(p.screen.sendDisk, Qt::LeftButton);
            QTRY_VERIFY(statusActive());
            statusHeldTheActivation = true;
            QTest::mouseRelease(p.screen.sendDisk, Qt::LeftButton);
        });
        press.start(20);
        return ::press(p.window->Receive) && finishTransfers(*p.window) && statusHeldTheActivation;
    }

    QTemporaryDir m_home;
};

QTEST_MAIN(TestTryOut)
#include "tst_tryout.moc"
