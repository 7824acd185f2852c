/*
 * Switches LC_NUMERIC to a German locale for the life of a DecimalCommaLocale and puts the
 * previous one back when it dies. The constructor saves the current name and tries the known
 * German names. Only when none works does it build one with localedef, point LOCPATH at the built
 * folder and try again. A last strtod probe checks that a comma is really read as the decimal
 * point, and m_why names the first step that failed.
 */
#include "DecimalComma.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <clocale>
#include <cstdlib>

namespace {
const char* const kNames[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};

bool trySet() {
    // Tries each spelling in order and stops at the first that setlocale accepts.
    for (const char* name : kNames) {
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    }
    return false;
}

// Kept for the life of the process: glibc reads the locale files when it switches.
QString builtLocaleFolder() {
    const QString dir = QDir::tempPath() + QStringLiteral("/trackferry-test-locale");
    // A folder built earlier by this process or by an earlier run is reused, so localedef runs at
    // most once per temporary folder.
    if (QDir(dir + QStringLiteral("/de_DE.UTF-8")).exists())
        return dir;
    QDir().mkpath(dir);
    QProcess::execute(QStringLiteral("localedef"),
                      {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                       QStringLiteral("UTF-8"), dir + QStringLiteral("/de_DE.UTF-8")});
    return dir;
}
} // namespace

DecimalCommaLocale::DecimalCommaLocale() {
    // A null name only asks for the current locale. The result is copied into a QString at once
    // because setlocale may overwrite that buffer on its next call.
    m_previous = QString::fromLatin1(std::setlocale(LC_NUMERIC, nullptr));
    if (!trySet()) {
        if (QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty()) {
            m_why = QStringLiteral("no German locale and no localedef to build one");
            return;
        }
        // LOCPATH must be set before the second trySet, since setlocale looks for the locale files
        // there.
        qputenv("LOCPATH", builtLocaleFolder().toLocal8Bit());
        if (!trySet()) {
            m_why = QStringLiteral("localedef could not build de_DE.UTF-8");
            return;
        }
    }
    // "1,5" reads as 1.5 only when the comma is the decimal point. Otherwise strtod stops at the
    // comma and gives 1.
    const double probe = std::strtod("1,5", nullptr);
    m_ok = probe == 1.5;
    if (!m_ok)
        m_why = QStringLiteral("the German locale does not read a decimal comma");
}

DecimalCommaLocale::~DecimalCommaLocale() {
    std::setlocale(LC_NUMERIC, m_previous.toLatin1().constData());
}
