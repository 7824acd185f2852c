#include "common/Clock.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "common/QuitSignals.h"
#include "serial/MSComm.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "terminal/frmTerminal.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QuitSignals quitSignals;
    QApplication::setApplicationName(QStringLiteral("Trackferry"));
    QApplication::setOrganizationName(QStringLiteral("Trackferry"));

    SettingsStore store;
    PosixSerialOs os;
    MSComm comm(os, [&store](int port) { return portpaths::pathFor(store, port); });
    ProgramState state;
    SystemClock clock;
    QtPrompts prompts;

    frmTerminal window(
        Services{prompts, clock, store, comm, state, [] { QCoreApplication::exit(0); }});
    prompts.setParent(&window);
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &window,
                     &frmTerminal::quitOnSignal);
    window.Form_Load();
    window.show();
    const int rc = QApplication::exec();
    comm.setPortOpen(false);
    return rc;
}
