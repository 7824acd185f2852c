/*
 * Tests the window's modem commands: dialling, hanging up, the numeric and parity-replace prompts
 * of the line diagnostics menu, DTR toggling and the CD, CTS and DSR read-outs. Most tests build a
 * WindowFixture, map port 1 to the slave side of a PtyPair, start the window, then trigger menu
 * actions or toolbar buttons and read from the pseudo-terminal what reached the line. The
 * fixture's scripted prompts take queued answers from inputs and record every message in asked.
 * Its os field records each DTR setting and supplies the modem line states, and its clock is
 * advanced by hand before the connect-clock slot is called directly. A few tests call modem:: or
 * diagnostics:: functions directly with a RecordingPrompts, to see the prompt, title and default
 * text they pass.
 */
#include "Pty.h"
#include "WindowFixture.h"
#include "modem/LineDiagnostics.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QtTest>

namespace {
// Records what an input box was asked with, answers it, and records messages.
struct RecordingPrompts final : Prompts {
    // Each input call returns answer. Only the last call's prompt, title and default text are
    // kept, so a second prompt overwrites the first.
    QString answer, prompt, title, text;
    QStringList warnings;
    // Keeps only the message text and always answers Ok, so tests using this recorder can count
    // warnings and search their text but cannot check icons.
    MsgResult message(const MessageRequest& r) override {
        warnings << r.text;
        return MsgResult::Ok;
    }
    QString input(const QString& p, const QString& t, const QString& d) override {
        prompt = p;
        title = t;
        text = d;
        return answer;
    }
    FileAnswer chooseFile(const FileRequest&) override { return {}; }
    int chooseItem(const QString&, const QString&, const QStringList&) override { return -1; }
};
} // namespace

// Dialling and hanging up a modem, and the line diagnostics menu, through the main
// window's commands against a pseudo-terminal peer.
class TestModem : public QObject {
    Q_OBJECT

    static void verifyHungUp(frmTerminal& w) {
        // QVERIFY inside a helper returns from the helper only. A failure is still recorded, and
        // the calling test goes on after the call.
        QVERIFY(!w.mnuHangUp->isEnabled());
        QVERIFY(!w.toolButton("HangUpPhone")->isEnabled());
        QVERIFY(w.mnuDial->isEnabled());
        QVERIFY(w.toolButton("DialPhoneNumber")->isEnabled());
        QVERIFY(!w.mnuSendFile->isEnabled());
        QVERIFY(!w.toolButton("SendFile")->isEnabled());
        QVERIFY(!w.mnuOpen->isChecked());
        QVERIFY(!w.connectedPictureInFront());
        QVERIFY(!w.tmrConnectClock.isActive());
        // When closed, the Settings and Status panels fall back to their bare labels and the
        // connect time panel is emptied.
        QCOMPARE(w.panel("Settings")->text(), QStringLiteral("Settings: "));
        QCOMPARE(w.panel("Status")->text(), QStringLiteral("Status: "));
        QCOMPARE(w.panel("ConnectTime")->text(), QString());
    }

