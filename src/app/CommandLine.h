#pragma once

#include "common/Language.h"
#include <QString>
#include <QStringList>

// The program's command line, answered in the desktop's language. --help and
// --version need no display: they are answered before the window system is asked for.
namespace commandline {

enum class Action { Run, Try, Help, Version, Unknown };

struct Parsed {
    Action action = Action::Run;
    QString unknown; // the option not understood
};

// The arguments after the program's name (the window system's own options, such as
// -platform, already taken out).
Parsed parse(const QStringList& arguments);

// Whether the arguments ask for help or the version alone.
bool asksForTextOnly(const QStringList& arguments);

QString usage(Language language);
// The version, and the help file the program uses or where it looked for it.
QString version(Language language, const QString& helpFile, bool helpFound);

} // namespace commandline
