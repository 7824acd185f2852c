// Trying the program without an Amiga: the try-out's peer on a fresh pseudo-terminal,
// the settings of its own, and a disk image each way through the real main window.
#include "Doubles.h"
#include "Peer.h"
#include "app/Program.h"
#include "app/TryOut.h"
#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"
#include "text/TextTable.h"
#include "transfer/Transfers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// The program as main() puts it together for --try, on the try-out's settings file.
struct TryProgram {
    explicit TryProgram(const TryOut& tryOut)
        : store(tryOut.settingsFile()), program(store, prompts, clock, [] {}),
          window(&program.window()), comm(program.comm()), state(program.state()) {}
    QString terminal() const { return window->txtTerm->model().text(); }

    SettingsStore store;
    ScriptedPrompts prompts;
    FakeClock clock;
    Program program;
    frmTerminal* window;
    MSComm& comm;
    ProgramState& state;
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
        QTest::addColumn<qint32>("language");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("received");
        QTest::newRow("English") << TextTable::kEnglish
                                 << QStringLiteral("Trackferry try-out peer: I stand in")
                                 << QStringLiteral("Received 901120 bytes, CRC32: ");
        QTest::newRow("German") << TextTable::kGerman
                                << QStringLiteral("Trackferry-Probegegenstelle: Ich vertrete")
                                << QStringLiteral("901120 Bytes empfangen, CRC32: ");
    }

    void sendToThePeer() {
        QFETCH(qint32, language);
        QFETCH(QString, greeting);
        QFETCH(QString, received);
        QTemporaryDir files;
        QString settingsFolder;
        {
            TryOut tryOut(QStringLiteral(FERRYPEER_PATH), language);
            QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
            QVERIFY(tryOut.linePath().startsWith(QStringLiteral("/dev/pts/")));
            settingsFolder = QFileInfo(tryOut.settingsFile()).absolutePath();

            TryProgram p(tryOut);
            // The port opened at start on the try-out's line, and the peer greets.
            QVERIFY(p.comm.PortOpen());
            QCOMPARE(p.comm.CommPort(), 1);
            QCOMPARE(p.state.LanguageOffset, language);
            QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(greeting), 10000);

            const QByteArray image = testImage(901120, 13);
            const QString crc = zlibCrc(image);
            send(p, files, image);
            QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(received + crc + u'.'), 20000);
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
        // The receive started, "s" typed in the terminal: the peer sends back the
        // image it got.
        QTemporaryDir files;
        TryOut tryOut(QStringLiteral(FERRYPEER_PATH), TextTable::kEnglish);
        QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
        TryProgram p(tryOut);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(QStringLiteral("these keys again")), 10000);
        const QByteArray image = testImage(901120, 21);
        const QString crc = zlibCrc(image);
        send(p, files, image);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(u' ' + crc + u'.'), 20000);

        const QString target = files.filePath(QStringLiteral("back.adf"));
        receive(p, target);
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
        TryOut tryOut(QStringLiteral(FERRYPEER_PATH), TextTable::kEnglish);
        QVERIFY2(tryOut.start(), qPrintable(tryOut.error()));
        TryProgram p(tryOut);
        QTRY_VERIFY_WITH_TIMEOUT(p.terminal().contains(QStringLiteral("these keys again")), 10000);
        const QString target = files.filePath(QStringLiteral("standin.adf"));
        receive(p, target);
        const QByteArray got = readWholeFile(target);
        QCOMPARE(got.size(), 901120);
        QVERIFY2(p.terminal().contains(
                     QStringLiteral("Disk: DOS0 (OFS), bootable, volume \"Trackferry Try-Out\"")),
                 qPrintable(p.terminal()));
        QTRY_VERIFY_WITH_TIMEOUT(
            p.terminal().contains(QStringLiteral("Sent 901120 bytes, CRC32: ") + zlibCrc(got)),
            10000);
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
        TryOut tryOut(peer, TextTable::kEnglish);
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
        p.window->transfers().SendWholeFile();
    }
    // Receives into target, typing "s" once the receive waits, as the peer asks.
    static void receive(TryProgram& p, const QString& target) {
        p.prompts.files.push_back({false, target});
        p.prompts.answers.push_back(MsgResult::No); // receive another file?
        QTimer::singleShot(300, p.window, [&p] { emit p.window->txtTerm->keyTyped(QChar(u's')); });
        p.window->transfers().ReceiveFile();
    }

    QTemporaryDir m_home;
};

QTEST_MAIN(TestTryOut)
#include "tst_tryout.moc"
