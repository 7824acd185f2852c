#pragma once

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
};
