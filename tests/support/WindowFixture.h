#pragma once

#include "Doubles.h"
#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "terminal/frmTerminal.h"
#include "transfer/Transfers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Lets the program run until no transfer runs (at most a minute): a send is a job the
// port drives, so its report comes after the command has returned.
inline bool finishTransfers(frmTerminal& w, int timeoutMs = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (w.transfers().running() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // The job's last reports are queued: let them in.
    QCoreApplication::processEvents();
    return !w.transfers().running();
}

// Clicks a button as a user would; false (nothing clicked) when it is disabled, so a
// test cannot pass on a click that a user could not make.
inline bool press(QAbstractButton* button) {
    if (!button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// A main window on a settings file of its own, with scripted prompts and a fake clock.
struct WindowFixture {
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    ScriptedSerialOs os;
    std::unique_ptr<MSComm> comm;
    ProgramState state;
    FakeClock clock;
    ScriptedPrompts prompts;
    // The prompts the window uses: the scripted ones unless a test sets real ones.
    Prompts* promptsInUse = &prompts;
    int endCalls = 0;
    // What the window tells the desktop (summary|body), instead of telling it.
    QStringList desktopNotices;
    std::unique_ptr<Services> services;
    std::unique_ptr<frmTerminal> window;

    WindowFixture() {
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("Trackferry.conf")));
        comm = std::make_unique<MSComm>(
            os, [this](int port) { return portpaths::pathFor(*store, port); });
        prompts.clock = &clock;
    }
    ~WindowFixture() {
        window.reset();
        comm.reset();
    }

    void set(const QString& key, const QString& value) {
        store->setValue(keys::kProperties, key, value);
    }
    void mapPort(int port, const QString& path) { portpaths::setPathFor(*store, port, path); }

    frmTerminal& start() {
        services = std::make_unique<Services>(
            Services{*promptsInUse, clock, *store, *comm, state, [this] { ++endCalls; },
                     [this](const QString& summary, const QString& body) {
                         desktopNotices << summary + u'|' + body;
                     }});
        window = std::make_unique<frmTerminal>(*services);
        window->Form_Load();
        return *window;
    }
};
