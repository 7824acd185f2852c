#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The contents (.hhc) and index (.hhk) of a help file: nested lists of named links.
namespace sitemap {

struct Entry {
    QString name;
    QString local; // the page, with an anchor where there is one
    int level = 0; // 0 for the top of the contents
};

// The entries in file order, with their nesting depth; at most `most` of them (a
// broken file can hold any number).
QList<Entry> parse(const QByteArray& sitemapHtml, int most = 100000);

} // namespace sitemap
