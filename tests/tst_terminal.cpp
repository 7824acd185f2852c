/*
 * Tests the terminal side of the main window. It covers how event codes show in the status panel
 * and the terminal, and how received data and typed keys pass through a pseudo-terminal pair. It
 * also covers how the log file is opened, written, refused and closed, and how colour designs
 * apply. Most cases start a WindowFixture, map port 1 to the slave side of a PtyPair, open it with
 * portToggle, then write to or read from the other side. Prompts are answered from queues in
 * f.prompts (files, answers, onMessage), and the recorded requests are checked afterwards.
 */
#include "FileSizeLimit.h"
#include "Pty.h"
#include "SpecialFiles.h"
#include "WindowFixture.h"
#include "serial/CommEvents.h"
#include "settings/Designs.h"
#include "terminal/LogFile.h"
#include "terminal/TerminalView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QToolBar>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {
// A file that cannot be opened yields the marker text, so a missing file never compares equal to
// an empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// The terminal side of the main window: line events, received data, keys, the log
// and the colour designs.
class TestTerminal : public QObject {
    Q_OBJECT
  private slots:
    // Codes 3 to 7 only change the status panel. Codes from 1001 up also append their text and CR
    // LF to the terminal. Only 1006 (overrun) and 1008 (receive overflow) add the "DATA LOST! - "
    // prefix and set DataLost. Code 1005 gets the unknown-event text.
    void events_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<bool>("lost");
        QTest::newRow("cts") << 3 << "Status: Change in CTS Detected"
                             << "" << false;
        QTest::newRow("dsr") << 4 << "Status: Change in DSR Detected"
                             << "" << false;
        QTest::newRow("cd") << 5 << "Status: Change in CD Detected"
                            << "" << false;
        QTest::newRow("ring") << 6 << "Status: The Phone is Ringing"
                              << "" << false;
        QTest::newRow("eof") << 7 << "Status: End of File Detected"
                             << "" << false;
        QTest::newRow("break") << 1001 << "Status: Break Received"
                               << "Break Received\r\n"
                               << false;
        QTest::newRow("cts timeout") << 1002 << "Status: CTS Timeout"
                                     << "CTS Timeout\r\n"
                                     << false;
        QTest::newRow("dsr timeout") << 1003 << "Status: DSR Timeout"
                                     << "DSR Timeout\r\n"
                                     << false;
        QTest::newRow("framing") << 1004 << "Status: Framing Error"
                                 << "Framing Error\r\n"
                                 << false;
        QTest::newRow("overrun") << 1006 << "Status: Overrun Error"
                                 << "DATA LOST! - Overrun Error\r\n"
                                 << true;
        QTest::newRow("cd timeout") << 1007 << "Status: Carrier Detect Timeout"
                                    << "Carrier Detect Timeout\r\n"
                                    << false;
        QTest::newRow("overflow") << 1008 << "Status: Receive Buffer Overflow"
                                  << "DATA LOST! - Receive Buffer Overflow\r\n"
                                  << true;
        QTest::newRow("parity") << 1009 << "Status: Parity Error"
                                << "Parity Error\r\n"
                                << false;
        QTest::newRow("tx full") << 1010 << "Status: Transmit Buffer Full"
                                 << "Transmit Buffer Full\r\n"
                                 << false;
        QTest::newRow("dcb") << 1011 << "Status: Error retrieving DCB"
                             << "Error retrieving DCB\r\n"
                             << false;
        QTest::newRow("unknown") << 1005 << "Status: Unknown error or event"
                                 << "Unknown error or event\r\n"
                                 << false;
    }
    // After the event, the status reset timer is running. Calling its handler directly restores
    // "Status: " and stops the timer without waiting the two seconds.
    void events() {
        QFETCH(int, code);
        QFETCH(QString, panel);
        QFETCH(QString, terminal);
        QFETCH(bool, lost);
        WindowFixture f;
        frmTerminal& w = f.start();
        w.handleCommEvent(code);
        QCOMPARE(w.panel("Status")->text(), panel);
        QCOMPARE(w.txtTerm->model().text(), terminal);
        QCOMPARE(f.state.DataLost, lost);
        QVERIFY(w.tmrStatusReset.isActive());
        w.tmrStatusReset_Timer(); // two seconds later
        QCOMPARE(w.panel("Status")->text(), QStringLiteral("Status: "));
        QVERIFY(!w.tmrStatusReset.isActive());
    }

    // With Language=100 the prefix is German, while the error name itself stays English.
    void germanDataLostNote() {
        WindowFixture f;
        f.set("Language", "100");
        frmTerminal& w = f.start();
        w.handleCommEvent(comm::ErOverrun);
        QCOMPARE(w.txtTerm->model().text(), QStringLiteral("DATENVERLUST! - Overrun Error\r\n"));
    }

    // Setting the CTS line on the fake lines and polling makes the comm object raise a real CTS
    // change event. A line change writes only to the panel, never to the terminal.
    void realLineEventReachesThePanel() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        f.os.lines->cts = true;
        f.comm->pollLineState();
        QCOMPARE(w.panel("Status")->text(), QStringLiteral("Status: Change in CTS Detected"));
        QVERIFY(w.txtTerm->model().text().isEmpty());
    }

    // The data is given with an explicit length of 14, so the embedded NUL reaches the port and
    // must appear in the terminal byte for byte.
    void receivedDataIsShownUnlessReceiveBusy() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        pty.write(QByteArray("hello\r\nworld\0!", 14));
        QTRY_COMPARE(w.txtTerm->model().text(), QString::fromLatin1("hello\r\nworld\0!", 14));

        // While a receive reads the port itself, data stays in the port.
        f.state.ReceiveBusy = true;
        // While ReceiveBusy is set, the 4 bytes stay in the input buffer. The 50 ms wait gives the
        // event loop a chance to show them wrongly, and events 1 and 2 must not take them either.
        pty.write(QByteArray("kept"));
        QTRY_COMPARE(f.comm->InBufferCount(), 4);
        QTest::qWait(50);
        QCOMPARE(w.txtTerm->model().text(), QString::fromLatin1("hello\r\nworld\0!", 14));
        w.handleCommEvent(1);
        w.handleCommEvent(2);
        QCOMPARE(f.comm->InBufferCount(), 4);
        QCOMPARE(w.panel("Status")->text(), QStringLiteral("Status:"));
    }

    // With InputLen above 0 a handler takes a piece at a time: the event comes again
    // while data waits, so everything shows without further arrivals.
    void inputLenShowsEverythingPieceByPiece_data() {
        QTest::addColumn<int>("inputLen");
        QTest::newRow("1") << 1;
        QTest::newRow("5") << 5;
    }
    // With InputLen 5, the 12 bytes arrive in pieces of 5, 5 and 2; with 1 they arrive one at a
    // time. All must show and the buffer must end empty.
    void inputLenShowsEverythingPieceByPiece() {
        QFETCH(int, inputLen);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        QVERIFY(f.comm->setInputLen(inputLen));
        pty.write("abcdefghij\r\n");
        QTRY_COMPARE(w.txtTerm->model().text(), QStringLiteral("abcdefghij\r\n"));
        QCOMPARE(f.comm->InBufferCount(), 0);
    }

    // With the port closed, keys edit the terminal locally: "ax", then Backspace, "b" and Return
    // give "ab\r\n". With the port open, a, 0x08, b and \r are sent. With echo on, the echoed a is
    // removed again by the backspace, leaving "b\r\n".
    void keys_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closed") << false << false << QByteArray() << "ab\r\n";
        QTest::newRow("open, no echo") << true << false
                                       << QByteArray("a\x08"
                                                     "b\r")
                                       << "";
        QTest::newRow("open, echo") << true << true
                                    << QByteArray("a\x08"
                                                  "b\r")
                                    << "b\r\n";
    }
    // The log is opened before typing, so the final check proves that typed keys never reach it.
    void keys() {
        QFETCH(bool, open);
        QFETCH(bool, echo);
        QFETCH(QByteArray, sent);
        QFETCH(QString, shown);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        f.state.EchoOn = echo;
        if (open)
            w.portToggle();
        QString logPath = f.dir.filePath(QStringLiteral("keys.log"));
        f.prompts.files.push_back({false, logPath});
        w.mnuOpenLog_Click();
        QVERIFY(w.logOpen());
        if (open)
            QTest::keyClicks(w.txtTerm, QStringLiteral("a"));
        else
            QTest::keyClicks(w.txtTerm, QStringLiteral("ax"));
        QTest::keyClick(w.txtTerm, Qt::Key_Backspace);
        QTest::keyClicks(w.txtTerm, QStringLiteral("b"));
        QTest::keyClick(w.txtTerm, Qt::Key_Return);
        QTest::keyClick(w.txtTerm, Qt::Key_Left);               // no character: nothing sent
        QTest::keyClick(w.txtTerm, Qt::Key_X, Qt::AltModifier); // belongs to the menus
        // Exactly the expected bytes must arrive, and then nothing more within 50 ms, so Left and
        // Alt+X sent nothing.
        if (open)
            QCOMPARE(pty.read(sent.size()), sent);
        QCOMPARE(pty.readAvailable(50), QByteArray());
        QCOMPARE(w.txtTerm->model().text(), shown);
        QCOMPARE(readFile(logPath), QByteArray()); // typed keys never reach the log
    }

    // A control key typed with the port open goes to the port; with echo on it must not
    // also edit the terminal's history (select all, then the next key wipes it).
    void controlKeysWithEchoLeaveTheHistory_data() {
        // Each control letter sends its place in the alphabet: A is 1, C is 3, V is 22 (0x16), X
        // is 24 (0x18) and Z is 26 (0x1A).
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << QByteArray("\x01");
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << QByteArray("\x16");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << QByteArray("\x03");
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << QByteArray("\x1A");
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << QByteArray("\x18");
    }
    // The clipboard holds text, so a paste would show. The terminal must end as "history\r\nx":
    // the control key neither selects, pastes, cuts nor undoes anything, and only the echoed x is
    // added.
    void controlKeysWithEchoLeaveTheHistory() {
        QFETCH(int, key);
        QFETCH(QByteArray, sent);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        f.state.EchoOn = true;
        w.portToggle();
        w.AppendToTerminal(QStringLiteral("history\r"));
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(w.txtTerm, Qt::Key(key), Qt::ControlModifier);
        QTest::keyClicks(w.txtTerm, QStringLiteral("x"));
        QCOMPARE(pty.read(sent.size() + 1), sent + "x");
        QCOMPARE(w.txtTerm->model().text(), QStringLiteral("history\r\nx"));
    }

    // The euro sign has no Latin-1 byte and is dropped, while a-umlaut goes out as the single byte
    // 0xE4. The read asks for 2 bytes within 200 ms and gets only one.
    void nonLatin1KeyIsNotSent() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        w.txtTerm_KeyPress(QChar(0x20AC)); // euro sign: no Latin-1 byte
        w.txtTerm_KeyPress(QChar(0xE4));   // a-umlaut: one byte
        QCOMPARE(pty.read(2, 200), QByteArray("\xE4"));
    }

    // Each row gives the file's prior content, the answers to the replace question, and the
    // expected file content. No appends to the old text and Yes replaces it.
    void logFile_data() {
        QTest::addColumn<QByteArray>("existing"); // empty: no file yet
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("new file") << QByteArray() << QList<MsgResult>{} << QByteArray("data\r\n");
        QTest::newRow("existing, No appends")
            << QByteArray("old") << QList<MsgResult>{MsgResult::No} << QByteArray("olddata\r\n");
        QTest::newRow("existing, Yes replaces")
            << QByteArray("old") << QList<MsgResult>{MsgResult::Yes} << QByteArray("data\r\n");
    }
    // Opening the log must swap the enabled state of the open and close menu items and tool
    // buttons, and closing must swap them back.
    void logFile() {
        QFETCH(QByteArray, existing);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QByteArray, content);
        WindowFixture f;
        frmTerminal& w = f.start();
        const QString path = f.dir.filePath(QStringLiteral("session.log"));
        if (!existing.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(existing);
        }
        f.prompts.files.push_back({false, path});
        for (MsgResult a : answers)
            f.prompts.answers.push_back(a);
        w.mnuOpenLog_Click();
        QCOMPARE(f.prompts.unexpected, 0);
        QVERIFY(w.logOpen());
        QVERIFY(!w.mnuOpenLog->isEnabled());
        QVERIFY(!w.toolButton("OpenLogFile")->isEnabled());
        QVERIFY(w.mnuCloseLog->isEnabled());
        QVERIFY(w.toolButton("CloseLogFile")->isEnabled());
        const FileRequest& request = f.prompts.fileRequests.first();
        QCOMPARE(request.title, QStringLiteral("Open Communications Log File"));
        QVERIFY(!request.save);
        if (!existing.isEmpty()) {
            const MessageRequest& q = f.prompts.asked.first().request;
            // The replace question offers Yes, No and Cancel with No as the default, so accepting
            // the default appends.
            QCOMPARE(q.text, QStringLiteral("Replace existing file - ") + path + u'?');
            QCOMPARE(q.buttons, MsgButtons::YesNoCancel);
            QCOMPARE(q.defaultButton, MsgResult::No);
        }
        // "da\nta\r" reaches the log as "data\r\n": the lone line feed is dropped and the carriage
        // return becomes CR LF.
        w.AppendToTerminal(QStringLiteral("da\nta\r"));
        // Written at once, not at close.
        QCOMPARE(readFile(path), content);
        w.toolButton("CloseLogFile")->trigger();
        QVERIFY(!w.logOpen());
        QVERIFY(w.mnuOpenLog->isEnabled());
        QVERIFY(!w.mnuCloseLog->isEnabled());
        // Text appended after closing must leave the file as it was.
        w.AppendToTerminal(QStringLiteral("after"));
        QCOMPARE(readFile(path), content);
    }

    // A log goes only into a regular file: a FIFO, a socket, a device or a folder is
    // refused at once, whatever the answer would have been, and is never deleted; the
    // program never waits on it.
    void logOnSomethingElse_data() {
        // Every kind is run with both answers, since the refusal must not depend on the reply.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<MsgResult>("answer"); // to the replace question, if it came
        for (const char* kind : {"fifo", "socket", "device link", "folder"}) {
            QTest::addRow("%s, append", kind) << kind << MsgResult::No;
            QTest::addRow("%s, replace", kind) << kind << MsgResult::Yes;
        }
    }
    void logOnSomethingElse() {
        QFETCH(QString, kind);
        QFETCH(MsgResult, answer);
        WindowFixture f;
        frmTerminal& w = f.start();
        const QString path = f.dir.filePath(QStringLiteral("session.log"));
        const SpecialFile special(kind, path);
        QVERIFY(special.ok());
        f.prompts.files.push_back({false, path});
        // The first answer is for the replace question if it comes; Ok is for the refusal message
        // that follows.
        f.prompts.answers = {answer, MsgResult::Ok};
        w.mnuOpenLog_Click(); // a wait in open() on the FIFO would hang here
        QVERIFY(!w.logOpen());
        QVERIFY(w.mnuOpenLog->isEnabled());
        QVERIFY(!w.mnuCloseLog->isEnabled());
        // The special file must still exist unchanged, and the last message must say why the log
        // was refused.
        QVERIFY(special.unchanged());
        const QStringList said = f.prompts.messageTexts();
        QVERIFY(!said.isEmpty());
        QVERIFY2(said.last().contains(QStringLiteral("is not a regular file")),
                 qPrintable(said.join(u'|')));
    }

    // A FIFO that appears between the question and the opening is still not waited on.
    void logOpenRefusesWhatItOpened() {
        // LogFile::open is called directly on a FIFO, without the window's checks beforehand. open
        // itself must refuse without blocking and report in German.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fifo.log"));
        const SpecialFile fifo(QStringLiteral("fifo"), path);
        QVERIFY(fifo.ok());
        LogFile log;
        log.setLanguage(Language::German);
        QVERIFY(!log.open(path));
        QVERIFY(!log.isOpen());
        QVERIFY2(log.errorString().contains(QStringLiteral("keine gewöhnliche Datei")),
                 qPrintable(log.errorString()));
    }

    // Cancel on the replace question brings the file dialog back. The second queued file answer
    // has an empty name and ends the attempt, leaving the old file untouched.
    void logCancelThenCancel() {
        WindowFixture f;
        frmTerminal& w = f.start();
        const QString path = f.dir.filePath(QStringLiteral("keep.log"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        f.prompts.files.push_back({false, path});
        f.prompts.answers.push_back(MsgResult::Cancel);
        f.prompts.files.push_back({true, {}});
        w.mnuOpenLog_Click();
        QCOMPARE(f.prompts.fileRequests.size(), 2); // the dialog came back
        QVERIFY(f.prompts.fileRequests[1].fileName.isEmpty());
        QCOMPARE(f.prompts.unexpected, 0);
        QVERIFY(!w.logOpen());
        QVERIFY(w.mnuOpenLog->isEnabled());
        QCOMPARE(readFile(path), QByteArray("old"));
    }

    // A backspace that takes the terminal's last character reaches the log as well, so
    // the log shows what the terminal shows.
    void leadingBackspaceInTerminalAndLog() {
        // "\bd\r" removes c from the terminal, giving "abd\r\n". The log keeps the raw backspace
        // byte, giving "abc\bd\r\n".
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        const QString path = f.dir.filePath(QStringLiteral("bs.log"));
        f.prompts.files.push_back({false, path});
        w.mnuOpenLog_Click();
        pty.write("abc");
        QTRY_COMPARE(w.txtTerm->model().text(), QStringLiteral("abc"));
        pty.write("\bd\r");
        QTRY_COMPARE(w.txtTerm->model().text(), QStringLiteral("abd\r\n"));
        const QByteArray log = readFile(path);
        QCOMPARE(log, QByteArray("abc\bd\r\n"));
        // Shown as a terminal shows it, the log reads like the terminal.
        QString shown;
        // Replaying the log as a terminal would, each backspace removes the character before it,
        // so the result must match the terminal text.
        for (char c : log) {
            if (c == '\b')
                shown.chop(1);
            else
                shown.append(QLatin1Char(c));
        }
        QCOMPARE(shown, w.txtTerm->model().text());
    }

    // A log write that stopped part way (disk full) and is retried goes on after the
    // bytes that reached the file: nothing is written twice.
    void logRetryContinuesAfterWhatWasWritten() {
        WindowFixture f;
        frmTerminal& w = f.start();
        const QString path = f.dir.filePath(QStringLiteral("full.log"));
        f.prompts.files.push_back({false, path});
        w.mnuOpenLog_Click();
        QVERIFY(w.logOpen());
        // SIGXFSZ is ignored so that writing past the size limit fails the write instead of ending
        // the process.
        std::signal(SIGXFSZ, SIG_IGN);
        FileSizeLimit limit(1000);
        // Room comes back while the Retry question is open.
        f.prompts.onMessage = [&](const MessageRequest&) { limit.lift(); };
        f.prompts.answers.push_back(MsgResult::Retry);
        QString block;
        for (int i = 0; i < 100; ++i)
            block += QStringLiteral("line %1\r").arg(i, 4, 10, QLatin1Char('0'));
        w.AppendToTerminal(block);
        // The limit is lifted again after the append, so the checks that follow run without it.
        limit.lift();
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked.first().request.buttons, MsgButtons::RetryCancel);
        QVERIFY(w.logOpen());
        // Every \r must appear as \r\n exactly once; any bytes written twice by the retry would
        // make the file longer.
        QString expected = block;
        expected.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
        QCOMPARE(readFile(path), expected.toLatin1());
    }

    void logHoldsDataAndOverrunExactly() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        const QString path = f.dir.filePath(QStringLiteral("line.log"));
        f.prompts.files.push_back({false, path});
        w.mnuOpenLog_Click();
        // Eight bytes, including a NUL and 0xFF, must reach the terminal before the overrun event
        // is raised.
        pty.write(QByteArray("data\r\n\0\xFF", 8));
        QTRY_COMPARE(w.txtTerm->model().text().size(), 8);
        w.handleCommEvent(comm::ErOverrun);
        // 8 data bytes plus the 28-byte overrun line make 36 bytes. The explicit length keeps the
        // NUL inside the expected array.
        QCOMPARE(readFile(path), QByteArray("data\r\n\0\xFF"
                                            "DATA LOST! - Overrun Error\r\n",
                                            36));
        // The terminal text, taken as Latin-1, must equal the log byte for byte.
        QCOMPARE(w.txtTerm->model().text().toLatin1(), readFile(path));
        w.closingProcedure();
        QVERIFY(!w.logOpen()); // closed at exit
    }

    // A write that fails (here the file may not grow beyond 3 bytes) asks Retry or
    // Cancel; Cancel closes the log, and the terminal still shows the text.
    void failingLogWrite() {
        // "lost?" is 5 characters, but only 3 bytes fit, so "los" reaches the file. The retry
        // fails again and Cancel closes the log. The block ends the limit before the default
        // SIGXFSZ handling is restored.
        WindowFixture f;
        frmTerminal& w = f.start();
        const QString path = f.dir.filePath(QStringLiteral("small.log"));
        f.prompts.files.push_back({false, path});
        w.mnuOpenLog_Click();
        QVERIFY(w.logOpen());
        f.prompts.answers.push_back(MsgResult::Retry);
        f.prompts.answers.push_back(MsgResult::Cancel);
        std::signal(SIGXFSZ, SIG_IGN);
        {
            FileSizeLimit limit(3);
            w.AppendToTerminal(QStringLiteral("lost?"));
        }
        std::signal(SIGXFSZ, SIG_DFL);
        QCOMPARE(f.prompts.asked.size(), 2);
        for (int i : {0, 1}) {
            const MessageRequest& m = f.prompts.asked[i].request;
            QCOMPARE(m.buttons, MsgButtons::RetryCancel);
            QCOMPARE(m.icon, MsgIcon::Critical);
            QVERIFY2(m.text.contains(QStringLiteral("File too large")), qPrintable(m.text));
        }
        QVERIFY(!w.logOpen());
        QVERIFY(w.mnuOpenLog->isEnabled());
        QCOMPARE(readFile(path), QByteArray("los"));
        QCOMPARE(w.txtTerm->model().text(), QStringLiteral("lost?")); // still shown
    }

    // fore and back are the stored 32-bit colour values; shownBack is the colour the terminal's
    // palette must show. As the rows show, 0x02A05000 appears as red 0, green 80, blue 160. STD
    // uses the system colour values and shows the palette's own Base colour.
    void designs_data() {
        QTest::addColumn<QString>("design");
        QTest::addColumn<quint32>("fore");
        QTest::addColumn<quint32>("back");
        QTest::addColumn<QColor>("shownBack");
        QTest::newRow("WB13") << "WB13" << quint32(0x00F0F0F0) << quint32(0x02A05000)
                              << QColor(0, 80, 160);
        QTest::newRow("WB20") << "WB20" << quint32(0x00000000) << quint32(0x02A0A0A0)
                              << QColor(160, 160, 160);
        QTest::newRow("STD") << "STD" << designs::kSystemWindowText << designs::kSystemWindow
                             << QPalette().color(QPalette::Base);
    }
    // The fixture starts with WB20 stored, then the design name is switched and applied again.
    void designs() {
        QFETCH(QString, design);
        QFETCH(quint32, fore);
        QFETCH(quint32, back);
        QFETCH(QColor, shownBack);
        WindowFixture f;
        f.set("Design", "WB20");
        frmTerminal& w = f.start();
        f.state.DesignName = design;
        w.ApplyDesign();
        QCOMPARE(w.termForeColor(), fore);
        QCOMPARE(w.termBackColor(), back);
        QCOMPARE(w.txtTerm->palette().color(QPalette::Base), shownBack);
        // Empty and unknown names change nothing.
        for (const QString& other : {QString(), QStringLiteral("wb13")}) {
            // "wb13" differs from a real name only by case, so names are matched case-sensitively.
            f.state.DesignName = other;
            w.ApplyDesign();
            QCOMPARE(w.termBackColor(), back);
            QCOMPARE(w.txtTerm->palette().color(QPalette::Base), shownBack);
        }
    }

    // Per these cases, a value with top byte 0x00 gets 0x02 there, a value already carrying 0x02
    // is unchanged, and 0x80000005 becomes 0x82000005.
    void paletteColor() {
        QCOMPARE(designs::PaletteColor(0x00A05000), quint32(0x02A05000));
        QCOMPARE(designs::PaletteColor(0x02A05000), quint32(0x02A05000));
        QCOMPARE(designs::PaletteColor(0x80000005), quint32(0x82000005));
    }
};

QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
