#include "HelpWindow.h"

#include "help/Sitemap.h"
#include "resources/Icons.h"
#include "text/Texts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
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
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(QString::fromUtf8(html));
    return m.hasMatch() ? m.captured(1).trimmed() : fallback;
}
} // namespace

ChmBrowser::ChmBrowser(const ChmFile& file, QWidget* parent) : QTextBrowser(parent), m_file(file) {
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant ChmBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() != kScheme)
        return {}; // pages of the help file only; nothing is fetched from elsewhere
    const QByteArray data = m_file.read(name.path());
    if (type == QTextDocument::HtmlResource)
        return QString::fromUtf8(data);
    return data;
}

HelpWindow::HelpWindow(qint32 languageOffset, QWidget* parent)
    : QWidget(parent, Qt::Window), m_language(languageOffset) {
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

    page = new ChmBrowser(m_file);
    page->setObjectName(QStringLiteral("page"));
    page->setAccessibleName(t(T::HelpPageName));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(page);
    splitter->setStretchFactor(1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);

    connect(back, &QToolButton::clicked, page, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, page, &QTextBrowser::forward);
    connect(page, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(page, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    auto openItem = [this](const QString& local) {
        if (!local.isEmpty())
            openPage(local);
    };
    connect(contents, &QTreeWidget::currentItemChanged, this, [openItem](QTreeWidgetItem* item) {
        if (item)
            openItem(item->data(0, Qt::UserRole).toString());
    });
    connect(index, &QListWidget::itemActivated, this,
            [openItem](QListWidgetItem* item) { openItem(item->data(Qt::UserRole).toString()); });
    connect(indexFind, &QLineEdit::textChanged, this, &HelpWindow::findInIndex);
    connect(indexFind, &QLineEdit::returnPressed, this, [this] {
        if (QListWidgetItem* item = index->currentItem())
            openPage(item->data(Qt::UserRole).toString());
    });
    connect(searchWords, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(searchResults, &QListWidget::itemActivated, this,
            [openItem](QListWidgetItem* item) { openItem(item->data(Qt::UserRole).toString()); });
}

bool HelpWindow::load(const QString& path) {
    m_path = path;
    if (!m_file.open(path) || m_file.read(QStringLiteral("/toc.hhc")).isEmpty())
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
    for (const sitemap::Entry& e : sitemap::parse(m_file.read(QStringLiteral("/toc.hhc")))) {
        parents.resize(qMin<qsizetype>(parents.size(), e.level));
        auto* item =
            parents.isEmpty() ? new QTreeWidgetItem(contents) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.name);
        item->setData(0, Qt::UserRole, e.local);
        parents.append(item);
    }
    contents->expandAll();
}

void HelpWindow::fillIndex() {
    index->clear();
    for (const sitemap::Entry& e : sitemap::parse(m_file.read(QStringLiteral("/index.hhk")))) {
        auto* item = new QListWidgetItem(e.name, index);
        item->setData(Qt::UserRole, e.local);
    }
}

void HelpWindow::findInIndex(const QString& text) {
    for (int i = 0; i < index->count(); ++i) {
        if (index->item(i)->text().startsWith(text.trimmed(), Qt::CaseInsensitive)) {
            index->setCurrentRow(i);
            index->scrollToItem(index->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

QList<QPair<QString, QString>> HelpWindow::search(const QString& words) const {
    QList<QPair<QString, QString>> found;
    const QStringList wanted = words.split(u' ', Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        return found;
    for (const QString& path : m_file.pages()) {
        const QByteArray html = m_file.read(path);
        const QString text = QTextDocumentFragment::fromHtml(QString::fromUtf8(html)).toPlainText();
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
    page->setSource(pageUrl(local));
}

void HelpWindow::showOn(Start start) {
    tabs->setCurrentIndex(start == Start::Contents ? 0 : 1);
    show();
    raise();
    activateWindow();
    if (start == Start::Index)
        indexFind->setFocus();
    else
        contents->setFocus();
}

void HelpWindow::setPageColours(const QColor& text, const QColor& background) {
    QPalette p = page->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, background);
    // Links stay readable on a dark design: the text's colour, underlined.
    p.setColor(QPalette::Link, text);
    p.setColor(QPalette::LinkVisited, text);
    page->setPalette(p);
}
