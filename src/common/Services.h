#pragma once

#include <QString>
#include <functional>

class Clock;
class MSComm;
class Prompts;
class SettingsStore;
struct ProgramState;

// What the windows are given by main (and by the tests, with doubles).
struct Services {
    Prompts& prompts;
    Clock& clock;
    SettingsStore& store;
    MSComm& comm;
    ProgramState& state;
    // Ends the program's event loop; tests record the call instead.
    std::function<void()> endProgram;
    // Tells the desktop something happened while the user looked elsewhere (summary,
    // body); empty: the desktop's notification service, or the window asks for attention.
    std::function<void(const QString&, const QString&)> tellDesktop = {};
};
