/*
 * Tests that start-up reads the settings store into port settings and program options, falls back
 * to defaults, and stops with a single warning when a stored value is refused. Most cases build a
 * WindowFixture, seed keys with set, call start, and then inspect the fixture's comm object, its
 * state and the prompts it recorded. Other cases run the built program as a child process to check
 * the command line, a missing display and a quit signal that arrives while a start-up message is
 * open. The round-trip cases write every setting with writeAll and read the same file back through
 * a second SettingsStore.
 */
#include "WindowFixture.h"
#include "settings/StoredSettings.h"
#include "transfer/Transfers.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Reading the settings store at start-up: conversions, defaults and the checks that
// end start-up.
class TestStartup : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives raw key=value pairs, whether start-up completes without any prompt, a
    // fragment that the single warning must contain, and the port values expected afterwards. In
    // failing rows, values applied before the refused one stay applied.
    void keys_data() {
        QTest::addColumn<QStringList>("stored"); // key=value pairs
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QString>("messagePart");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("flow");

        // With no keys at all, the defaults 9600,n,8,1, port 1 and flow 0 hold, and start-up
        // completes.
        QTest::newRow("empty store") << QStringList{} << true << ""
                                     << "9600,n,8,1" << 1 << 0;
        QTest::newRow("valid port keys")
            << QStringList{"Settings=19200,n,8,1", "CommPort=3", "Handshaking=2"} << true << ""
            << "19200,n,8,1" << 3 << 2;
        // The parity letter is kept in lower case, so a stored E reads back as e.
        QTest::newRow("upper-case parity") << QStringList{"Settings=2400,E,7,1"} << true << ""
                                           << "2400,e,7,1" << 1 << 0;
        // An empty value counts as absent, not as refused, so the defaults stay and no warning
        // comes.
        QTest::newRow("empty values")
            << QStringList{"Settings=", "CommPort=", "Handshaking="} << true << ""
            << "9600,n,8,1" << 1 << 0;
        // The refused Settings value stops reading before CommPort=3 is applied, so the port stays
        // 1.
        QTest::newRow("refused settings")
            << QStringList{"Settings=9600,n,4,1", "CommPort=3"} << false << "4 data bits"
            << "9600,n,8,1" << 1 << 0;
        QTest::newRow("unconvertible settings")
            << QStringList{"Settings=fast"} << false << "Invalid port settings"
            << "9600,n,8,1" << 1 << 0;
        // Handshaking=1 is applied (flow 1) before port 17 is refused, so the refusal surfaces
        // only after handshaking was read.
        QTest::newRow("refused port reported after handshaking")
            << QStringList{"CommPort=17", "Handshaking=1"} << false << "Invalid port number"
            << "9600,n,8,1" << 1 << 1;
        QTest::newRow("unconvertible port reported after handshaking")
            << QStringList{"CommPort=abc", "Handshaking=0"} << false << "CommPort"
            << "9600,n,8,1" << 1 << 0;
        // With no Handshaking key present, a refused port leaves port 1 in place and does not stop
        // start-up.
        QTest::newRow("refused port without handshaking goes unreported")
            << QStringList{"CommPort=40000"} << true << ""
            << "9600,n,8,1" << 1 << 0;
        QTest::newRow("refused handshaking")
            << QStringList{"Handshaking=7"} << false << "Invalid flow control"
            << "9600,n,8,1" << 1 << 0;
        QTest::newRow("unconvertible handshaking")
            << QStringList{"Handshaking=rts"} << false << "Handshaking"
            << "9600,n,8,1" << 1 << 0;
        // 99999999999 does not fit in 32 bits, so it fails conversion; the message names the key
        // instead of saying the flow control is invalid.
        QTest::newRow("handshaking beyond 32 bits")
            << QStringList{"Handshaking=99999999999"} << false << "Handshaking"
            << "9600,n,8,1" << 1 << 0;
    }
    // A failing row must leave the window half started, which shows that the remaining start-up
    // steps never ran.
    void keys() {
        QFETCH(QStringList, stored);
        QFETCH(bool, completes);
        QFETCH(QString, messagePart);
        QFETCH(QString, settings);
        QFETCH(int, port);
        QFETCH(int, flow);
        WindowFixture f;
        // section(0,0) takes the text before the first '=' and section(1) takes everything after
        // it, so a value that itself contains '=' stays whole.
        for (const QString& kv : stored)
            f.set(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        frmTerminal& w = f.start();
        QCOMPARE(f.comm->Settings(), settings);
        QCOMPARE(f.comm->CommPort(), port);
        QCOMPARE(f.comm->Handshaking(), flow);
        // On success there is no prompt, the file combo holds 4 entries and the title carries a
        // version. On failure there is exactly one warning-icon message, the combo stays empty,
        // the title stays bare and the CRC table is not built.
        if (completes) {
            QCOMPARE(f.prompts.asked.size(), 0);
            QCOMPARE(w.Filecombo->count(), 4);
            QVERIFY(w.windowTitle().startsWith(QStringLiteral("Trackferry  V")));
        } else {
            QCOMPARE(f.prompts.asked.size(), 1);
            const MessageRequest& m = f.prompts.asked.first().request;
            QVERIFY2(m.text.contains(messagePart), qPrintable(m.text));
            QCOMPARE(m.icon, MsgIcon::Warning);
            // The remaining steps are not done.
            QCOMPARE(w.Filecombo->count(), 0);
            QCOMPARE(w.windowTitle(), QStringLiteral("Trackferry"));
            QVERIFY(!w.transfers().crc().built());
        }
    }

    // Echo accepts "True" and "-1" as on and reads "maybe" as off. A Language of "100" reads as
    // German, and any other number reads as English. A Design name is kept even when no design has
    // that name.
    void options_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("design");
        const Language en = Language::English;
        QTest::newRow("empty") << QStringList{} << false << en << "";
        QTest::newRow("valid") << QStringList{"Echo=True", "Language=100", "Design=WB13"} << true
                               << Language::German << "WB13";
        QTest::newRow("unconvertible")
            << QStringList{"Echo=maybe", "Language=de"} << false << en << "";
        QTest::newRow("numeric echo") << QStringList{"Echo=-1"} << true << en << "";
        QTest::newRow("unknown language reads English")
            << QStringList{"Language=50"} << false << en << "";
        QTest::newRow("unknown design kept")
            << QStringList{"Design=Amber"} << false << en << "Amber";
    }
    // Calls readProgramOptions directly on the store without start. AutoOpen is expected false in
    // every row because no row stores it.
    void options() {
        QFETCH(QStringList, stored);
        QFETCH(bool, echo);
        QFETCH(Language, language);
        QFETCH(QString, design);
        WindowFixture f;
        for (const QString& kv : stored)
            f.set(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        storedsettings::readProgramOptions(*f.store, f.state);
        QCOMPARE(f.state.EchoOn, echo);
        QCOMPARE(f.state.AutoOpen, false);
        QCOMPARE(f.state.LanguageOffset, language);
        QCOMPARE(f.state.DesignName, design);
    }

    // The expected text equals the written line exactly, commas included, so the store must hand
    // the value back as the single string that was written.
    void handEditedListValue() {
        // Written by hand without quotes, the value comes back from the ini reader as
        // a list; it must still read as one text.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Properties]\nSettings=19200,n,8,1\n");
        file.close();
        SettingsStore store(path);
        QCOMPARE(store.value(keys::kProperties, keys::kSettings), QStringLiteral("19200,n,8,1"));
    }

    // A default-constructed store puts its file under XDG_CONFIG_HOME, so the variable is pointed
    // at a temporary folder. It is restored before the file is inspected.
    void userSettingsFile() {
        QTemporaryDir home;
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        {
            // The inner block ends the store before the environment is restored and the file is
            // read.
            SettingsStore store;
            QVERIFY(store.setValue(keys::kProperties, keys::kEcho, QStringLiteral("True")));
        }
        qputenv("XDG_CONFIG_HOME", old);
        QFile file(home.filePath(QStringLiteral("Trackferry/Trackferry.conf")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("[Properties]") && text.contains("Echo=True"), text.constData());
    }

    // A settings "file" that is not a regular file is not read (a FIFO would hang the
    // start before any window shows), nor one far too large for settings: defaults, and
    // a message that says why.
    void settingsFileThatIsNotARegularFile_data() {
        // kind chooses what is created at the settings path; why is the fragment the start-up
        // message must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        // 150,000,000 bytes is far above the 1024 KB limit that the message names.
        QTest::newRow("150 MB file") << "huge"
                                     << "is larger than 1024 KB";
    }
    void settingsFileThatIsNotARegularFile() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        WindowFixture f;
        const QString path = f.dir.filePath(QStringLiteral("odd.conf"));
        // 150 * 1000 * 1000 = 150,000,000 bytes. After start-up the file's size is compared with
        // this value to show it was not rewritten.
        const qint64 hugeSize = 150 * 1000 * 1000;
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"huge") {
            // resize extends the file past its one line without writing the rest, so the file
            // takes little real disk space.
            QFile huge(path); // sparse: a line of settings, then nothing
            QVERIFY(huge.open(QIODevice::WriteOnly));
            huge.write("[Properties]\nEcho=True\n");
            QVERIFY(huge.resize(hugeSize));
        } else {
            QVERIFY(QDir().mkdir(path));
        }
        // If reading hung, a writer that opens and closes the FIFO would end the wait;
        // the test then fails instead of hanging.
        std::atomic<bool> constructed = false;
        // The thread polls up to 50 times at 100 ms, about 5 s, and stops early once constructed
        // is set. Only when construction is still stuck on a FIFO does it open the FIFO for
        // writing and close it again, which releases a reader blocked in open.
        std::thread rescue([&] {
            for (int i = 0; i < 50 && !constructed; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!constructed && kind == u"fifo") {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        // Construction must finish within 4000 ms, less than the rescue thread's 5 s. A read that
        // hung and was then released still fails the check below.
        QElapsedTimer timer;
        timer.start();
        // The SettingsStore constructor reads the file; this is the call that must not block.
        f.store = std::make_unique<SettingsStore>(path);
        constructed = true;
        // The thread is joined before any check can return early, because its lambda captures
        // locals by reference.
        rescue.join();
        QVERIFY2(timer.elapsed() < 4000, "reading the settings waited for a writer");
        // The load problem names the offending path, and start then reports it as the only prompt.
        QVERIFY(f.store->loadProblem().contains(path));
        frmTerminal& w = f.start();
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY2(f.prompts.asked.first().request.text.contains(why),
                 qPrintable(f.prompts.asked.first().request.text));
        QCOMPARE(f.comm->Settings(), QStringLiteral("9600,n,8,1"));
        QVERIFY(!f.state.EchoOn);
        QCOMPARE(w.Filecombo->count(), 4); // start-up went on with the defaults
        // Saving must fail and must put nothing in place of the odd file: a folder stays a folder,
        // and the sparse file keeps its 150,000,000 bytes.
        QVERIFY(!f.store->save());
        QFileInfo info(path);
        QCOMPARE(info.isDir(), kind == u"folder"); // nothing put in its place
        if (kind == u"huge")
            QCOMPARE(info.size(), hugeSize);
    }

    // A huge stored value is quoted in part, so the message stays short and quick.
    void hugeValueIsQuotedInPart_data() {
        // Each row puts the huge value into one of the three keys that start-up can refuse.
        QTest::addColumn<QString>("key");
        QTest::newRow("Settings") << "Settings";
        QTest::newRow("CommPort") << "CommPort";
        QTest::newRow("Handshaking") << "Handshaking";
    }
    void hugeValueIsQuotedInPart() {
        QFETCH(QString, key);
        WindowFixture f;
        // 1 << 20 = 1,048,576 sevens followed by an 'x', which no key can convert. For CommPort,
        // Handshaking=0 is stored too, because a refused port is only reported when a Handshaking
        // key exists.
        f.set(key, QString(1 << 20, u'7') + u'x');
        if (key == u"CommPort")
            f.set("Handshaking", "0");
        f.start();
        QCOMPARE(f.prompts.asked.size(), 1);
        const QString text = f.prompts.asked.first().request.text;
        // The message must stay under 300 characters and contain U+2026, the ellipsis that marks
        // where the quoted value was cut.
        QVERIFY2(text.size() < 300, qPrintable(text.left(300)));
        QVERIFY(text.contains(QChar(0x2026)));
    }

    // A quit signal while a start-up message waits for an answer ends the program
    // through its closing procedure, at the first signal.
    void quitSignalDuringAStartUpMessage_data() {
        // "port" makes start-up fail to open the stored port; "try" runs --try with no peer
        // program beside the copy.
        QTest::addColumn<QString>("situation");
        QTest::newRow("port cannot open") << "port";
        QTest::newRow("try-out peer missing") << "try";
    }
    // Runs the real program as a child with an offscreen platform and checks that one SIGTERM ends
    // it cleanly while a start-up message waits.
    void quitSignalDuringAStartUpMessage() {
        QFETCH(QString, situation);
        QTemporaryDir home;
        QString program = QStringLiteral(TRACKFERRY_PATH);
        QStringList arguments;
        // The binary is copied alone into the temporary home, so --try finds nothing beside it;
        // this case is expected to exit with code 1.
        if (situation == u"try") {
            // A copy of the program with no peer beside it.
            const QString copy = home.filePath(QStringLiteral("trackferry"));
            QVERIFY(QFile::copy(program, copy));
            program = copy;
            arguments << QStringLiteral("--try");
        } else {
            // An ordinary empty file is stored as Com1 in the Ports group, with auto-open set.
            // Start-up tries to open it and shows a message. The path matches the file the child
            // reads, because its XDG_CONFIG_HOME points at home.
            const QString notAPort = home.filePath(QStringLiteral("not-a-port"));
            // open creates the empty file; the temporary QFile closes it at the end of the
            // statement.
            QFile(notAPort).open(QIODevice::WriteOnly);
            SettingsStore store(home.filePath(QStringLiteral("Trackferry/Trackferry.conf")));
            store.set(keys::kProperties, keys::kAuto, QStringLiteral("True"));
            store.set(QStringLiteral("Ports"), QStringLiteral("Com1"), notAPort);
            QVERIFY(store.save());
        }
        QProcess p;
        // Config and TMPDIR both point at home, so anything the program leaves behind can be
        // counted there. Qt's runtime folder is kept separate, and the offscreen platform removes
        // the need for a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("TMPDIR"), home.path());
        QTemporaryDir runtime; // Qt's own, kept apart from what the program leaves
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        QVERIFY(p.waitForStarted());
        // The message waits for an answer.
        QVERIFY2(!p.waitForFinished(2000),
                 qPrintable(QStringLiteral("ended with %1: ").arg(p.exitCode()) +
                            QString::fromLocal8Bit(p.readAllStandardError())));
        ::kill(pid_t(p.processId()), SIGTERM);
        // Waits up to 15 s after the single SIGTERM. If the child is still running, it is killed
        // so it cannot outlive the test, and then the test fails.
        const bool ended = p.waitForFinished(15000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(ended, "the first quit signal was lost");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // A normal exit is required: code 1 for the try-out case and 0 when the port could not
        // open.
        QCOMPARE(p.exitCode(), situation == u"try" ? 1 : 0);
        // Nothing of the program is left in the temporary folder.
        QStringList left = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The entries the test made itself are removed: the copied binary, the empty file and the
        // config folder. Any name still listed was left by the program.
        left.removeAll(QStringLiteral("trackferry"));
        left.removeAll(QStringLiteral("not-a-port"));
        left.removeAll(QStringLiteral("Trackferry"));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    // --help and --version answer without a display, wholly in the desktop's language;
    // an option not understood is said so.
    void commandLine_data() {
        // Each row gives the option, the LANG value, the expected exit code, and texts that must
        // and must not appear in the merged output.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        // The "C" locale gives English. The German rows list English words under notShown, so no
        // English text may remain anywhere in the help.
        QTest::newRow("--help, English")
            << "--help"
            << "C" << 0 << QStringList{"Usage: trackferry [options]", "--try", "Show this help."}
            << QStringList{"Aufruf"};
        QTest::newRow("--help, German")
            << "--help"
            << "de_DE.UTF-8" << 0
            << QStringList{"Aufruf: trackferry [Optionen]", "Optionen:", "Diese Hilfe anzeigen."}
            << QStringList{"Usage", "Displays", "Options:"};
        QTest::newRow("-h, German")
            << "-h"
            << "de_DE.UTF-8" << 0 << QStringList{"Aufruf: trackferry"} << QStringList{"Usage"};
        QTest::newRow("--version")
            << "--version"
            << "C" << 0 << QStringList{"Trackferry V", "Help: "} << QStringList{};
        // In German, --version names the German help file instead of printing "Help: ".
        QTest::newRow("--version, German")
            << "--version"
            << "de_DE.UTF-8" << 0 << QStringList{"Hilfe: ", "ferrydisk_de.chm"}
            << QStringList{"Help: "};
        // An unknown option ends with exit code 2, the option named, and the usage text.
        QTest::newRow("unknown option")
            << "--frobnicate"
            << "C" << 2 << QStringList{"Unknown option: --frobnicate", "Usage:"} << QStringList{};
        // Without a display: said before Qt could abort, unknown options first.
        QTest::newRow("unknown option, no display")
            << "--bogus"
            << "C" << 2 << QStringList{"Unknown option: --bogus", "Usage:"}
            << QStringList{"Reinstalling"};
        // With no option and no display, the program ends with code 1 and names DISPLAY. The
        // absence of "Reinstalling" shows it spoke before Qt's own platform failure message.
        QTest::newRow("no display")
            << ""
            << "C" << 1 << QStringList{"needs a display", "DISPLAY"} << QStringList{"Reinstalling"};
        QTest::newRow("no display, German")
            << "--try"
            << "de_DE.UTF-8" << 1 << QStringList{"braucht eine Anzeige"}
            << QStringList{"Reinstalling"};
    }
    void commandLine() {
        QFETCH(QString, option);
        QFETCH(QString, lang);
        QFETCH(int, exitCode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Display and locale overrides are removed, so only LANG chooses the language and no
        // display can be found.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), lang);
        QTemporaryDir home;
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        p.setProcessEnvironment(env);
        // Standard output and standard error are merged so that both are searched in one string.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The window system's own options are no unknown ones.
        QStringList arguments;
        if (!option.isEmpty())
            arguments << option;
        // With -platform offscreen added, a platform is available. The row then shows that
        // --frobnicate is still reported as unknown while -platform itself is not.
        if (option == u"--frobnicate")
            arguments << QStringLiteral("-platform") << QStringLiteral("offscreen");
        p.start(QStringLiteral(TRACKFERRY_PATH), arguments);
        // Every row must end by itself within 20 s, since no prompt can be answered.
        QVERIFY(p.waitForFinished(20000));
        const QString out = QString::fromUtf8(p.readAll());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == exitCode, qPrintable(out));
        for (const QString& text : shown)
            QVERIFY2(out.contains(text), qPrintable(out));
        for (const QString& text : notShown)
            QVERIFY2(!out.contains(text), qPrintable(out));
    }

    // Values are set through the comm setters and the state, written with writeAll, and read back
    // by a second store on the same file. The expected text shows parity N written as n, German
    // written as 100, and the unset AutoOpen written as False.
    void writeAllKeysRoundTrip() {
        WindowFixture f;
        QVERIFY(f.comm->setSettings(QStringLiteral("19200,N,8,1")));
        QVERIFY(f.comm->setCommPort(2));
        QVERIFY(f.comm->setHandshaking(2));
        f.state.EchoOn = true;
        f.state.LanguageOffset = Language::German;
        f.state.DesignName = QStringLiteral("WB20");
        storedsettings::writeAll(*f.store, *f.comm, f.state);
        const std::pair<QString, QString> expected[] = {
            {keys::kSettings, "19200,n,8,1"}, {keys::kCommPort, "2"},
            {keys::kHandshaking, "2"},        {keys::kEcho, "True"},
            {keys::kAuto, "False"},           {keys::kLanguage, "100"},
            {keys::kDesign, "WB20"}};
        SettingsStore reread(f.store->fileName());
        for (const auto& [key, value] : expected)
            QCOMPARE(reread.value(keys::kProperties, key), value);
    }

    // The table's defaults are what a fresh program holds, and what it writes reads back
    // into the same values.
    void tableDefaultsAndRoundTrip() {
        // A fresh fixture's values, once written, must equal each table entry's defaultText, key
        // by key.
        WindowFixture fresh;
        storedsettings::writeAll(*fresh.store, *fresh.comm, fresh.state);
        SettingsStore written(fresh.store->fileName());
        for (const storedsettings::Setting& s : storedsettings::settings())
            QCOMPARE(written.value(s.group, s.key), s.defaultText);

        // Non-default values are written by f and read into a third fixture, back.
        // applyPortSettings and readProgramOptions must restore the same values.
        WindowFixture f;
        QVERIFY(f.comm->setSettings(QStringLiteral("57600,e,7,2")));
        QVERIFY(f.comm->setCommPort(3));
        f.state.AutoOpen = true;
        f.state.LanguageOffset = Language::German;
        f.state.DesignName = QStringLiteral("STD");
        storedsettings::writeAll(*f.store, *f.comm, f.state);
        WindowFixture back;
        const SettingsStore reread(f.store->fileName());
        // applyPortSettings returns a result whose ok field must be true for this file.
        QVERIFY(storedsettings::applyPortSettings(reread, *back.comm).ok);
        storedsettings::readProgramOptions(reread, back.state);
        QCOMPARE(back.comm->Settings(), f.comm->Settings());
        // CommPort returns a qint16, so the expected value is cast to match QCOMPARE's types.
        QCOMPARE(back.comm->CommPort(), qint16(3));
        QCOMPARE(back.state.AutoOpen, true);
        QCOMPARE(back.state.LanguageOffset, Language::German);
        QCOMPARE(back.state.DesignName, QStringLiteral("STD"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
