#pragma once

#include "common/Language.h"

#include <QList>
#include <QString>
#include <functional>

class MSComm;
class SettingsStore;
struct ProgramState;

// The seven stored settings: described once, in settings(), and read and written
// from that description.
namespace storedsettings {

struct PortResult {
    bool ok = true;
    QString error; // description to show when start-up must stop
};

// What holds a setting while the program runs: the port values live in the component,
// the program options in the program state. A reader is handed the one of its stage.
struct Holders {
    MSComm* comm = nullptr;
    ProgramState* state = nullptr;
};

// When start-up reads a setting: the port values first, with their checks, the
// program options later.
enum class Stage { Port, Option };

enum class Type { LineParams, Integer, Boolean, LanguageCode, Text };

struct Setting {
    QString group;
    QString key;
    Type type;
    Stage stage;
    // What a fresh program holds, written as the file stores it. A missing or empty key
    // leaves the holder as it is.
    QString defaultText;
    // When the file holds this setting, start-up stops after it if it or an earlier one
    // was refused.
    bool checkAfter = false;
    // Checks the stored text and puts the value in its holder; the text of a refusal,
    // empty when taken (or left alone: a program option that does not convert).
    std::function<QString(const QString& text, Holders holders)> read;
    // The holder's value as the file stores it.
    std::function<QString(const MSComm& comm, const ProgramState& state)> write;
};

// Every stored setting, in the order start-up reads them.
const QList<Setting>& settings();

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

// The language as the file stores it ("0" English, "100" German), and back; any other
// number reads as English.
QString languageText(Language language);
Language languageFromStored(qint32 stored);

} // namespace storedsettings
