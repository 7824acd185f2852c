#pragma once

#include <QString>

class MSComm;
class SettingsStore;
struct ProgramState;

// Reading the stored settings at start-up and writing them after the Properties dialog.
namespace storedsettings {

struct PortResult {
    bool ok = true;
    QString error; // description to show when start-up must stop
};

// "Settings", "CommPort" and "Handshaking" into the component, with the checks that
// end start-up: after "Settings", and after "Handshaking" (which also reports a
// refused "CommPort").
PortResult applyPortSettings(const SettingsStore& store, MSComm& comm);

// "Echo", "Auto", "Language" and "Design" into the program options; a value that
// does not convert leaves the option as it was. A language other than English or
// German reads as English.
void readProgramOptions(const SettingsStore& store, ProgramState& state);

// All seven keys, the port values as the component holds them, saved at once; false
// when the file could not be written (the store's saveError() says why).
bool writeAll(SettingsStore& store, const MSComm& comm, const ProgramState& state);

} // namespace storedsettings
