/*
 * Switches Qt's own translator to match the program's language. Each call first removes and
 * deletes the translator installed before, then installs Qt's German catalogue only when German is
 * chosen and an application exists.
 */
#include "QtTranslations.h"

#include "TextTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace texts {

void useQtTranslations(Language language) {
    // A QPointer, so it becomes null by itself if the application, which is the translator's
    // parent, deletes the translator first.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language != Language::German || !QCoreApplication::instance())
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Without Qt's catalogue installed the dialogs simply stay English.
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace texts
