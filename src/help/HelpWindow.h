#pragma once

#include "common/Language.h"
#include "help/HelpContent.h"

#include <QMainWindow>
#include <QTextBrowser>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// Shows the pages of a help file. Everything a page refers to (pictures, style
// sheets, other pages) comes from the help file alone: any other address resolves to
// nothing, without touching the file system or the network.
class ChmBrowser final : public QTextBrowser {
    Q_OBJECT
  public:
    explicit ChmBrowser(const HelpContent& content, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

    // A page is laid out only within these bounds; beyond them its text is shown
    // plain (a page of deeply nested tables would exhaust the stack in the layout).
    static constexpr qsizetype kMaxPageBytes = 1024 * 1024;
    static constexpr int kMaxNesting = 40;
    // The HTML to lay out for a page of the help file.
    static QString safeHtml(const QByteArray& page);

  private:
    const HelpContent& m_content;
};

// The program's help window: contents tree, index with type-to-find, a search over
// the pages' text, and the pages with back and forward and links between them.
class HelpWindow final : public QMainWindow {
    Q_OBJECT
  public:
    enum class Start { Contents, Index };

    explicit HelpWindow(Language language, QWidget* parent = nullptr);

    // False when the file cannot be read as a help file.
    bool load(const QString& path);
    // The same from content already read.
    bool load(const HelpContent& content, const QString& path);
    QString path() const { return m_path; }
    // Brings the window up on its contents or its index.
    void showOn(Start start);
    void openPage(const QString& local);
    // The pages holding every word of the text, as (title, page).
    QList<QPair<QString, QString>> search(const QString& words) const;

    // What the contents and the index take of a help file.
    static constexpr int kMaxEntries = 2000;
    static constexpr int kMaxDepth = 16;

    QTabWidget* tabs = nullptr;
    QTreeWidget* contents = nullptr;
    QLineEdit* indexFind = nullptr;
    QListWidget* index = nullptr;
    QLineEdit* searchWords = nullptr;
    QListWidget* searchResults = nullptr;
    ChmBrowser* page = nullptr;
    QToolButton* back = nullptr;
    QToolButton* forward = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fillContents();
    void fillIndex();
    void findInIndex(const QString& text);
    void runSearch();
    Language m_language;
    QString m_path;
    HelpContent m_content;
    bool m_placed = false;
};
