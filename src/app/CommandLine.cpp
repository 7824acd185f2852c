#include "CommandLine.h"

#include "common/Version.h"
#include "text/Texts.h"

namespace commandline {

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

QString usage(Language language) {
    auto t = [language](T id) { return texts::get(id, language); };
    auto option = [](const char* name, const QString& what) {
        return QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(name).leftJustified(14), what);
    };
    return t(T::CommandLineUsage).arg(QStringLiteral("trackferry")) + u'\n' +
           t(T::CommandLineAbout) + QStringLiteral("\n\n") + t(T::CommandLineOptions) + u'\n' +
           option("--try", t(T::CommandLineTry)) +
           option("-v, --version", t(T::CommandLineVersion)) +
           option("-h, --help", t(T::CommandLineHelp));
}

QString version(Language language, const QString& helpFile, bool helpFound) {
    return QStringLiteral("Trackferry") + VersionText() + u'\n' +
           texts::get(helpFound ? T::VersionHelpFile : T::VersionHelpMissing, language)
               .arg(helpFile) +
           u'\n';
}

} // namespace commandline
