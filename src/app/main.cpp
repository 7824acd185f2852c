#include "Program.h"
#include "TryOut.h"
#include "TryOutScreen.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/QuitSignals.h"
#include "common/Version.h"
#include "resources/Icons.h"
#include "settings/SettingsStore.h"
#include "terminal/frmTerminal.h"
#include "text/TextTable.h"
#include "text/Texts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>
#include <memory>

namespace {
// Before the settings are read, the command line and the try-out speak the desktop's
// language.
qint32 desktopLanguage() {
    return QLocale::system().language() == QLocale::German ? TextTable::kGerman
                                                           : TextTable::kEnglish;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QuitSignals quitSignals;
    QApplication::setApplicationName(QStringLiteral("Trackferry"));
    QApplication::setOrganizationName(QStringLiteral("Trackferry"));
    QApplication::setDesktopFileName(QStringLiteral(TRACKFERRY_APP_ID));

    const qint32 language = desktopLanguage();
    QCommandLineParser parser;
    parser.setApplicationDescription(texts::get(T::CommandLineAbout, language));
    parser.addHelpOption();
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           texts::get(T::CommandLineVersion, language));
    const QCommandLineOption tryOption(QStringLiteral("try"),
                                       texts::get(T::CommandLineTry, language));
    parser.addOption(versionOption);
    parser.addOption(tryOption);
    parser.process(app);
    if (parser.isSet(versionOption)) {
        // The version, and which help file the program found: where an installation
        // put it, or where it was looked for.
        const QString help = frmTerminal::programDirectory() + QStringLiteral("/ferrydisk.chm");
        std::printf("Trackferry%s\n%s\n", qPrintable(VersionText()),
                    qPrintable(texts::get(QFileInfo::exists(help) ? T::VersionHelpFile
                                                                  : T::VersionHelpMissing,
                                          language)
                                   .arg(help)));
        return 0;
    }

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
    if (parser.isSet(tryOption)) {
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
        amiga->showBeside(&program.window());
    }
    const int rc = QApplication::exec();
    running = nullptr;
    return rc;
}