  private slots:
    void dial_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("sent");
        // The second row shows that the number goes out exactly as typed, spaces, comma and
        // letters included, after ATDT and before CR LF.
        QTest::newRow("digits") << "0123" << QByteArray("ATDT0123\r\n");
        QTest::newRow("as typed") << "0 12,3 W x" << QByteArray("ATDT0 12,3 W x\r\n");
    }
    void dial() {
        QFETCH(QString, number);
        QFETCH(QByteArray, sent);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        // The port is opened before dialling. After 5000 ms the clock slot shows 00:00:05, so the
        // count runs from the opening.
        w.portToggle();
        f.clock.advanceMs(5000);
        w.tmrConnectClock_Timer();
        QCOMPARE(w.panel("ConnectTime")->text(), QStringLiteral("00:00:05 "));
        // The queued answer is taken by the dial prompt when the menu item fires.
        f.prompts.inputs.push_back(number);
        w.mnuDial->trigger();
        QCOMPARE(pty.read(sent.size()), sent);
        // Nothing may follow the dial string, so exactly one command was sent.
        QCOMPARE(pty.readAvailable(50), QByteArray());
        QVERIFY(w.mnuHangUp->isEnabled());
        QVERIFY(w.toolButton("HangUpPhone")->isEnabled());
        // The connect time counts from the dialling.
        f.clock.advanceMs(2000);
        w.tmrConnectClock_Timer();
        QCOMPARE(w.panel("ConnectTime")->text(), QStringLiteral("00:00:02 "));
    }

    void dialAsksWithTheTexts() {
        WindowFixture f;
        // With this Language setting, f.state.LanguageOffset selects the German texts checked
        // below. The default text stays empty.
        f.set("Language", "100");
        frmTerminal& w = f.start();
        RecordingPrompts recorder;
        modem::dial(recorder, *f.comm, f.state.LanguageOffset, w);
        QCOMPARE(recorder.prompt, QStringLiteral("Telefonnummer eingeben:"));
        QCOMPARE(recorder.title, QStringLiteral("Wähle Nummer"));
        QCOMPARE(recorder.text, QString());
    }

    // The window is never opened with portToggle here, so the port starts closed.
    void emptyOrCancelledNumberSendsNothing() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        f.prompts.inputs.push_back(QString()); // Cancel, or OK on an empty box
        w.mnuDial->trigger();
        QVERIFY(!f.comm->PortOpen()); // not even opened
        QVERIFY(!w.mnuHangUp->isEnabled());
        // No message is shown for an empty answer either.
        QCOMPARE(f.prompts.asked.size(), 0);
    }

    // The dial is started from the toolbar button this time, with the port still closed.
    void dialOpensAClosedPortFirst() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        f.prompts.inputs.push_back(QStringLiteral("555"));
        w.toolButton("DialPhoneNumber")->trigger();
        QVERIFY(f.comm->PortOpen());
        QVERIFY(w.connectedPictureInFront());
        // Nine bytes: A T D T, the three digits, then CR LF.
        QCOMPARE(pty.read(9), QByteArray("ATDT555\r\n"));
    }

    // The mapped path does not exist, so opening the port fails inside the dial command.
    void dialWithAPortThatCannotOpen() {
        WindowFixture f;
        f.mapPort(1, QStringLiteral("/dev/trackferry-no-such-port"));
        frmTerminal& w = f.start();
        f.prompts.inputs.push_back(QStringLiteral("555"));
        w.mnuDial->trigger();
        // Dialling stops after the failed open: the port toggle's message is the only one, and no
        // second warning comes from the dial itself.
        QCOMPARE(f.prompts.asked.size(), 1); // the port toggle's message, once
        QVERIFY(f.prompts.asked.first().request.text.contains(QStringLiteral("No such device")));
        QVERIFY(!w.mnuHangUp->isEnabled());
        QVERIFY(!f.comm->PortOpen());
    }

    // Exactly A T H on the line, a DTR pulse that ends where it began, the port closed
    // and every indicator back to the closed state.
    void hangUp_data() {
        // DTR is set before the port opens, to show the hang-up restores whichever setting was
        // there.
        QTest::addColumn<bool>("dtr");
        QTest::newRow("DTR on") << true;
        QTest::newRow("DTR off") << false;
    }
    void hangUp() {
        QFETCH(bool, dtr);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        f.comm->setDTREnable(dtr);
        w.portToggle();
        // The settings made while opening are dropped, so only the hang-up's changes are compared.
        f.os.dtrSettings.clear();
        w.mnuHangUp->trigger();
        // Only the three characters A T H are sent. The next check shows no CR LF follows, unlike
        // the dial string.
        QCOMPARE(pty.read(3), QByteArray("ATH"));
        QCOMPARE(pty.readAvailable(50), QByteArray());
        // A pulse of high, then low, then the prior setting: true, false, true with DTR on, and
        // true, false, false with it off.
        QCOMPARE(f.os.dtrSettings, (QList<bool>{true, false, dtr}));
        QCOMPARE(f.comm->DTREnable(), dtr);
        QVERIFY(!f.comm->PortOpen());
        QCOMPARE(f.prompts.asked.size(), 0);
        verifyHungUp(w);
    }

    // No port is mapped and the window is never toggled open.
    void hangUpWithThePortClosed() {
        WindowFixture f;
        frmTerminal& w = f.start();
        bool dtrAtMessage = false;
        // Captures the DTR setting at the moment the warning is raised, to check the order of
        // pulse and message.
        f.prompts.onMessage = [&](const MessageRequest&) { dtrAtMessage = f.comm->DTREnable(); };
        const bool dtr = f.comm->DTREnable();
        // The menu item is off while the port is closed; the command itself still copes
        // (a port that went away between the click and the command).
        QVERIFY(!w.mnuHangUp->isEnabled());
        // Called directly because the disabled menu item cannot be triggered into the command.
        modem::hangUp(f.prompts, *f.comm, w);
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked.first().request.text, QStringLiteral("The port is not open"));
        QCOMPARE(f.prompts.asked.first().request.icon, MsgIcon::Warning);
        QCOMPARE(dtrAtMessage, dtr); // the pulse came first
        verifyHungUp(w);
    }

    // The numeric prompts: lenient reading, half to even, 16 bits, empty changes nothing.
    void numericPrompt_data() {
        // Every row starts from a stored 7. "512 bytes" reads as 512, and "abc" reads as 0 and is
        // stored without a warning. 2.5 goes to 2 and 3.5 to 4 under half-to-even rounding. 40000
        // and -40000 fall outside 16 bits and keep 7 with the range warning. An empty answer keeps
        // 7 silently. -3 fits in 16 bits, but the setter refuses it.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("refusal"); // part of the warning; empty: none
        QTest::newRow("512 bytes") << "512 bytes" << 512 << "";
        QTest::newRow("abc") << "abc" << 0 << "";
        QTest::newRow("2.5") << "2.5" << 2 << "";
        QTest::newRow("3.5") << "3.5" << 4 << "";
        // The range named is the one accepted: a negative number is refused too.
        QTest::newRow("beyond 16 bits") << "40000" << 7 << "from 0 to 32767";
        QTest::newRow("far below zero") << "-40000" << 7 << "from 0 to 32767";
        QTest::newRow("empty") << "" << 7 << "";
        QTest::newRow("negative") << "-3" << 7 << "cannot be negative"; // the port refuses it
    }
    void numericPrompt() {
        QFETCH(QString, answer);
        QFETCH(int, stored);
        QFETCH(QString, refusal);
        using diagnostics::NumericValue;
        // Each entry pairs the diagnostics item with its MSComm getter and setter as member
        // pointers, plus the expected prompt and caption. The SThreshold prompt has no colon and
        // reads differently from the other two.
        const std::tuple<NumericValue, int (MSComm::*)() const, bool (MSComm::*)(int), QString,
                         QString>
            items[] = {{NumericValue::InputLen, &MSComm::InputLen, &MSComm::setInputLen,
                        "Enter New InputLen:", "InputLen"},
                       {NumericValue::RThreshold, &MSComm::RThreshold, &MSComm::setRThreshold,
                        "Enter New RThreshold:", "RThreshold"},
                       {NumericValue::SThreshold, &MSComm::SThreshold, &MSComm::setSThreshold,
                        "Enter New SThreshold Value", "SThreshold"}};
        // Each item gets a fresh fixture with no window started, so one item's stored value cannot
        // leak into the next.
        for (const auto& [which, get, set, prompt, caption] : items) {
            WindowFixture f;
            // The setters report success, and seeding 7 must succeed for the unchanged cases to
            // mean anything.
            QVERIFY((f.comm.get()->*set)(7));
            RecordingPrompts recorder;
            recorder.answer = answer;
            diagnostics::askNumber(which, recorder, *f.comm, Language::English);
            QCOMPARE(recorder.prompt, prompt);
            QCOMPARE(recorder.title, caption);
            // The current value is offered as the default in promptDefault's form, a space before
            // a non-negative number.
            QCOMPARE(recorder.text, QStringLiteral(" 7"));
            QCOMPARE((f.comm.get()->*get)(), stored);
            QCOMPARE(recorder.warnings.size(), refusal.isEmpty() ? 0 : 1);
            if (!refusal.isEmpty())
                QVERIFY2(recorder.warnings.first().contains(refusal),
                         qPrintable(recorder.warnings.first()));
        }
    }

    void promptDefaults() {
        // A non-negative number takes a leading space where a negative one has its minus sign, so
        // " 0", " 512" but "-1".
        QCOMPARE(diagnostics::promptDefault(0), QStringLiteral(" 0"));
        QCOMPARE(diagnostics::promptDefault(512), QStringLiteral(" 512"));
        QCOMPARE(diagnostics::promptDefault(-1), QStringLiteral("-1"));
    }

    // The menu path reaches the same prompt and takes the fixture's queued answer.
    void numericPromptFromTheMenu() {
        WindowFixture f;
        frmTerminal& w = f.start();
        f.prompts.inputs.push_back(QStringLiteral("100"));
        w.mnuRThreshold->trigger();
        QCOMPARE(f.comm->RThreshold(), 100);
    }

    void parityReplace_data() {
        // Only the first character of the answer is kept, so "xyz" stores "x". An empty answer
        // replaces the seeded "#" with an empty string rather than leaving it.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("xyz") << "xyz"
                             << "x";
        QTest::newRow("Cancel") << ""
                                << "";
        QTest::newRow("question mark") << "?"
                                       << "?";
    }
    void parityReplace() {
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        WindowFixture f;
        frmTerminal& w = f.start();
        QVERIFY(f.comm->setParityReplace(QStringLiteral("#")));
        f.prompts.inputs.push_back(answer);
        w.mnuParRep->trigger();
        QCOMPARE(f.comm->ParityReplace(), stored);
        // No row raises a message, the empty answer included.
        QCOMPARE(f.prompts.asked.size(), 0);
    }

    // The port is opened first so the toggles act on a live line.
    void dtrEnableTwiceReturnsToTheStart() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        const bool start = f.comm->DTREnable();
        QCOMPARE(w.mnuDTREnable->isChecked(), start);
        w.mnuDTREnable->trigger();
        QCOMPARE(f.comm->DTREnable(), !start);
        QCOMPARE(w.mnuDTREnable->isChecked(), !start);
        w.mnuDTREnable->trigger();
        QCOMPARE(f.comm->DTREnable(), start);
        QCOMPARE(w.mnuDTREnable->isChecked(), start);
        // The list is not cleared after opening, so its first entry is the setting applied at the
        // open, followed by one entry per toggle.
        QCOMPARE(f.os.dtrSettings, (QList<bool>{start, !start, start}));
    }

    // The read-outs on a line state the scripted layer sets, and on a device that
    // cannot tell (a pseudo-terminal, or the port closed).
    void readOuts_data() {
        // The line index picks the action from the items array in the test: 0 is CD, 1 is CTS and
        // 2 is DSR.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("off");
        QTest::newRow("CD") << 0 << "CDHolding = True"
                            << "CDHolding = False";
        QTest::newRow("CTS") << 1 << "CTSHolding = True"
                             << "CTSHolding = False";
        QTest::newRow("DSR") << 2 << "DSRHolding = True"
                             << "DSRHolding = False";
    }
    void readOuts() {
        QFETCH(int, line);
        QFETCH(QString, on);
        QFETCH(QString, off);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        QAction* items[] = {w.mnuHCD, w.mnuHCTS, w.mnuHDSR};
        items[line]->trigger(); // port closed: says so, nothing ends
        QCOMPARE(f.prompts.asked.last().request.text, QStringLiteral("The port is not open"));
        w.portToggle();
        // Only the tested line is raised. A default ModemLines reads as all lines off, as the off
        // case below relies on.
        ModemLines lines;
        (line == 0 ? lines.cd : line == 1 ? lines.cts : lines.dsr) = true;
        f.os.lines = lines;
        items[line]->trigger();
        QCOMPARE(f.prompts.asked.last().request.text, on);
        // A known line state is reported with no icon, while an unknown one further down is a
        // warning.
        QCOMPARE(f.prompts.asked.last().request.icon, MsgIcon::None);
        f.os.lines = ModemLines{};
        items[line]->trigger();
        QCOMPARE(f.prompts.asked.last().request.text, off);
        // An empty optional stands for a device that gives no line states, as a pseudo-terminal
        // does.
        f.os.lines = std::nullopt; // a device without modem lines
        items[line]->trigger();
        QCOMPARE(f.prompts.asked.last().request.text,
                 QStringLiteral("This device has no modem status lines"));
        QCOMPARE(f.prompts.asked.last().request.icon, MsgIcon::Warning);
    }
};

QTEST_MAIN(TestModem)
#include "tst_modem.moc"
