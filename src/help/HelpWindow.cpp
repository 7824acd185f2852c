/*
 * Shows a help file's pages in a window with a contents tree, an index with find-as-you-type, and
 * a word search. load reads the file in isolation, keeps the content, fills the contents from
 * /toc.hhc and the index from /index.hhk, and opens the first contents entry. Every entry, index
 * item and search result carries a page path in its UserRole data, which openPage turns into a
 * chm: URL. ChmBrowser answers each resource request from the content alone, and safeHtml turns
 * pages too large or too deeply nested into plain text before they are laid out or searched.
 */
#include "HelpWindow.h"

#include "help/HelpText.h"
#include "help/Sitemap.h"
#include "resources/Icons.h"
#include "text/Texts.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kScheme = QStringLiteral("chm");

QUrl pageUrl(const QString& local) {
    QString path = local;
    QString anchor;
    if (const qsizetype hash = path.indexOf(u'#'); hash >= 0) {
        anchor = path.mid(hash + 1);
        path.truncate(hash);
    }
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(path.startsWith(u'/') ? path : u'/' + path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

QString pageTitle(const QByteArray& html, const QString& fallback) {
    // Non-greedy and across lines, so the first title element is taken; a page without one is
    // named by the fallback path.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(helptext::page(html));
    return m.hasMatch() ? m.captured(1).trimmed() : fallback;
}
} // namespace

ChmBrowser::ChmBrowser(const HelpContent& content, QWidget* parent)
    : QTextBrowser(parent), m_content(content) {
    // Links are followed by the browser itself, which loads them through loadResource.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant ChmBrowser::loadResource(int type, const QUrl& name) {
    // An empty answer, not none: for none the document would read a local file itself.
    const bool fromTheFile = name.scheme() == kScheme;
    const QByteArray data = fromTheFile ? m_content.object(name.path()) : QByteArray();
    switch (type) {
    case QTextDocument::HtmlResource:
        return safeHtml(data);
    case QTextDocument::StyleSheetResource:
        // Style sheets are decoded like pages and cut to the same size limit.
        return helptext::page(data.left(kMaxPageBytes));
    case QTextDocument::ImageResource: {
        QImage image;
        if (!data.isEmpty())
            image.loadFromData(data);
        if (image.isNull()) {
            // A picture the file does not hold is an empty spot: for a null image the
            // text layout would try the name as a local file.
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
        return image;
    }
    default:
        return data;
    }
}

QString ChmBrowser::safeHtml(const QByteArray& page) {
    const QString html = helptext::page(page.left(kMaxPageBytes));
    // The deepest nesting of the elements the layout descends into.
    static const QRegularExpression nesting(
        QStringLiteral("<\\s*(/?)\\s*(table|tr|td|th|ul|ol|li|div|blockquote|dl|dd)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Counts an opening tag of these elements as one level in and a closing tag as one level out;
    // deepest is the highest count reached. Example: <table><tr><td> reaches 3.
    int depth = 0;
    int deepest = 0;
    for (auto it = nesting.globalMatch(html); it.hasNext();) {
        depth += it.next().capturedView(1).isEmpty() ? 1 : -1;
        deepest = qMax(deepest, depth);
    }
    // The size is checked on the raw bytes, so a longer page becomes plain text made from its
    // first kMaxPageBytes only.
    if (page.size() <= kMaxPageBytes && deepest <= kMaxNesting)
        return html;
    // Too large or too deep to lay out: its words as plain text.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // Tags are removed and the rest escaped, so nothing of the page is read as markup.
    text.remove(tag);
    return QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>");
}

HelpWindow::HelpWindow(Language language, QWidget* parent)
    : QMainWindow(parent), m_language(language) {
    auto t = [this](T id) { return texts::get(id, m_language); };
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(t(T::HelpTitle));
    setWindowIcon(icons::appIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 560);

    back = new QToolButton(this);
    back->setObjectName(QStringLiteral("back"));
    back->setText(t(T::HelpBack));
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    forward = new QToolButton(this);
    forward->setObjectName(QStringLiteral("forward"));
    forward->setText(t(T::HelpForward));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    contents = new QTreeWidget;
    contents->setObjectName(QStringLiteral("contents"));
    contents->setHeaderHidden(true);
    // The accessible name drops the & that marks the tab's shortcut letter.
    contents->setAccessibleName(t(T::HelpContentsTab).remove(u'&'));
    tabs->addTab(contents, t(T::HelpContentsTab));

    auto* indexPage = new QWidget;
    indexFind = new QLineEdit;
    indexFind->setObjectName(QStringLiteral("indexFind"));
    indexFind->setPlaceholderText(t(T::HelpFindInIndex));
    indexFind->setAccessibleName(t(T::HelpFindInIndex));
    index = new QListWidget;
    index->setObjectName(QStringLiteral("index"));
    index->setAccessibleName(t(T::HelpIndexTab).remove(u'&'));
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(indexFind);
    indexLayout->addWidget(index);
    tabs->addTab(indexPage, t(T::HelpIndexTab));

    auto* searchPage = new QWidget;
    searchWords = new QLineEdit;
    searchWords->setObjectName(QStringLiteral("searchWords"));
    searchWords->setPlaceholderText(t(T::HelpFindWords));
    searchWords->setAccessibleName(t(T::HelpFindWords));
    searchResults = new QListWidget;
    searchResults->setObjectName(QStringLiteral("searchResults"));
    searchResults->setAccessibleName(t(T::HelpSearchTab).remove(u'&'));
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(searchWords);
    searchLayout->addWidget(searchResults);
    tabs->addTab(searchPage, t(T::HelpSearchTab));

    page = new ChmBrowser(m_content);
    page->setObjectName(QStringLiteral("page"));
    page->setAccessibleName(t(T::HelpPageName));

    auto* area = new QWidget;
    auto* splitter = new QSplitter;
    splitter->addWidget(tabs);
    splitter->addWidget(page);
    splitter->setStretchFactor(1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(area);
    layout->addLayout(buttons);
    layout->addWidget(splitter);
    setCentralWidget(area);
    // Escape closes the help, as it closes other windows one reads and leaves.
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    connect(back, &QToolButton::clicked, page, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, page, &QTextBrowser::forward);
    // The buttons follow the browser's history, starting disabled.
    connect(page, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(page, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    // Items without a page, such as the nothing-found search line, have no path and open nothing.
    auto openItem = [this](const QString& local) {
        if (!local.isEmpty())
            openPage(local);
    };
    // An entry shows its page when it becomes current (arrow keys), and again on a
    // click or Return even when it already is (after a link or Back moved away).
    auto openTreeItem = [openItem](QTreeWidgetItem* item) {
        if (item)
            openItem(item->data(0, Qt::UserRole).toString());
    };
    connect(contents, &QTreeWidget::currentItemChanged, this, openTreeItem);
    connect(contents, &QTreeWidget::itemClicked, this, openTreeItem);
    connect(contents, &QTreeWidget::itemActivated, this, openTreeItem);
    auto openListItem = [openItem](QListWidgetItem* item) {
        if (item)
            openItem(item->data(Qt::UserRole).toString());
    };
    // The index responds to clicks and activation, not to a change of current row, so typing in
    // indexFind only moves the selection; Return there opens the selected entry.
    connect(index, &QListWidget::itemActivated, this, openListItem);
    connect(index, &QListWidget::itemClicked, this, openListItem);
    connect(indexFind, &QLineEdit::textChanged, this, &HelpWindow::findInIndex);
    connect(indexFind, &QLineEdit::returnPressed, this, [this] {
        if (QListWidgetItem* item = index->currentItem())
            openPage(item->data(Qt::UserRole).toString());
    });
    connect(searchWords, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(searchResults, &QListWidget::itemActivated, this, openListItem);
    connect(searchResults, &QListWidget::itemClicked, this, openListItem);
}

bool HelpWindow::load(const QString& path) {
    return load(HelpContent::readIsolated(path), path);
}

bool HelpWindow::load(const HelpContent& content, const QString& path) {
    // Content and path are replaced even when the file lacks /toc.hhc; the empty content
    // readIsolated gives on failure ends here with false.
    m_path = path;
    m_content = content;
    if (m_content.object(QStringLiteral("/toc.hhc")).isEmpty())
        return false;
    fillContents();
    fillIndex();
    if (contents->topLevelItemCount() > 0)
        openPage(contents->topLevelItem(0)->data(0, Qt::UserRole).toString());
    return true;
}

void HelpWindow::fillContents() {
    contents->clear();
    QList<QTreeWidgetItem*> parents;
    const QList<sitemap::Entry> entries =
        sitemap::parse(m_content.object(QStringLiteral("/toc.hhc")), kMaxEntries);
    // Bounded in number and depth: the tree lays itself out recursively.
    for (const sitemap::Entry& e : entries.mid(0, kMaxEntries)) {
        // Keeps the ancestors for this level, never more than one step deeper than the last entry
        // and never past kMaxDepth - 1. Example: with parents [A], an entry at level 3 gets size
        // min(1, 3) = 1 and becomes A's child.
        parents.resize(qMin<qsizetype>(parents.size(), qMin(e.level, kMaxDepth - 1)));
        auto* item =
            parents.isEmpty() ? new QTreeWidgetItem(contents) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.name);
        item->setData(0, Qt::UserRole, e.local);
        // Every entry can parent the next deeper one, not only headings.
        parents.append(item);
    }
    contents->expandAll();
}

void HelpWindow::fillIndex() {
    index->clear();
    const QList<sitemap::Entry> entries =
        sitemap::parse(m_content.object(QStringLiteral("/index.hhk")), kMaxEntries);
    for (const sitemap::Entry& e : entries.mid(0, kMaxEntries)) {
        auto* item = new QListWidgetItem(e.name, index);
        item->setData(Qt::UserRole, e.local);
    }
}

void HelpWindow::findInIndex(const QString& text) {
    for (int i = 0; i < index->count(); ++i) {
        // Picks the first name that begins with the typed text, ignoring case; empty text picks
        // the first row, and no match keeps the selection.
        if (index->item(i)->text().startsWith(text.trimmed(), Qt::CaseInsensitive)) {
            index->setCurrentRow(i);
            index->scrollToItem(index->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

QList<QPair<QString, QString>> HelpWindow::search(const QString& words) const {
    QList<QPair<QString, QString>> found;
    // Words are split on spaces. A page matches when its plain text holds each word, in any case
    // and any order, even as part of a longer word.
    const QStringList wanted = words.split(u' ', Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        return found;
    for (const QString& path : m_content.pages()) {
        const QByteArray html = m_content.object(path);
        // Uses the same safeHtml reduction as for display, so oversized or deeply nested pages are
        // searched as their text.
        const QString text =
            QTextDocumentFragment::fromHtml(ChmBrowser::safeHtml(html)).toPlainText();
        const bool all = std::all_of(wanted.cbegin(), wanted.cend(), [&text](const QString& w) {
            return text.contains(w, Qt::CaseInsensitive);
        });
        if (all)
            found.append({pageTitle(html, path), path});
    }
    return found;
}

void HelpWindow::runSearch() {
    searchResults->clear();
    const auto found = search(searchWords->text());
    for (const auto& [title, path] : found) {
        auto* item = new QListWidgetItem(title, searchResults);
        item->setData(Qt::UserRole, path);
    }
    if (found.isEmpty())
        new QListWidgetItem(texts::get(T::HelpNothingFound, m_language), searchResults);
    else
        searchResults->setCurrentRow(0);
}

void HelpWindow::openPage(const QString& local) {
    const QUrl url = pageUrl(local);
    // An equal URL is not set again, so several signals for one entry load the page only once.
    if (page->source() != url)
        page->setSource(url);
}

void HelpWindow::showOn(Start start) {
    tabs->setCurrentIndex(start == Start::Contents ? 0 : 1);
    show();
    raise();
    activateWindow();
    // The find field takes the keys for the index, and the tree takes them for the contents.
    if (start == Start::Index)
        indexFind->setFocus();
    else
        contents->setFocus();
}

void HelpWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The first time centred on the main window, later where the user left it.
    if (const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(main->frameGeometry().center());
        move(frame.topLeft());
    }
}
