/*
 * Drives the main terminal window through WindowFixture with Qt Test. Each slot stores settings
 * with f.set, maps port numbers to device paths with f.mapPort, calls f.start() and then checks
 * menus, toolbar actions, status panels, timers and the prompts the fixture recorded. Ports are
 * pseudo-terminals from PtyPair, so opening, closing and hang-up go through a real device. Time
 * comes from f.clock, advanced by hand, and the connect clock's slot is called directly instead of
 * waiting for its timer. Two helpers are shared by several slots: one checks the closed-port
 * indicators, the other measures the width a caption needs.
 */
#include "Pty.h"
#include "WindowFixture.h"
#include "common/CaptionFit.h"
#include "help/frmAbout.h"
#include "resources/Icons.h"
#include "settings/frmProperties.h"
#include "terminal/TerminalView.h"
#include "text/Texts.h"
#include "transfer/frmCancelSend.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QtTest>

// The main window: state after start-up, the port toggle and its indicators, the
// connect clock, the language, and the closing procedure.
class TestMainWindow : public QObject {
    Q_OBJECT

    static void verifyClosedIndicators(frmTerminal& w) {
        // The shared picture of the closed-port state. "enabled" is read as a property so that
        // QActions and widgets fit in one list. Dial, by contrast, stays enabled while the port is
        // closed.
        QVERIFY(!w.mnuOpen->isChecked());
        for (QObject* o : std::initializer_list<QObject*>{
                 w.mnuSendFile, w.mnuReceiveFile, w.Send, w.Receive, w.mnuHangUp,
                 w.toolButton("SendFile"), w.toolButton("HangUpPhone")})
            QVERIFY2(!o->property("enabled").toBool(), qPrintable(o->objectName()));
        QVERIFY(w.mnuDial->isEnabled());
        QVERIFY(w.toolButton("DialPhoneNumber")->isEnabled());
        QVERIFY(!w.connectedPictureInFront());
        QVERIFY(!w.tmrConnectClock.isActive());
        QCOMPARE(w.panel("ConnectTime")->text(), QString());
    }

    // What a caption needs, measured plainly: its text in the control's font plus the
    // room the style gives around it.
    static int captionWidth(const QWidget* c) {
        QString text;
        int extra = 0;
        // Push buttons and group boxes get a fixed 8 px margin. Check boxes and radio buttons use
        // their size hint, which includes the indicator.
        if (const auto* b = qobject_cast<const QPushButton*>(c)) {
            text = b->text();
            extra = 8;
        } else if (qobject_cast<const QCheckBox*>(c) || qobject_cast<const QRadioButton*>(c)) {
            return static_cast<const QAbstractButton*>(c)->text().isEmpty() ? 0
                                                                            : c->sizeHint().width();
        } else if (const auto* l = qobject_cast<const QLabel*>(c)) {
            // Word-wrapped labels and picture labels return 0, so they never fail the width check.
            if (l->wordWrap() || !l->pixmap().isNull())
                return 0;
            text = l->text();
            extra = 2 * l->frameWidth();
        } else if (const auto* g = qobject_cast<const QGroupBox*>(c)) {
            text = g->title();
            extra = 8;
        }
        // The mnemonic marker is not drawn, so "&Send" is measured as "Send".
        text.remove(u'&');
        // Other widget types and empty captions need 0 px and always pass.
        return text.isEmpty() ? 0 : c->fontMetrics().horizontalAdvance(text) + extra;
    }

