#pragma once

#include <QString>

class SettingsStore;

// The folder each kind of file was last chosen in, so the next dialog of that kind
// opens there. Kept in the settings store's group "Folders".
namespace folders {

enum class Kind { Send, Receive, Log };

// Empty when none is known or the folder is gone.
QString last(const SettingsStore& store, Kind kind);
// Remembers the folder of a chosen file and saves it.
void remember(SettingsStore& store, Kind kind, const QString& chosenFile);

} // namespace folders
