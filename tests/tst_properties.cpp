/*
 * Drives the Properties dialog (frmProperties) as a user would and checks what it shows, what it
 * stores and what it does to the terminal window and the port. Each test builds a WindowFixture,
 * may preset stored keys or map port numbers to devices, then starts the main window and opens the
 * dialog on it. PtyPair gives a pseudo-terminal whose slave path can be mapped to a port, so the
 * port really opens and the bytes written through it can be read back. Messages the dialog would
 * show are recorded in f.prompts.asked instead, and stored values are checked by reading the
 * settings file again through a fresh SettingsStore. The pick helper changes combo boxes with
 * arrow keys, so the dialog's change handlers run as they do for keyboard input.
 */
#include "Peer.h"
#include "Pty.h"
#include "WindowFixture.h"
#include "settings/frmProperties.h"
#include "terminal/TerminalView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Chooses an entry as a user does with the keyboard: the list gets the focus, and the
// arrow keys go to the widget that has it until the entry is chosen.
void pick(QComboBox* box, const QString& text) {
    // A missing entry fails at once with its text instead of looping below.
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    QWidget* window = box->window();
    // Keyboard focus only reaches widgets of the active window, so the window is shown and
    // activated before setFocus.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    box->setFocus(Qt::TabFocusReason);
    // An editable combo box passes focus to its line edit, so either the box or one of its
    // children may hold it; QTRY_VERIFY waits until focus arrives.
    QTRY_VERIFY(
        QApplication::focusWidget() &&
        (QApplication::focusWidget() == box || QApplication::focusWidget()->parentWidget() == box));
    // Each key moves one step toward the target: Down when below it, Up when above.
    while (box->currentIndex() != target) {
        const int before = box->currentIndex();
        QTest::keyClick(QApplication::focusWidget(),
                        box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        // Fails instead of looping forever when a key press leaves the index unchanged.
        QVERIFY2(box->currentIndex() != before, qPrintable(text));
    }
}
} // namespace

// The Properties dialog: lists and preselection, the language switch, OK with its
// port, settings and flow-control steps, and the seven stored keys.
class TestProperties : public QObject {
    Q_OBJECT
  private slots:
    // Checks the contents of the choice lists and the values preselected when nothing is stored
    // yet.
    void lists() {
        WindowFixture f;
        frmTerminal& w = f.start();
        frmProperties d(*f.services, w);
        // Sixteen port entries, named from Com1 up.
        QCOMPARE(d.cboPort->count(), 16);
        QCOMPARE(d.cboPort->itemText(0), QStringLiteral("Com1"));
        QCOMPARE(d.cboSpeed->count(), 16);
        QCOMPARE(d.cboDataBits->itemText(0), QStringLiteral("4"));
        QCOMPARE(d.cboParity->itemText(4), QStringLiteral("Space"));
        QCOMPARE(d.cboStopBits->itemText(1), QStringLiteral("1.5"));
        QCOMPARE(d.cboLang->count(), 2);
        QCOMPARE(d.cboDesign->itemText(2), QStringLiteral("WB20"));
        // First run: defaults preselected, STD for the empty design.
        QCOMPARE(d.cboSpeed->currentText(), QStringLiteral("9600"));
        QCOMPARE(d.cboDesign->currentText(), QStringLiteral("STD"));
        QVERIFY(d.optFlow[0]->isChecked());
        QVERIFY(d.optEcho[0]->isChecked());
        // With no mapping stored, the device box shows the default path for port 1.
        QCOMPARE(d.cboDevice->currentText(), portpaths::defaultPath(1));
        QCOMPARE(d.windowTitle(), QStringLiteral("Properties"));
    }

