#include "Peer.h"
#include "Pty.h"
#include "WindowFixture.h"
#include "text/TextTable.h"
#include "transfer/Transfers.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <sys/stat.h>

namespace {
// Answers the real dialogs and message boxes the program shows, one handler for each
// new modal window in turn; a window no handler expects is closed and recorded.
class ModalRobot {
  public:
    using Handler = std::function<void(QWidget*)>;
    std::deque<Handler> handlers;
    QStringList unexpected;

    ModalRobot() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start(20);
    }

  private:
    void step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->property("robotSeen").toBool())
            return;
        modal->setProperty("robotSeen", true);
        if (handlers.empty()) {
            unexpected << QString::fromLatin1(modal->metaObject()->className()) + u' ' +
                              modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                unexpected << box->text();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        const Handler h = handlers.front();
        handlers.pop_front();
        h(modal);
    }
    QTimer m_timer;
};

// Types a name into the file dialog and presses Enter, as a user does.
ModalRobot::Handler typeName(const QString& path) {
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
        // A dialog that refused the name is still open: close it so the test goes on.
        QTimer::singleShot(300, dialog, [dialog] {
            if (!dialog->isVisible())
                return;
            if (auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                top && top != dialog)
                top->reject();
            dialog->reject();
        });
    };
}
} // namespace

// The real file dialog lets the program see any name the user types; the program's
// own checks decide what happens to a name that does not exist.
class TestFileDialogs : public QObject {
    Q_OBJECT
  private slots:
    void newLogFileIsCreated() {
        WindowFixture f;
        QtPrompts real;
        f.promptsInUse = &real;
        frmTerminal& w = f.start();
        const QString path = f.dir.filePath(QStringLiteral("new.log"));
        ModalRobot robot;
        robot.handlers.push_back(typeName(path));
        w.mnuOpenLog_Click();
        QVERIFY2(robot.unexpected.isEmpty(), qPrintable(robot.unexpected.join(u'|')));
        QVERIFY(robot.handlers.empty());
        QVERIFY(w.logOpen());
        w.AppendToTerminal(QStringLiteral("logged\r"));
        w.mnuCloseLog_Click();
        QCOMPARE(readWholeFile(path), QByteArray("logged\r\n"));
    }

    // The dialog lists a folder without reading what its files hold: a FIFO there does
    // not hold it, and a file's type comes from its name, not its first bytes.
    void listingReadsNoContent() {
        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString picture = folder.filePath(QStringLiteral("picture"));
        writeWholeFile(picture, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'));
        QtPrompts real;
        QString pictureType;
        bool listed = false;
        ModalRobot robot;
        robot.handlers.push_back([&](QWidget* w) {
            auto* dialog = qobject_cast<QDialog*>(w);
            const auto rejectOnReturn = qScopeGuard([dialog] { dialog->reject(); });
            auto* fileDialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(fileDialog);
            QVERIFY(fileDialog->testOption(QFileDialog::DontUseNativeDialog));
            pictureType = fileDialog->iconProvider()->type(QFileInfo(picture));
            auto* view = fileDialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            QVERIFY(view);
            // The picture is listed, the FIFO beside it held nothing up.
            QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) >= 1);
            listed = true;
        });
        const FileAnswer answer =
            real.chooseFile({false, false, QStringLiteral("Open"), {}, {}, folder.path()});
        QVERIFY(answer.cancelled);
        QVERIFY(listed);
        QVERIFY2(!pictureType.contains(QStringLiteral("PNG"), Qt::CaseInsensitive),
                 qPrintable(pictureType));
        QVERIFY2(robot.unexpected.isEmpty(), qPrintable(robot.unexpected.join(u'|')));
    }

    void missingFileToSendIsTheProgramsMessage() {
        PtyPair pty;
        WindowFixture f;
        QtPrompts real;
        f.promptsInUse = &real;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        const QString path = f.dir.filePath(QStringLiteral("missing.adf"));
        QString shown;
        ModalRobot robot;
        robot.handlers.push_back(typeName(path));
        robot.handlers.push_back([&shown](QWidget* box) {
            auto* b = qobject_cast<QMessageBox*>(box);
            QVERIFY(b);
            shown = b->text();
            b->accept();
        });
        // The dialog comes again; this time the user cancels it.
        robot.handlers.push_back([](QWidget* dialog) {
            QVERIFY(qobject_cast<QFileDialog*>(dialog));
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY2(robot.unexpected.isEmpty(), qPrintable(robot.unexpected.join(u'|')));
        QVERIFY(robot.handlers.empty());
        QCOMPARE(shown, path + TextTable::text(Language::English, 81));
        QCOMPARE(pty.readAvailable(50), QByteArray());
    }

    // Each kind of file dialog opens in the folder its last file was chosen in, kept
    // apart from the other kinds and from the Properties settings.
    void foldersRemembered_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("send") << "Send";
        QTest::newRow("receive") << "Receive";
        QTest::newRow("log") << "Log";
    }
    void foldersRemembered() {
        QFETCH(QString, kind);
        PtyPair pty;
        WindowFixture f;
        f.mapPort(1, pty.slavePath());
        frmTerminal& w = f.start();
        w.portToggle();
        const QString folder = f.dir.filePath(QStringLiteral("disks"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/a.adf");
        writeWholeFile(file, QByteArray(16, 'x'));
        auto run = [&] {
            if (kind == u"Send") {
                f.prompts.answers.push_back(MsgResult::No); // send another?
                QVERIFY(press(w.Send));
                QVERIFY(finishTransfers(w));
            } else if (kind == u"Receive") {
                f.prompts.answers.push_back(MsgResult::No); // replace?
                QVERIFY(press(w.Receive));
                QVERIFY(finishTransfers(w));
            } else {
                f.prompts.answers.push_back(MsgResult::Cancel); // replace question
                w.mnuOpenLog_Click();
            }
        };
        f.prompts.files.push_back({false, file});
        f.prompts.files.push_back({true, {}});
        run();
        f.prompts.files.push_back({true, {}});
        run();
        QVERIFY(f.prompts.fileRequests.size() >= 2);
        QVERIFY(f.prompts.fileRequests.first().directory.isEmpty());
        QCOMPARE(f.prompts.fileRequests.last().directory, folder);
        QCOMPARE(SettingsStore(f.store->fileName()).value(QStringLiteral("Folders"), kind), folder);
        QVERIFY(
            SettingsStore(f.store->fileName()).value(keys::kProperties, keys::kSettings).isEmpty());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
