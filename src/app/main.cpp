#include "CommandLine.h"
#include "Program.h"
#include "TryOut.h"
#include "TryOutScreen.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/QuitSignals.h"
#include "common/Version.h"
#include "resources/Icons.h"
#include "settings/SettingsStore.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"
#include "text/TextTable.h"
#include "text/Texts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>
#include <memory>

namespace {
// Before the settings are read, the command line and the try-out speak the desktop's
// language.
Language desktopLanguage() {
    return QLocale::system().language() == QLocale::German ? Language::German : Language::English;
}
} // namespace

int main(int argc, char* argv[]) {
    const Language language = desktopLanguage();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (commandline::asksForTextOnly(arguments)) {
        // Answered without a display: no window system is asked for.
        QCoreApplication core(argc, argv);
        if (commandline::parse(arguments).action == commandline::Action::Help) {
            std::fputs(qPrintable(commandline::usage(language)), stdout);
            return 0;
        }
        // Which help file the program found: where an installation put it, or where
        // it was looked for, in the language it is answered in.
        const QString help = frmTerminal::programDirectory() +
                             texts::get(T::HelpFile, language).replace(u'\\', u'/');
        std::fputs(qPrintable(commandline::version(language, help, QFileInfo::exists(help))),
                   stdout);
        return 0;
    }

    // Both said before the window system is asked for: without a display, Qt would
    // abort the program with its own advice.
    const commandline::Parsed parsed =
        commandline::parse(commandline::withoutWindowSystemOptions(arguments));
    if (parsed.action == commandline::Action::Unknown) {
        std::fprintf(stderr, "trackferry: %s\n%s",
                     qPrintable(texts::get(T::CommandLineUnknown, language).arg(parsed.unknown)),
                     qPrintable(commandline::usage(language)));
        return 2;
    }
    if (!commandline::displayAvailable(
            arguments, [](const char* name) { return qEnvironmentVariable(name); })) {
        std::fprintf(stderr, "trackferry: %s\n",
                     qPrintable(texts::get(T::CommandLineNoDisplay, language)));
        return 1;
    }

    QApplication app(argc, argv);
    QuitSignals quitSignals;
    QApplication::setApplicationName(QStringLiteral("Trackferry"));
    QApplication::setOrganizationName(QStringLiteral("Trackferry"));
    QApplication::setDesktopFileName(QStringLiteral(TRACKFERRY_APP_ID));
    const bool tryItOut = parsed.action == commandline::Action::Try;

    // A quit signal before the window runs (while a start-up message waits for an
    // answer) closes that message and any that would follow; the program then ends
    // through its closing procedure as soon as it stands.
    QtPrompts prompts;
    frmTerminal* running = nullptr;
    bool quitEarly = false;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, [&] {
        if (running) {
            running->quitOnSignal();
            return;
        }
        quitEarly = true;
        prompts.dismissAll();
    });

    std::unique_ptr<TryOut> tryOut;
    std::unique_ptr<SettingsStore> store;
    if (tryItOut) {
        tryOut = std::make_unique<TryOut>(TryOut::peerBesideProgram(), language);
        if (!tryOut->start()) {
            std::fprintf(stderr, "trackferry: %s\n", qPrintable(tryOut->error()));
            QApplication::setWindowIcon(icons::appIcon());
            prompts.message(
                {tryOut->error(), {}, MsgIcon::Critical, MsgButtons::Ok, MsgResult::Ok});
            return 1;
        }
        store = std::make_unique<SettingsStore>(tryOut->settingsFile());
    } else {
        store = std::make_unique<SettingsStore>();
    }

    SystemClock clock;
    Program program(*store, prompts, clock, [] { QCoreApplication::exit(0); });
    prompts.setParent(&program.window());
    if (quitEarly) {
        program.window().quitOnSignal();
        return 0;
    }
    running = &program.window();
    program.window().show();
    std::unique_ptr<TryOutScreen> amiga;
    if (tryOut) {
        amiga = std::make_unique<TryOutScreen>(tryOut->peer(), language, &program.window());
        // Wide enough for the disk line of the peer's disk to read without scrolling.
        frmTerminal& window = program.window();
        const QString diskLine =
            texts::get(T::DiskLine, language) +
            QStringLiteral("DOS0 (OFS), bootable, volume \"Trackferry Try-Out\", 1 file in 0 "
                           "folders, 4 of 1758 blocks used, no damage found");
        // The sample is the English line; the German one is about a fifth longer.
        const int lineWidth = window.txtTerm->fontMetrics().horizontalAdvance(diskLine) *
                              (language == Language::German ? 13 : 11) / 10;
        amiga->showBeside(&window, window.frameGeometry().width() - window.txtTerm->width() +
                                       lineWidth + 40);
    }
    const int rc = QApplication::exec();
    running = nullptr;
    return rc;
}