    // Every control that can take focus in the dialog's own window must be named by an accessible
    // name, its own text, a tooltip or a label whose buddy it is.
    void controlsHaveAccessibleNames() {
        WindowFixture f;
        frmTerminal& w = f.start();
        frmProperties d(*f.services, w);
        QList<QWidget*> buddies;
        for (QLabel* l : d.findChildren<QLabel*>())
            buddies << l->buddy();
        for (QWidget* widget : d.findChildren<QWidget*>()) {
            // A focus policy of zero is Qt::NoFocus; widgets in other windows, such as combo-box
            // popups, are skipped.
            if (!widget->focusPolicy() || widget->window() != &d)
                continue;
            const bool named = !widget->accessibleName().isEmpty() ||
                               !widget->property("text").toString().isEmpty() ||
                               !widget->toolTip().isEmpty() || buddies.contains(widget);
            // The failure message names the object and its class so the unnamed control can be
            // found.
            QVERIFY2(named,
                     qPrintable(widget->objectName() + u' ' + widget->metaObject()->className()));
        }
    }

    // Stored parity letters in either case must select the full parity name in the list.
    void preselection_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("selected"); // speed, data, parity, stop
        QTest::newRow("1.5 stop bits")
            << "19200,n,5,1.5" << QStringList{"19200", "5", "None", "1.5"};
        QTest::newRow("upper-case stored parity")
            << "2400,E,7,2" << QStringList{"2400", "7", "Even", "2"};
        QTest::newRow("mark") << "115200,m,8,1" << QStringList{"115200", "8", "Mark", "1"};
    }
    void preselection() {
        QFETCH(QString, settings);
        QFETCH(QStringList, selected);
        WindowFixture f;
        // Keys are preset before start so the window and the dialog read them as stored values.
        f.set("Settings", settings);
        f.set("CommPort", "4");
        f.set("Handshaking", "3");
        f.set("Echo", "True");
        // Language "100" selects DE, as the checks below show.
        f.set("Language", "100");
        f.set("Design", "WB13");
        frmTerminal& w = f.start();
        frmProperties d(*f.services, w);
        QCOMPARE((QStringList{d.cboSpeed->currentText(), d.cboDataBits->currentText(),
                              d.cboParity->currentText(), d.cboStopBits->currentText()}),
                 selected);
        QCOMPARE(d.cboPort->currentText(), QStringLiteral("Com4"));
        QCOMPARE(d.cboDevice->currentText(), portpaths::defaultPath(4));
        QVERIFY(d.optFlow[3]->isChecked());
        // The Pending fields hold what the dialog will store on OK, and start from the stored
        // values.
        QCOMPARE(d.PendingFlow, 3);
        QVERIFY(d.optEcho[1]->isChecked());
        QVERIFY(d.PendingEcho);
        // "Auto" is not preset, so the box starts unchecked.
        QVERIFY(!d.CheckAuto->isChecked());
        QCOMPARE(d.cboLang->currentText(), QStringLiteral("DE"));
        QCOMPARE(d.cboDesign->currentText(), QStringLiteral("WB13"));
        QCOMPARE(d.PendingDesign, QStringLiteral("WB13"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Eigenschaften"));
        // The button labels follow the stored language too.
        QCOMPARE(d.cmdCancel->text(), QStringLiteral("&Abbrechen"));
    }

    // Choosing a language relabels the dialog at once, but Cancel keeps the language the window
    // had.
    void languageSwitchAndCancel() {
        WindowFixture f;
        frmTerminal& w = f.start();
        {
            frmProperties d(*f.services, w);
            pick(d.cboLang, QStringLiteral("DE"));
            QCOMPARE(d.windowTitle(), QStringLiteral("Eigenschaften"));
            QCOMPARE(d.fraConnection->title(), QStringLiteral("&Verbindungseinstellungen"));
            QCOMPARE(d.optFlow[0]->text(), QStringLiteral("Keines"));
            QCOMPARE(d.tabSettings->tabText(0), QStringLiteral("Eigenschaften"));
            pick(d.cboLang, QStringLiteral("EN"));
            QCOMPARE(d.windowTitle(), QStringLiteral("Properties"));
            pick(d.cboLang, QStringLiteral("DE"));
            d.cmdCancel->click();
        }
        // The last choice was DE, yet after Cancel the window is still English.
        QCOMPARE(f.state.LanguageOffset, Language::English);
        frmProperties again(*f.services, w);
        QCOMPARE(again.windowTitle(), QStringLiteral("Properties"));
    }

    // OK with the port number unchanged applies the new settings to the open port and stores all
    // seven keys.
    void okWithSamePortKeepsItOpen() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        // The handle is kept to prove below that the port was not closed and opened again.
        const int fd = f.comm->portHandle();
        frmProperties d(*f.services, w);
        pick(d.cboSpeed, QStringLiteral("19200"));
        d.optFlow[2]->click();
        d.optEcho[1]->click();
        d.CheckAuto->click();
        pick(d.cboLang, QStringLiteral("DE"));
        pick(d.cboDesign, QStringLiteral("WB13"));
        d.cmdOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(f.comm->PortOpen());
        QCOMPARE(f.comm->portHandle(), fd); // not reopened
        // Only the speed was changed; parity, data and stop bits keep their defaults.
        QCOMPARE(f.comm->Settings(), QStringLiteral("19200,n,8,1"));
        QCOMPARE(f.comm->Handshaking(), 2);
        QVERIFY(f.state.EchoOn);
        QVERIFY(f.state.AutoOpen);
        const std::pair<QString, QString> stored[] = {{"Settings", "19200,n,8,1"},
                                                      {"CommPort", "1"},
                                                      {"Handshaking", "2"},
                                                      {"Echo", "True"},
                                                      {"Auto", "True"},
                                                      {"Language", "100"},
                                                      {"Design", "WB13"}};
        // A new store on the same file shows what OK wrote to disk, not values held in memory.
        SettingsStore reread(f.store->fileName());
        for (const auto& [key, value] : stored)
            QCOMPARE(reread.value(keys::kProperties, key), value);
    }

    // Choosing another port number on OK leaves the port open on the device mapped to that number.
    void okMovesToAnotherPort() {
        PtyPair first;
        PtyPair second;
        WindowFixture f;
        f.mapPort(1, first.slavePath());
        f.mapPort(2, second.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        frmProperties d(*f.services, w);
        pick(d.cboPort, QStringLiteral("Com2"));
        // Choosing a port fills the device box with the path mapped to it.
        QCOMPARE(d.cboDevice->currentText(), second.slavePath());
        d.cmdOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(f.comm->PortOpen());
        QCOMPARE(f.comm->CommPort(), 2);
        // The menu check mark and the Send button follow the port that is now open.
        QVERIFY(w.mnuOpen->isChecked());
        QVERIFY(w.Send->isEnabled());
        f.comm->Output("on two");
        // The written bytes arrive on the second pseudo-terminal, so the new device is in use.
        QCOMPARE(second.read(6), QByteArray("on two"));
    }

    // Editing the device path of the open port stores the new path for that port and moves the
    // connection to it.
    void okWithNewDeviceForThePortInUse() {
        PtyPair first;
        PtyPair second;
        WindowFixture f;
        f.mapPort(1, first.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        frmProperties d(*f.services, w);
        d.cboDevice->setEditText(second.slavePath());
        d.cmdOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(portpaths::pathFor(*f.store, 1), second.slavePath());
        QVERIFY(f.comm->PortOpen());
        f.comm->Output("moved");
        QCOMPARE(second.read(5), QByteArray("moved"));
    }

    // Moving an open port to a number whose device cannot open: the dialog says why and
    // the working port stays open.
    void okWithPortThatCannotOpen() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        // This port number is mapped to a path that does not exist.
        f.mapPort(3, QStringLiteral("/dev/trackferry-no-such-port"));
        frmTerminal& w = f.start();
        w.portToggle();
        frmProperties d(*f.services, w);
        // Shown so that isVisible can tell whether OK closed the dialog.
        d.show();
        pick(d.cboPort, QStringLiteral("Com3"));
        d.cmdOK->click();
        QVERIFY(d.isVisible()); // the dialog stays open
        QCOMPARE(f.prompts.asked.size(), 1);
        // The message carries the system's reason for the failed open.
        QVERIFY(f.prompts.asked.first().request.text.contains(QStringLiteral("No such device")));
        QCOMPARE(f.comm->CommPort(), 1);
        QVERIFY(f.comm->PortOpen());
        QVERIFY(w.connectedPictureInFront());
        QVERIFY(w.mnuOpen->isChecked());
        QVERIFY(w.Send->isEnabled());
        // The failed OK stores nothing, not even the unchanged port number.
        QVERIFY(f.store->value(keys::kProperties, keys::kCommPort).isEmpty()); // nothing stored
        f.comm->Output("still one");
        QCOMPARE(pty.read(9), QByteArray("still one"));
    }

    // A new device path is taken only when it opens as a terminal device; a refused one
    // is not stored, and the device in use stays in use, open if it was, with every
    // indicator telling the truth.
    void devicePathThatIsNoSerialDevice_data() {
        // Three kinds of path that are not terminal devices, each tried with the port open and
        // with it closed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("open");
        for (const char* kind : {"regular file", "folder", "/dev/null"}) {
            QTest::addRow("%s, port open", kind) << kind << true;
            QTest::addRow("%s, port closed", kind) << kind << false;
        }
    }
    void devicePathThatIsNoSerialDevice() {
        QFETCH(QString, kind);
        QFETCH(bool, open);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        if (open)
            w.portToggle();
        // The bad path is a file with text in it, an empty folder, or /dev/null itself.
        QString bad = f.dir.filePath(QStringLiteral("not-a-port"));
        if (kind == u"regular file")
            writeWholeFile(bad, "ATZ");
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(bad));
        else
            bad = kind;
        // The status panel text is taken before the dialog opens, to check below that it did not
        // change.
        const QString settingsShown = w.panel("Settings")->text();
        frmProperties d(*f.services, w);
        d.show();
        d.cboDevice->setEditText(bad);
        d.cmdOK->click();
        QVERIFY(d.isVisible());
        QCOMPARE(f.prompts.asked.size(), 1);
        // The message names the refused path.
        QVERIFY2(f.prompts.asked.first().request.text.contains(bad),
                 qPrintable(f.prompts.asked.first().request.text));
        // The mapping must be unchanged both in the live store and in the file on disk.
        QCOMPARE(portpaths::pathFor(*f.store, 1), pty.slavePath());
        QCOMPARE(portpaths::pathFor(SettingsStore(f.store->fileName()), 1), pty.slavePath());
        QCOMPARE(f.comm->PortOpen(), open);
        QCOMPARE(f.comm->devicePath(), pty.slavePath());
        QCOMPARE(w.connectedPictureInFront(), open);
        QCOMPARE(w.mnuOpen->isChecked(), open);
        // The Hang Up entry and the connect clock must match whether the port is open.
        QCOMPARE(w.mnuHangUp->isEnabled(), open);
        QCOMPARE(w.tmrConnectClock.isActive(), open);
        QCOMPARE(w.panel("Settings")->text(), settingsShown);
        if (open) {
            f.comm->Output("kept");
            QCOMPARE(pty.read(4), QByteArray("kept"));
        }
    }

    // A parity box with no selection is reported on OK and leaves the port settings as they were.
    void emptyParityIsRefused() {
        WindowFixture f;
        frmTerminal& w = f.start();
        frmProperties d(*f.services, w);
        d.show();
        // Index -1 leaves the box without a current item, so the parity field is empty.
        d.cboParity->setCurrentIndex(-1);
        d.cmdOK->click();
        QVERIFY(d.isVisible());
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY(f.prompts.asked.first().request.text.contains(QStringLiteral("parity")));
        QCOMPARE(f.comm->Settings(), QStringLiteral("9600,n,8,1"));
    }

    // Set up as a new user would, talk to the other end, then start again.
    void sessionSurvivesARestart() {
        PtyPair pty;
        QTemporaryDir logs;
        const QString logPath = logs.filePath(QStringLiteral("session.log"));
        QByteArray settings; // the settings file as the first run left it
        {
            WindowFixture f;
            f.mapPort(1, pty.slavePath());
            frmTerminal& w = f.start();
            w.portToggle();
            // trigger below does not return while the dialog runs modally; a zero-delay timer runs
            // this code inside the dialog's event loop, where the dialog is the active modal
            // widget.
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<frmProperties*>(QApplication::activeModalWidget());
                QVERIFY(d);
                pick(d->cboSpeed, QStringLiteral("19200"));
                pick(d->cboParity, QStringLiteral("None"));
                pick(d->cboDataBits, QStringLiteral("8"));
                pick(d->cboStopBits, QStringLiteral("1"));
                d->optFlow[2]->click();
                d->optEcho[1]->click();
                d->CheckAuto->click();
                pick(d->cboLang, QStringLiteral("DE"));
                pick(d->cboDesign, QStringLiteral("WB13"));
                d->cmdOK->click();
            });
            w.toolButton("Properties")->trigger();
            // The window follows the language and design chosen on OK at once.
            QCOMPARE(w.mnuFile->title(), QStringLiteral("&Datei"));
            QCOMPARE(w.txtTerm->palette().color(QPalette::Base), QColor(0, 80, 160));
            // Queues the answer the file prompt returns when the log is opened.
            f.prompts.files.push_back({false, logPath});
            w.toolButton("OpenLogFile")->trigger();
            QVERIFY(w.logOpen());
            QTest::keyClicks(w.txtTerm, QStringLiteral("dir"));
            QTest::keyClick(w.txtTerm, Qt::Key_Return);
            // The typed command arrives at the other end with Return sent as a carriage return.
            QCOMPARE(pty.read(4), QByteArray("dir\r"));
            // The explicit length of 9 keeps the embedded zero byte and everything after it.
            pty.write(QByteArray("df0: \xE4\0\r\n", 9));
            // The echoed "dir\r\n" is 5 characters, so a longer text ending in a line break means
            // the reply has arrived.
            QTRY_VERIFY(w.txtTerm->model().text().endsWith(QStringLiteral("\r\n")) &&
                        w.txtTerm->model().text().size() > 5);
            QCOMPARE(w.txtTerm->model().text(),
                     QStringLiteral("dir\r\n") + QString::fromLatin1("df0: \xE4\0\r\n", 9));
            // Ending the session writes the settings, so the file is read after it.
            QVERIFY(w.closingProcedure());
            QFile file(f.store->fileName());
            QVERIFY(file.open(QIODevice::ReadOnly));
            settings = file.readAll();
        }
        // The log holds the other end's bytes exactly; the echoed keys are not in it.
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("df0: \xE4\0\r\n", 9));

        // A second fixture is given the first run's settings file, and its store is made again so
        // it reads those bytes.
        WindowFixture again;
        const QString path = again.store->fileName();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        again.store = std::make_unique<SettingsStore>(path);
        frmTerminal& w = again.start();
        // "Auto" was stored as True, so starting the window opens the port.
        QVERIFY(again.comm->PortOpen()); // opened at start-up
        // The panel shows the stored settings and the German name of RTS/CTS.
        QCOMPARE(w.panel("Settings")->text(), QStringLiteral("Einstellungen: 19200,n,8,1 RTS/CTS"));
        QCOMPARE(w.mnuFile->title(), QStringLiteral("&Datei"));
        // The WB13 background comes back from the stored design after the restart.
        QCOMPARE(w.termBackColor(), quint32(0x02A05000));
        QVERIFY(again.state.EchoOn);
    }

    // Whatever checks a control (mouse, keys, a screen reader's action, code), OK stores
    // what the dialog shows.
    void choicesMadeWithoutAClick_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("echo on") << "Echo"
                                 << "True";
        QTest::newRow("RTS/CTS") << "Handshaking"
                                 << "2";
        QTest::newRow("Xon/RTS") << "Handshaking"
                                 << "3";
        QTest::newRow("automatic opening") << "Auto"
                                           << "True";
        QTest::newRow("German") << "Language"
                                << "100";
        QTest::newRow("design") << "Design"
                                << "WB20";
    }
    void choicesMadeWithoutAClick() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        WindowFixture f;
        frmTerminal& w = f.start();
        frmProperties d(*f.services, w);
        d.show();
        if (key == u"Echo")
            d.optEcho[1]->toggle();
        else if (key == u"Handshaking")
            d.optFlow[stored.toInt()]->toggle();
        else if (key == u"Auto")
            d.CheckAuto->toggle();
        else if (key == u"Language")
            d.cboLang->setCurrentIndex(d.cboLang->findText(QStringLiteral("DE")));
        else
            d.cboDesign->setCurrentIndex(d.cboDesign->findText(stored));
        d.cmdOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(SettingsStore(f.store->fileName()).value(keys::kProperties, key), stored);
        if (key == u"Language")
            QCOMPARE(d.windowTitle(), QStringLiteral("Eigenschaften"));
    }

    // A device that cannot be opened is not kept: after Cancel the old one still works.
    void failedDeviceLeavesTheWorkingOne() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        {
            frmProperties d(*f.services, w);
            d.show();
            // A path that does not exist is typed for the port in use.
            d.cboDevice->setEditText(QStringLiteral("/dev/trackferry-no-such-port"));
            d.cmdOK->click();
            QVERIFY(d.isVisible());
            QCOMPARE(f.prompts.asked.size(), 1);
            QCOMPARE(portpaths::pathFor(*f.store, 1), pty.slavePath());
            QCOMPARE(portpaths::pathFor(SettingsStore(f.store->fileName()), 1), pty.slavePath());
            // Cancel follows the refused OK; neither may leave the bad path stored.
            d.cmdCancel->click();
        }
        QCoreApplication::processEvents(); // lets any delayed write of the store happen
        QCOMPARE(portpaths::pathFor(SettingsStore(f.store->fileName()), 1), pty.slavePath());
        QVERIFY(f.comm->PortOpen()); // never closed
        f.comm->Output("still here");
        QCOMPARE(pty.read(10), QByteArray("still here"));
    }

    // A settings file that cannot be written is reported and the dialog stays open.
    void settingsThatCannotBeSaved_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("folder is a file") << "parent";
        QTest::newRow("file became a folder") << "folder";
    }
    void settingsThatCannotBeSaved() {
        QFETCH(QString, obstacle);
        WindowFixture f;
        // A plain file named "plain" sits where the folder of the settings file should be, so the
        // file cannot be created.
        if (obstacle == u"parent") {
            writeWholeFile(f.dir.filePath(QStringLiteral("plain")), "x");
            f.store = std::make_unique<SettingsStore>(
                f.dir.filePath(QStringLiteral("plain/Trackferry.conf")));
        }
        frmTerminal& w = f.start();
        // Here the window starts normally, and then a folder is made at the settings file's own
        // path.
        if (obstacle == u"folder")
            QVERIFY(QDir().mkpath(f.store->fileName()));
        frmProperties d(*f.services, w);
        d.show();
        d.optEcho[1]->setChecked(true);
        d.cmdOK->click();
        QVERIFY(d.isVisible());
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY2(f.prompts.asked.first().request.text.contains(f.store->fileName()),
                 qPrintable(f.prompts.asked.first().request.text));
        // The message names the settings file and uses the warning icon.
        QCOMPARE(f.prompts.asked.first().request.icon, MsgIcon::Warning);
    }

    // OK writes the file once, not once per key: a crash cannot leave half of a change.
    // Each write puts a complete new file in place (created, or renamed over the old).
    void okSavesOnce() {
        WindowFixture f;
        frmTerminal& w = f.start();
        // Non-blocking, so the read loop below ends once the queued events are used up instead of
        // waiting.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // Watches the settings folder for files created in it or moved into it.
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(f.dir.path()).constData(),
                                  IN_MOVED_TO | IN_CREATE) >= 0);
        frmProperties d(*f.services, w);
        d.optEcho[1]->setChecked(true);
        d.cmdOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        int writes = 0;
        // The buffer is aligned for inotify_event because events are read in place from it.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // Only named events for the settings file count; a direct creation and a rename
                // onto it each give one.
                if (e->len && QByteArray(e->name) == "Trackferry.conf")
                    ++writes;
                // Each event is its fixed header followed by len bytes of name, so this steps to
                // the next event.
                p += sizeof(inotify_event) + e->len;
            }
        }
        ::close(watch);
        // One event proves that all the changed keys reached the file in a single write.
        QCOMPARE(writes, 1);
        QCOMPARE(SettingsStore(f.store->fileName()).value(keys::kProperties, keys::kEcho),
                 QStringLiteral("True"));
    }

    // A rate typed into the Baudrate box is asked of the port on OK and stored; one the
    // port refuses is reported and the dialog stays open. The list stays as it is.
    void typedRates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("921600") << "921600" << true;
        QTest::newRow("250000") << "250000" << true;
        QTest::newRow("abc") << "abc" << false;
        // Zero is refused here as well as in the parser.
        QTest::newRow("0") << "0" << false;
    }
    void typedRates() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        frmProperties d(*f.services, w);
        d.show();
        // The list size is kept to check that an accepted rate is not added to the list.
        const int listed = d.cboSpeed->count();
        d.cboSpeed->setEditText(typed);
        d.cmdOK->click();
        QCOMPARE(d.cboSpeed->count(), listed);
        const QString stored =
            SettingsStore(f.store->fileName()).value(keys::kProperties, keys::kSettings);
        if (accepted) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            // Only the speed was typed; the other fields keep their defaults.
            QCOMPARE(f.comm->Settings(), typed + QStringLiteral(",n,8,1"));
            QCOMPARE(stored, typed + QStringLiteral(",n,8,1"));
            QVERIFY(f.comm->PortOpen());
            // The next dialog shows the typed rate again.
            frmProperties again(*f.services, w);
            QCOMPARE(again.cboSpeed->currentText(), typed);
        } else {
            QVERIFY(d.isVisible());
            QCOMPARE(f.prompts.asked.size(), 1);
            QVERIFY(f.prompts.asked.first().request.text.contains(QStringLiteral("speed")));
            // A refused rate stores no Settings key at all.
            QVERIFY(stored.isEmpty());
        }
    }

    // The menu command runs the dialog and then refreshes the window with the language, design and
    // settings chosen in it.
    void commandRefreshesTheWindow() {
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        // A text typed into the file-size box must survive the relabelling of its list.
        w.Filecombo->setEditText(QStringLiteral("1234 bytes"));
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<frmProperties*>(QApplication::activeModalWidget());
            QVERIFY(d);
            pick(d->cboLang, QStringLiteral("DE"));
            pick(d->cboDesign, QStringLiteral("WB13"));
            pick(d->cboSpeed, QStringLiteral("57600"));
            d->cmdOK->click();
        });
        w.mnuProperties_Click();
        // The panel shows the new speed and the German name of no flow control.
        QCOMPARE(w.panel("Settings")->text(), QStringLiteral("Einstellungen: 57600,n,8,1 Keines"));
        QCOMPARE(w.mnuFile->title(), QStringLiteral("&Datei"));
        // The size list is rebuilt in German; its last entry is the German label.
        QCOMPARE(w.Filecombo->count(), 4);
        QCOMPARE(w.Filecombo->itemText(3), QStringLiteral("bis Abbruch"));
        QCOMPARE(w.Filecombo->currentText(), QStringLiteral("1234 bytes"));
        QCOMPARE(w.termBackColor(), quint32(0x02A05000));
        QCOMPARE(w.txtTerm->palette().color(QPalette::Base), QColor(0, 80, 160));
    }
};

// QTEST_MAIN with a full application, because these tests create and show widgets.
QTEST_MAIN(TestProperties)
#include "tst_properties.moc"
