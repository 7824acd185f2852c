#pragma once

#include "common/Language.h"
#include <QString>
#include <QStringList>
#include <functional>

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

// The arguments without the window system's own options (-platform NAME, -style NAME,
// -display NAME, -reverse …), which the application takes itself: what is left is the
// program's, so an unknown option is found before any window system is asked for.
QStringList withoutWindowSystemOptions(const QStringList& arguments);

// Whether a window system can be reached: a display is named (DISPLAY, WAYLAND_DISPLAY)
// or a platform is chosen that needs none. `environment` reads a variable.
bool displayAvailable(const QStringList& arguments,
                      const std::function<QString(const char*)>& environment);

QString usage(Language language);
// The version, and the help file the program uses or where it looked for it.
QString version(Language language, const QString& helpFile, bool helpFound);

} // namespace commandline
