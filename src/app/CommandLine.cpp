/*
 * Reads the program's own options, takes out the window system's options, checks whether a display
 * can be reached, and builds the usage and version texts in a given language. parse stops at the
 * first help, version or unrecognised argument. asksForTextOnly runs parse on the raw arguments,
 * so help or version wins over anything else given with it. For a normal start the arguments go
 * through withoutWindowSystemOptions before parse, so Qt's options do not count as unknown.
 * displayAvailable takes the environment as a function instead of reading it itself.
 */
#include "CommandLine.h"

#include "common/Version.h"
#include "text/Texts.h"

namespace commandline {

// An empty list stays Run. --try sets Try but the loop goes on, so "--try --help" gives Help and
// "--try x" gives Unknown with x.
Parsed parse(const QStringList& arguments) {
    Parsed parsed;
    for (const QString& a : arguments) {
        if (a == u"--help" || a == u"-h" || a == u"-?") {
            parsed.action = Action::Help;
            return parsed;
        }
        if (a == u"--version" || a == u"-v") {
            parsed.action = Action::Version;
            return parsed;
        }
        if (a == u"--try") {
            parsed.action = Action::Try;
            continue;
        }
        // Any other argument ends the parse; only the first such argument is kept.
        parsed.action = Action::Unknown;
        parsed.unknown = a;
        return parsed;
    }
    return parsed;
}

bool asksForTextOnly(const QStringList& arguments) {
    const Action action = parse(arguments).action;
    return action == Action::Help || action == Action::Version;
}

QStringList withoutWindowSystemOptions(const QStringList& arguments) {
    // These options take the next argument as their value, so both are dropped: {"-style",
    // "fusion", "--try"} leaves {"--try"}.
    static const QStringList withValue{QStringLiteral("-platform"),
                                       QStringLiteral("-platformpluginpath"),
                                       QStringLiteral("-platformtheme"),
                                       QStringLiteral("-plugin"),
                                       QStringLiteral("-qwindowgeometry"),
                                       QStringLiteral("-qwindowtitle"),
                                       QStringLiteral("-qwindowicon"),
                                       QStringLiteral("-display"),
                                       QStringLiteral("-geometry"),
                                       QStringLiteral("-style"),
                                       QStringLiteral("-stylesheet"),
                                       QStringLiteral("-session"),
                                       QStringLiteral("-name"),
                                       QStringLiteral("-title"),
                                       QStringLiteral("-visual")};
    static const QStringList alone{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                   QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                                   QStringLiteral("-sync")};
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (withValue.contains(a)) {
            // When such an option comes last, i passes the end and the loop stops without reading
            // beyond the list.
            ++i; // its value
            continue;
        }
        // The "-style=NAME" forms carry their value in the same argument, so only that one
        // argument goes.
        if (alone.contains(a) || a.startsWith(QStringLiteral("-style=")) ||
            a.startsWith(QStringLiteral("-stylesheet=")) ||
            a.startsWith(QStringLiteral("-qmljsdebugger=")))
            continue;
        out << a;
    }
    return out;
}

bool displayAvailable(const QStringList& arguments,
                      const std::function<QString(const char*)>& environment) {
    QString platform = environment("QT_QPA_PLATFORM");
    // Only the first -platform counts; one with no value after it leaves the environment's choice.
    const qsizetype at = arguments.indexOf(QStringLiteral("-platform"));
    if (at >= 0 && at + 1 < arguments.size())
        platform = arguments[at + 1];
    // Keeps the platform name alone: "xcb:option" becomes "xcb", and anything after a ';' is
    // dropped.
    platform = platform.section(u':', 0, 0).section(u';', 0, 0);
    const bool x11 = !environment("DISPLAY").isEmpty();
    const bool wayland = !environment("WAYLAND_DISPLAY").isEmpty();
    // With no platform named, either kind of display is enough.
    if (platform.isEmpty())
        return x11 || wayland;
    if (platform == u"xcb")
        return x11;
    if (platform.startsWith(QStringLiteral("wayland")))
        return wayland;
    return true; // offscreen, vnc, eglfs …: they need no display named
}

QString usage(Language language) {
    auto t = [language](T id) { return texts::get(id, language); };
    auto option = [](const char* name, const QString& what) {
        // Names are padded to 14 columns so the descriptions line up; a longer name pushes its
        // description right rather than being cut.
        return QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(name).leftJustified(14), what);
    };
    return t(T::CommandLineUsage).arg(QStringLiteral("trackferry")) + u'\n' +
           t(T::CommandLineAbout) + QStringLiteral("\n\n") + t(T::CommandLineOptions) + u'\n' +
           option("--try", t(T::CommandLineTry)) +
           option("-v, --version", t(T::CommandLineVersion)) +
           option("-h, --help", t(T::CommandLineHelp));
}

// helpFound only picks the wording; both texts take the help file's path as their argument.
QString version(Language language, const QString& helpFile, bool helpFound) {
    return QStringLiteral("Trackferry") + VersionText() + u'\n' +
           texts::get(helpFound ? T::VersionHelpFile : T::VersionHelpMissing, language)
               .arg(helpFile) +
           u'\n';
}

} // namespace commandline
