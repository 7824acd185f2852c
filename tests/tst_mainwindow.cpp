#include "Pty.h"
#include "WindowFixture.h"
#include "terminal/TerminalView.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QtTest>

// The main window: state after start-up, the port toggle and its indicators, the
// connect clock, the language, and the closing procedure.
class TestMainWindow : public QObject {
    Q_OBJECT

    static void verifyClosedIndicators(frmTerminal& w) {
        QVERIFY(!w.mnuOpen->isChecked());
        for (QObject* o : std::initializer_list<QObject*>{
                 w.mnuSendFile, w.mnuReceiveFile, w.Send, w.Receive, w.mnuHangUp,
                 w.toolButton("SendFile"), w.toolButton("HangUpPhone")})
            QVERIFY2(!o->property("enabled").toBool(), qPrintable(o->objectName()));
        QVERIFY(w.mnuDial->isEnabled());
        QVERIFY(w.toolButton("DialPhoneNumber")->isEnabled());
        QVERIFY(!w.connectedPictureInFront());
        QVERIFY(!w.Timer1.isActive());
        QCOMPARE(w.panel("ConnectTime")->text(), QString());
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
        QCOMPARE(w.Filecombo->count(), 4);
        QCOMPARE(w.Filecombo->itemText(0), QStringLiteral("901120 bytes"));
        QCOMPARE(w.Filecombo->itemText(3), QStringLiteral("until cancelled"));
        QCOMPARE(w.Filecombo->currentText(), QStringLiteral("901120 bytes"));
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
        f.mapPort(1, QStringLiteral("/dev/trackferry-no-such-port"));
        f.set("Auto", "True");
        frmTerminal& w = f.start();
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY(f.prompts.asked.first().request.text.contains(QStringLiteral("No such device")));
        verifyClosedIndicators(w);
        QCOMPARE(w.Filecombo->count(), 4); // start-up went on
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("Trackferry  V")));
    }

    void autoOpenWithStoredValues() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        f.set("Auto", "True");
        f.set("Settings", "19200,n,8,1");
        f.set("Handshaking", "2");
        frmTerminal& w = f.start();
        QVERIFY(f.comm->PortOpen());
        QVERIFY(w.connectedPictureInFront());
        QCOMPARE(w.panel("Settings")->text(), QStringLiteral("Settings: 19200,n,8,1 RTS/CTS"));
        QVERIFY(w.Timer1.isActive());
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
        QVERIFY(w.Timer1.isActive());
        f.clock.advanceMs(1000);
        w.Timer1_Timer();
        QCOMPARE(w.panel("ConnectTime")->text(), QStringLiteral("00:00:01 "));
        f.clock.advanceMs(25 * 3600 * 1000);
        w.Timer1_Timer();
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
        QCOMPARE(w.mnuFileExit->text(), QStringLiteral("E&xit"));
        QCOMPARE(w.mnuMSComm->title(), QStringLiteral("&MSComm"));
        QVERIFY(w.helpFileName().endsWith(QStringLiteral("/ferrydisk_de.chm")));
        QCOMPARE(w.Starttrack->toolTip(), QStringLiteral("Start Track"));
    }

    void layoutOnResize() {
        WindowFixture f;
        frmTerminal& w = f.start();
        w.show();
        w.resize(600, 400);
        QCoreApplication::processEvents();
        const int t = w.tbrToolBar->height();
        QCOMPARE(w.txtTerm->y(), int(1.4 * t));
        QCOMPARE(w.txtTerm->width(), w.centralWidget()->width());
        QCOMPARE(w.txtTerm->y() + w.txtTerm->height(), w.centralWidget()->height());
        QCOMPARE(w.Frame1->x(), w.tbrToolBar->width() - int(1.5 * w.Frame1->width()));
        w.resize(600, 10);
        QCoreApplication::processEvents();
        QVERIFY(w.txtTerm->height() >= 0);
    }

    void exitWithEmptyQueueEndsAtOnce() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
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
        f.os.stuckOutput = 100; // held by flow control
        for (MsgResult a : answers)
            f.prompts.answers.push_back(a);
        // The clock runs 250 ms for every real 5 ms while the procedure waits.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            f.clock.advanceMs(250);
            f.state.wake.poke();
        });
        ticker.start(5);
        const QDateTime start = f.clock.now();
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
            const qint64 waited = from.msecsTo(asked.when);
            QVERIFY2(waited >= 9500 && waited <= 10750, qPrintable(QString::number(waited)));
        }
        QCOMPARE(f.comm->PortOpen(), !ends);
        QCOMPARE(f.endCalls, ends ? 1 : 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
