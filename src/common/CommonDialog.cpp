/*
 * Turns the commands' "Desc|patterns|..." filter string into Qt name filters and shows the file
 * dialog through Prompts. A chosen path is copied back into FileName and FileTitle.
 */
#include "CommonDialog.h"

#include "Prompts.h"

#include <QFileInfo>

namespace {
QString caseFreePattern(const QString& pattern) {
    // Both whole-match forms become a bare "*", so a file whose name has no dot is listed too.
    if (pattern == u"*.*" || pattern == u"*")
        return QStringLiteral("*");
    QString out;
    for (QChar c : pattern) {
        // Each letter that has two cases becomes a bracket pair, e.g. "*.log" turns into
        // "*.[lL][oO][gG]"; digits and wildcards pass unchanged.
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
        else
            out += c;
    }
    return out;
}
} // namespace

QStringList CommonDialog::toQtFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts go in description/pattern pairs; an odd last part without its patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << caseFreePattern(p.trimmed());
        out << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

bool CommonDialog::show(bool save) {
    const FileAnswer answer = m_prompts.chooseFile(
        {save, (Flags & kFileMustExist) != 0, DialogTitle, toQtFilters(Filter), FileName, InitDir});
    // On cancel FileName and FileTitle keep their earlier values.
    if (answer.cancelled)
        return false;
    FileName = answer.path;
    FileTitle = QFileInfo(answer.path).fileName();
    return true;
}
