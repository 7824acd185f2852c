// Renders Trackferry's windows to PNG files for the README and the metainfo, from a
// real session with the try-out peer: the main window in English and German in each
// of the three designs, the status window during a receive, Properties, About and
// the help. Run by scripts/screenshots on the offscreen platform.
//   screenshots OUTDIR
#include "app/Program.h"
#include "app/TryOut.h"
#include "app/TryOutScreen.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "disk/frmDiskContents.h"
#include "help/frmAbout.h"
#include "terminal/TerminalView.h"
#include "text/TextTable.h"
#include "transfer/Transfers.h"
#include "transfer/frmCancelSend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>

namespace {
// Answers the file dialogs from a list and every question with No.
class ListedAnswers final : public Prompts {
  public:
    MsgResult message(const MessageRequest&) override { return MsgResult::No; }
    QString input(const QString&, const QString&, const QString& text) override { return text; }
    int chooseItem(const QString&, const QString&, const QStringList&) override { return -1; }
    FileAnswer chooseFile(const FileRequest&) override {
        if (files.empty())
            return {};
        FileAnswer answer{false, files.front()};
        files.pop_front();
        return answer;
    }
    std::deque<QString> files;
};

bool waitFor(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class Shots {
  public:
    explicit Shots(QString folder) : m_folder(std::move(folder)) {}

    bool save(QWidget* window, const QString& name) {
        QCoreApplication::processEvents();
        const QString file = m_folder + u'/' + name + QStringLiteral(".png");
        if (!window || !window->grab().save(file)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(file));
            m_ok = false;
            return false;
        }
        std::printf("%s\n", qPrintable(file));
        return true;
    }
    bool ok() const { return m_ok; }

  private:
    QString m_folder;
    bool m_ok = true;
};

// One try-out session in a language: a disk image from the peer and back again,
// then the pictures.
bool session(Language language, const QString& suffix, Shots& shots, bool allWindows) {
    QTemporaryDir files(QDir::tempPath() + QStringLiteral("/disks-XXXXXX"));
    TryOut tryOut(TryOut::peerBesideProgram(), language);
    if (!tryOut.start()) {
        std::fprintf(stderr, "screenshots: %s\n", qPrintable(tryOut.error()));
        return false;
    }
    SettingsStore store(tryOut.settingsFile());
    store.setValue(keys::kProperties, keys::kDesign, QStringLiteral("STD"));
    ListedAnswers answers;
    SystemClock clock;
    Program program(store, answers, clock, [] {});
    frmTerminal& window = program.window();
    window.show();
    TryOutScreen amiga(tryOut.peer(), language, &window);
    amiga.showBeside(&window);
    auto shows = [&window](const QString& text) {
        return [&window, text] { return window.txtTerm->model().text().contains(text); };
    };
    // Each side reports a CRC-32 after each transfer.
    auto crcLinesAtLeast = [&window](int lines) {
        return [&window, lines] {
            return window.txtTerm->model().text().count(QStringLiteral("CRC32")) >= lines;
        };
    };
    // The peer's words end with how to get a disk from it.
    if (!waitFor(shows(language == Language::German ? QStringLiteral("senden\" drücken.")
                                                    : QStringLiteral("in the Amiga window.")),
                 10000))
        return false;

    // Receive: the Amiga window's button clicked once the receive waits; the status
    // window is taken midway.
    const QString image = files.filePath(QStringLiteral("Workbench.adf"));
    answers.files.push_back(image);
    bool statusTaken = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        frmCancelSend* status = window.statusWindow();
        if (!statusTaken && status && status->isVisible() && status->prgTransfer->value() >= 40) {
            statusTaken = true;
            shots.save(status, QStringLiteral("status") + suffix);
        }
    });
    watch.start(50);
    QTimer::singleShot(300, &amiga,
                       [&amiga] { QTest::mouseClick(amiga.sendDisk, Qt::LeftButton); });
    window.transfers().ReceiveFile();
    watch.stop();
    // The peer's own report comes after the program's.
    if (!waitFor(crcLinesAtLeast(2), 10000))
        return false;

    // And back to the peer.
    answers.files.push_back(image);
    window.transfers().SendWholeFile();
    if (!waitFor(crcLinesAtLeast(4), 20000))
        return false;
    window.txtTerm->renderNow();
    shots.save(&amiga, QStringLiteral("tryout") + suffix);

    for (const QString& design :
         {QStringLiteral("STD"), QStringLiteral("WB13"), QStringLiteral("WB20")}) {
        program.state().DesignName = design;
        window.ApplyDesign();
        shots.save(&window, QStringLiteral("main") + suffix + u'-' + design);
    }
    if (!allWindows)
        return true;
    program.state().DesignName = QStringLiteral("STD");
    window.ApplyDesign();

    QTimer::singleShot(500, &window, [&shots] {
        QWidget* dialog = QApplication::activeModalWidget();
        shots.save(dialog, QStringLiteral("properties"));
        if (dialog)
            dialog->close();
    });
    window.mnuProperties_Click();

    window.mnuHelpAbout_Click();
    shots.save(window.aboutWindow(), QStringLiteral("about"));
    window.showHelp(HelpWindow::Start::Contents);
    if (HelpWindow* help = window.helpWindow()) {
        help->resize(760, 520);
        shots.save(help, QStringLiteral("help"));
    }
    // The disk just received, looked inside.
    window.openDiskContents(image);
    if (frmDiskContents* contents = window.diskContentsWindow()) {
        contents->resize(640, 420);
        shots.save(contents, QStringLiteral("contents"));
    }
    return true;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trackferry"));
    QApplication::setOrganizationName(QStringLiteral("Trackferry"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTDIR\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    Shots shots(folder);
    const bool done = session(Language::English, QStringLiteral("-en"), shots, true) &&
                      session(Language::German, QStringLiteral("-de"), shots, false);
    if (!done)
        std::fprintf(stderr, "screenshots: the session did not finish\n");
    return done && shots.ok() ? 0 : 1;
}