  private slots:
    void emptyStore() {
        WindowFixture f;
        frmTerminal& w = f.start();
        QCOMPARE(f.prompts.asked.size(), 0);
        verifyClosedIndicators(w);
        QCOMPARE(w.panel("Status")->text(), QStringLiteral("Status:"));
        QCOMPARE(w.panel("Settings")->text(), QStringLiteral("Settings:"));
        QCOMPARE(w.panel("Status")->toolTip(), QStringLiteral("Communications Port Status"));
        QCOMPARE(w.mnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(w.Send->text(), QStringLiteral("&Send"));
        QCOMPARE(w.mnuFileExit->text(), QStringLiteral("E&xit"));
        // The file-size combo has four choices and starts on the first.
        QCOMPARE(w.Filecombo->count(), 4);
        QCOMPARE(w.Filecombo->itemText(0), QStringLiteral("901120 bytes"));
        QCOMPARE(w.Filecombo->itemText(3), QStringLiteral("until cancelled"));
        QCOMPARE(w.Filecombo->currentText(), QStringLiteral("901120 bytes"));
        // The title starts with the program name, two spaces and "V".
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("Trackferry  V")));
        QVERIFY(w.mnuOpenLog->isEnabled());
        QVERIFY(!w.mnuCloseLog->isEnabled());
        QVERIFY(!w.toolButton("CloseLogFile")->isEnabled());
        QVERIFY(w.toolButton("Properties")->isEnabled());
        QVERIFY(!w.Starttrack->isEnabled());
        QCOMPARE(w.Endtrack->text(), QStringLiteral("79"));
        QVERIFY(w.txtTerm->model().text().isEmpty());
        QVERIFY(w.helpFileName().endsWith(QStringLiteral("/ferrydisk.chm")));
        // Centred on the screen.
        const QRect screen = w.screen()->availableGeometry();
        QVERIFY(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 2);
        QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 2);
    }

    void controlsHaveAccessibleNames() {
        WindowFixture f;
        frmTerminal& w = f.start();
        for (QWidget* widget : w.findChildren<QWidget*>()) {
            // Only enabled widgets that can take focus and belong to this window are checked. An
            // accessible name, a non-empty text property or a tool tip each counts as a name.
            if (!widget->focusPolicy() || widget->window() != &w || !widget->isEnabled())
                continue;
            const bool named = !widget->accessibleName().isEmpty() ||
                               !widget->property("text").toString().isEmpty() ||
                               !widget->toolTip().isEmpty();
            QVERIFY2(named,
                     qPrintable(widget->objectName() + u' ' + widget->metaObject()->className()));
        }
    }

    void autoOpenWithMissingPort() {
        WindowFixture f;
        // Port 1 points at a path that does not exist, and Auto makes the program open the port at
        // start-up.
        f.mapPort(1, QStringLiteral("/dev/trackferry-no-such-port"));
        f.set("Auto", "True");
        frmTerminal& w = f.start();
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY(f.prompts.asked.first().request.text.contains(QStringLiteral("No such device")));
        verifyClosedIndicators(w);
        // The failed open costs one message, but start-up still fills the combo and sets the
        // title.
        QCOMPARE(w.Filecombo->count(), 4); // start-up went on
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("Trackferry  V")));
    }

    // With German chosen, the port's own refusal speaks German too.
    void germanMessageForAPortThatCannotOpen() {
        WindowFixture f;
        f.mapPort(1, QStringLiteral("/dev/trackferry-no-such-port"));
        f.set("Auto", "True");
        f.set("Language", "100");
        frmTerminal& w = f.start();
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked.first().request.text,
                 QStringLiteral("Gerät nicht gefunden: /dev/trackferry-no-such-port"));
        // A second attempt from the lamp gives the same German text as the last message.
        w.portToggle(); // and again, from the lamp
        QCOMPARE(f.prompts.asked.last().request.text,
                 QStringLiteral("Gerät nicht gefunden: /dev/trackferry-no-such-port"));
    }

    void autoOpenWithStoredValues() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        f.set("Auto", "True");
        // The stored line settings appear as given, and Handshaking "2" appears as "RTS/CTS" in
        // the Settings panel.
        f.set("Settings", "19200,n,8,1");
        f.set("Handshaking", "2");
        frmTerminal& w = f.start();
        QVERIFY(f.comm->PortOpen());
        QVERIFY(w.connectedPictureInFront());
        QCOMPARE(w.panel("Settings")->text(), QStringLiteral("Settings: 19200,n,8,1 RTS/CTS"));
        QVERIFY(w.tmrConnectClock.isActive());
    }

    void toggleOpensAndCloses() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.mnuOpen->trigger();
        QVERIFY(f.comm->PortOpen());
        QVERIFY(w.mnuOpen->isChecked());
        for (QObject* o : std::initializer_list<QObject*>{
                 w.mnuSendFile, w.mnuReceiveFile, w.Send, w.Receive, w.mnuHangUp, w.mnuDial,
                 w.toolButton("SendFile"), w.toolButton("HangUpPhone"),
                 w.toolButton("DialPhoneNumber")})
            QVERIFY2(o->property("enabled").toBool(), qPrintable(o->objectName()));
        QVERIFY(w.connectedPictureInFront());
        QCOMPARE(w.panel("Settings")->text(), QStringLiteral("Settings: 9600,n,8,1 None"));
        QCOMPARE(w.panel("ConnectTime")->text(), QString()); // until the first tick
        QVERIFY(w.tmrConnectClock.isActive());
        // The clock moves 1000 ms and the timer slot runs directly, so the panel shows "00:00:01 "
        // with a trailing space.
        f.clock.advanceMs(1000);
        w.tmrConnectClock_Timer();
        QCOMPARE(w.panel("ConnectTime")->text(), QStringLiteral("00:00:01 "));
        // 1 s plus 25 h is 25:00:01, which the panel shows as "01:00:01 ", so hours wrap after a
        // day.
        f.clock.advanceMs(25 * 3600 * 1000);
        w.tmrConnectClock_Timer();
        QCOMPARE(w.panel("ConnectTime")->text(), QStringLiteral("01:00:01 "));

        // A click on the green picture closes the port again.
        QTest::mouseClick(w.imgConnected, Qt::LeftButton);
        QVERIFY(!f.comm->PortOpen());
        verifyClosedIndicators(w);
        QCOMPARE(w.panel("Settings")->text(), QStringLiteral("Settings: "));
    }

    void unpluggedPortShowsClosedState() {
        auto pty = std::make_unique<PtyPair>();
        WindowFixture f;
        f.mapPort(1, pty->slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        QVERIFY(f.comm->PortOpen());
        // Hanging up the pty's other side must close the port on its own. QTRY waits for the event
        // loop to notice, and then exactly one message mentioning "hung up" is shown.
        pty->hangUp();
        QTRY_VERIFY(!f.comm->PortOpen());
        QTRY_COMPARE(f.prompts.asked.size(), 1);
        QVERIFY(f.prompts.asked.first().request.text.contains(QStringLiteral("hung up")));
        verifyClosedIndicators(w);
    }

    void germanAfterStartUp() {
        WindowFixture f;
        f.set("Language", "100");
        frmTerminal& w = f.start();
        QCOMPARE(w.mnuFile->title(), QStringLiteral("&Datei"));
        QCOMPARE(w.Send->text(), QStringLiteral("&Senden"));
        QCOMPARE(w.toolButton("Properties")->toolTip(), QStringLiteral("Eigenschaften"));
        QCOMPARE(w.Filecombo->itemText(3), QStringLiteral("bis Abbruch"));
        // Exit, the MSComm menu and the Starttrack tool tip keep their English text in German.
        QCOMPARE(w.mnuFileExit->text(), QStringLiteral("E&xit"));
        QCOMPARE(w.mnuMSComm->title(), QStringLiteral("&MSComm"));
        QVERIFY(w.helpFileName().endsWith(QStringLiteral("/ferrydisk_de.chm")));
        QCOMPARE(w.Starttrack->toolTip(), QStringLiteral("Start Track"));
        // Qt's own dialogs speak German too, and English again after a switch back.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
        f.state.LanguageOffset = Language::English;
        w.ApplyLanguage();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    // A tick aimed past the next whole second: a late tick never crosses two seconds.
    void connectClockTicksOnWholeSeconds() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        // The clock starts 600 ms past a whole second, so the first interval must aim at the next
        // second: 400 ms, and at most 20 ms more.
        f.clock.set(QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0, 600)));
        frmTerminal& w = f.start();
        w.portToggle();
        QCOMPARE(w.tmrConnectClock.timerType(), Qt::PreciseTimer);
        QVERIFY2(w.tmrConnectClock.interval() >= 400 && w.tmrConnectClock.interval() <= 420,
                 qPrintable(QString::number(w.tmrConnectClock.interval())));
        // How late each tick arrives in ms. With each tick the shown time must grow by exactly one
        // second, never two.
        const int late[] = {3, 180, 40, 0, 95};
        qint64 shown = 0;
        for (int lateMs : late) {
            // The tick comes when it was aimed, plus the lateness of a busy machine.
            f.clock.advanceMs(w.tmrConnectClock.interval() + lateMs);
            w.tmrConnectClock_Timer();
            ++shown;
            QCOMPARE(w.panel("ConnectTime")->text(), formatElapsed(shown) + u' ');
            QVERIFY(w.tmrConnectClock.isActive());
        }
        // Closing the port stops the connect clock.
        w.portToggle();
        QVERIFY(!w.tmrConnectClock.isActive());
    }

    // Only the primary button toggles the port on the lamp.
    void lampAnswersThePrimaryButtonOnly_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("left") << Qt::LeftButton << true;
        QTest::newRow("right") << Qt::RightButton << false;
        QTest::newRow("middle") << Qt::MiddleButton << false;
    }
    void lampAnswersThePrimaryButtonOnly() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, toggles);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        // The click goes to the not-connected picture, which is in front while the port is closed.
        QTest::mouseClick(w.imgNotConnected, button);
        QCOMPARE(f.comm->PortOpen(), toggles);
        QCOMPARE(w.connectedPictureInFront(), toggles);
    }

    void everyWindowHasTheProgramIcon() {
        WindowFixture f;
        frmTerminal& w = f.start();
        // Icons are compared pixel by pixel at 32 px for the main window, the properties dialog
        // and the status window.
        const QImage icon = icons::appIcon().pixmap(32).toImage();
        QVERIFY(!icon.isNull());
        frmProperties d(*f.services, w);
        for (QWidget* top : std::initializer_list<QWidget*>{&w, &d, w.statusWindow()})
            QVERIFY2(top->windowIcon().pixmap(32).toImage() == icon, qPrintable(top->objectName()));
        // Message boxes and file dialogs take the application's.
        QVERIFY(QApplication::windowIcon().pixmap(32).toImage() == icon);
    }

    // Every caption is whole in both languages at the desktop's font.
    void captionsFit_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "0";
        QTest::newRow("German") << "100";
    }
    void captionsFit() {
        QFETCH(QString, language);
        WindowFixture f;
        f.set("Language", language);
        frmTerminal& w = f.start();
        w.show();
        frmProperties d(*f.services, w);
        d.show();
        w.mnuHelpAbout_Click();
        // The status window gets a progress title so a title of that kind is measured, not its
        // default.
        w.statusWindow()->setWindowTitle(frmCancelSend::progressTitle(100));
        // Each window must be at least as wide as captionfit::titleWidth says its title needs.
        for (QWidget* top :
             std::initializer_list<QWidget*>{&w, &d, w.statusWindow(), w.aboutWindow()}) {
            // Each window's title bar holds its whole title.
            QVERIFY2(top->width() >= captionfit::titleWidth(top),
                     qPrintable(QStringLiteral("%1: %2 px for its title, %3 needed")
                                    .arg(top->windowTitle())
                                    .arg(top->width())
                                    .arg(captionfit::titleWidth(top))));
            for (QWidget* c : top->findChildren<QWidget*>()) {
                // Children of other windows and hidden children are skipped.
                if (c->window() != top || !c->isVisibleTo(top))
                    continue;
                const int needed = captionWidth(c);
                QVERIFY2(c->width() >= needed,
                         qPrintable(QStringLiteral("%1 \"%2\": %3 px for %4 px")
                                        .arg(c->objectName(), c->property("text").toString())
                                        .arg(c->width())
                                        .arg(needed)));
            }
        }
    }

    // Message and input boxes are wide enough for their whole title in both languages.
    void promptsShowTheirWholeTitle_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<int>("title");
        QTest::addColumn<bool>("input");
        for (Language language : {Language::English, Language::German}) {
            const char* name = language == Language::German ? "German" : "English";
            QTest::addRow("%s dial prompt", name) << language << int(T::DialTitle) << true;
            QTest::addRow("%s InputLen prompt", name)
                << language << int(T::CaptionInputLen) << true;
            QTest::addRow("%s repeat question", name) << language << int(T::RepeatTitle) << false;
            QTest::addRow("%s warning", name) << language << int(T::Warning) << false;
        }
    }
    void promptsShowTheirWholeTitle() {
        QFETCH(Language, language);
        QFETCH(int, title);
        QFETCH(bool, input);
        // The caption is the text the prompt will carry, in the row's language.
        const QString caption = texts::get(T(title), language);
        QtPrompts prompts;
        int width = -1;
        int needed = 0;
        // The prompt blocks in its own modal loop, and this timer still fires inside that loop.
        // Every 10 ms it looks for the visible modal box, records its width and needed width, and
        // closes it with done(0) so the blocking call returns.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            QCOMPARE(box->windowTitle(), caption);
            width = box->width();
            needed = captionfit::titleWidth(box);
            box->done(0);
        });
        look.start(10);
        if (input)
            prompts.input(QStringLiteral("?"), caption, QString());
        else
            prompts.question(QStringLiteral("?"), MsgButtons::YesNo, caption);
        // A width above 0 proves the box was seen at all.
        QVERIFY(width > 0);
        QVERIFY2(width >= needed,
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(width).arg(needed)));
    }

    // A toolbar button is its menu command's own action: one switch turns both.
    void oneActionPerCommand_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("OpenLogFile") << "OpenLogFile"
                                     << "mnuOpenLog";
        QTest::newRow("CloseLogFile") << "CloseLogFile"
                                      << "mnuCloseLog";
        QTest::newRow("DialPhoneNumber") << "DialPhoneNumber"
                                         << "mnuDial";
        QTest::newRow("HangUpPhone") << "HangUpPhone"
                                     << "mnuHangUp";
        QTest::newRow("Properties") << "Properties"
                                    << "mnuProperties";
        QTest::newRow("SendFile") << "SendFile"
                                  << "mnuSendFile";
    }
    void oneActionPerCommand() {
        QFETCH(QString, key);
        QFETCH(QString, menuItem);
        WindowFixture f;
        frmTerminal& w = f.start();
        w.show();
        QAction* action = w.findChild<QAction*>(menuItem);
        QVERIFY(action);
        // toolButton(key) returns the menu's QAction itself, not a copy.
        QCOMPARE(w.toolButton(key), action);
        QWidget* button = w.tbrToolBar->widgetForAction(action);
        QVERIFY(button);
        // The toolbar's button for that action carries the key as its object name.
        QCOMPARE(button->objectName(), key);
        // The action is switched on, off and on again, and the button must follow each switch.
        for (bool on : {true, false, true}) {
            action->setEnabled(on);
            QCOMPARE(button->isEnabled(), on);
            QCOMPARE(action->isEnabled(), on); // the menu shows the action itself
        }
        QVERIFY(!button->accessibleName().isEmpty() || !action->text().isEmpty());
    }

    // A label whose text changes is read as its text; what it is goes into the
    // description.
    void rateLineReadsItsFigures() {
        WindowFixture f;
        f.set("Language", "100");
        frmTerminal& w = f.start();
        w.statusWindow()->showActive();
        QVERIFY(QTest::qWaitForWindowActive(w.statusWindow()));
        QLabel* rate = w.statusWindow()->lblRate;
        rate->setText(QStringLiteral("120 KB von 880 KB, 11520 B/s, noch 01:06"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rate);
        QVERIFY(a);
        // The accessible name is the label's current text, and the description is the RateName
        // text in German.
        QCOMPARE(a->text(QAccessible::Name), rate->text());
        QCOMPARE(a->text(QAccessible::Description), texts::get(T::RateName, Language::German));
    }

    void layoutOnResize() {
        WindowFixture f;
        frmTerminal& w = f.start();
        w.show();
        w.resize(600, 400);
        QCoreApplication::processEvents();
        const int t = w.tbrToolBar->height();
        // The terminal starts 1.4 toolbar heights down, truncated to an int; a 30 px toolbar gives
        // y = 42.
        QCOMPARE(w.txtTerm->y(), int(1.4 * t));
        QCOMPARE(w.txtTerm->width(), w.centralWidget()->width());
        QCOMPARE(w.txtTerm->y() + w.txtTerm->height(), w.centralWidget()->height());
        // The lamp frame sits 1.5 lamp widths in from the toolbar's right edge; a 600 px toolbar
        // and a 20 px lamp give x = 570.
        QCOMPARE(w.fraPortLamp->x(), w.tbrToolBar->width() - int(1.5 * w.fraPortLamp->width()));
        w.resize(600, 10);
        QCoreApplication::processEvents();
        // A window only 10 px high must not give the terminal a negative height.
        QVERIFY(w.txtTerm->height() >= 0);
    }

    void exitWithEmptyQueueEndsAtOnce() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        // With nothing queued, closing ends the program once, asks nothing and closes the port.
        QVERIFY(w.closingProcedure());
        QCOMPARE(f.endCalls, 1);
        QCOMPARE(f.prompts.asked.size(), 0);
        QVERIFY(!f.comm->PortOpen());
    }

    void exitWithStuckQueue_data() {
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<bool>("ends");
        QTest::newRow("abort") << QList<MsgResult>{MsgResult::Abort} << false;
        QTest::newRow("retry then ignore")
            << QList<MsgResult>{MsgResult::Retry, MsgResult::Ignore} << true;
        QTest::newRow("ignore") << QList<MsgResult>{MsgResult::Ignore} << true;
    }
    void exitWithStuckQueue() {
        QFETCH(QList<MsgResult>, answers);
        QFETCH(bool, ends);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        // 100 bytes stay in the output queue, so the closing procedure waits and then asks.
        f.os.stuckOutput = 100; // held by flow control
        for (MsgResult a : answers)
            f.prompts.answers.push_back(a);
        // The clock runs 250 ms for every real 5 ms while the procedure waits.
        QTimer ticker;
        // Each 5 ms of real time moves the clock 250 ms, and poke() wakes the procedure so it
        // rechecks the time. The 10 s waits therefore pass within a fraction of a second.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            f.clock.advanceMs(250);
            f.state.wake.poke();
        });
        ticker.start(5);
        const QDateTime start = f.clock.now();
        // Each question consumes the next queued answer: Retry waits again, Ignore ends, Abort
        // keeps the program running.
        const bool closed = w.closingProcedure();
        ticker.stop();
        QCOMPARE(closed, ends);
        QCOMPARE(f.prompts.asked.size(), answers.size());
        for (int i = 0; i < answers.size(); ++i) {
            const auto& asked = f.prompts.asked[i];
            QCOMPARE(asked.request.text, QStringLiteral("Data cannot be sent"));
            QCOMPARE(asked.request.buttons, MsgButtons::AbortRetryIgnore);
            QCOMPARE(asked.request.icon, MsgIcon::Question);
            // Each question comes 9.5 to 10.5 s after the start of its wait.
            const QDateTime from = i == 0 ? start : f.prompts.asked[i - 1].when;
            // Each gap is measured from the previous question, or from the start for the first, in
            // clock time that advances in 250 ms steps.
            const qint64 waited = from.msecsTo(asked.when);
            QVERIFY2(waited >= 9500 && waited <= 10750, qPrintable(QString::number(waited)));
        }
        // After Abort the port stays open and the end is never called.
        QCOMPARE(f.comm->PortOpen(), !ends);
        QCOMPARE(f.endCalls, ends ? 1 : 0);
    }
};

// QTEST_MAIN supplies main() with a QApplication. The .moc include is required because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
