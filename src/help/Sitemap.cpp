/*
 * Turns a contents or index sitemap into a flat list of entries, scanning for only ul, object and
 * param tags with one regular expression and ignoring all other markup. Each ul tag moves the
 * depth up or down. An object starts an entry, its params fill the name and page, and its closing
 * tag keeps the entry only when it has a name.
 */
#include "Sitemap.h"

#include "help/HelpText.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace sitemap {

QList<Entry> parse(const QByteArray& html, int most) {
    const QString text = helptext::sitemap(html);
    static const QRegularExpression token(
        QStringLiteral("<\\s*(/?)\\s*(ul|object)\\b[^>]*>|<\\s*param\\s+name\\s*=\\s*\"([^\"]*)\""
                       "\\s+value\\s*=\\s*\"([^\"]*)\"[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Entry> entries;
    // Starts at -1 so that the first <ul> gives level 0; surplus closing tags can push it lower,
    // which the qMax clamps back to 0 when an entry takes its level.
    int depth = -1;
    Entry current;
    bool inObject = false;
    // The cap is checked before each match, so scanning stops as soon as `most` entries have been
    // kept.
    for (auto it = token.globalMatch(text); it.hasNext() && entries.size() < most;) {
        const QRegularExpressionMatch m = it.next();
        const QString tag = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        if (tag == u"ul") {
            depth += closing ? -1 : 1;
        } else if (tag == u"object") {
            if (!closing) {
                inObject = true;
                current = Entry{};
                current.level = qMax(0, depth);
            } else if (inObject) {
                inObject = false;
                if (!current.name.isEmpty())
                    entries.append(current);
            }
        } else if (inObject) {
            // Names and values are HTML-escaped ("&amp;" in a name).
            const QString value = QTextDocumentFragment::fromHtml(m.captured(4)).toPlainText();
            const QString name = m.captured(3).toLower();
            // Only the first name and the first local param of an object count; later duplicates
            // in the same object are ignored.
            if (name == u"name" && current.name.isEmpty())
                current.name = value;
            else if (name == u"local" && current.local.isEmpty())
                current.local = value;
        }
    }
    return entries;
}

} // namespace sitemap
