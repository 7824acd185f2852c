#pragma once

#include "help/ChmFile.h"

#include <QTextBrowser>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// Shows the pages of a help file, which it reads itself.
class ChmBrowser final : public QTextBrowser {
    Q_OBJECT
  public:
    explicit ChmBrowser(const ChmFile& file, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    const ChmFile& m_file;
};

// The program's help window: contents tree, index with type-to-find, a search over
// the pages' text, and the pages with back and forward and links between them.
class HelpWindow final : public QWidget {
    Q_OBJECT
  public:
    enum class Start { Contents, Index };

    explicit HelpWindow(qint32 languageOffset, QWidget* parent = nullptr);

    // False when the file cannot be read as a help file.
    bool load(const QString& path);
    QString path() const { return m_path; }
    // Brings the window up on its contents or its index.
    void showOn(Start start);
    void openPage(const QString& local);
    // The pages holding every word of the text, as (title, page).
    QList<QPair<QString, QString>> search(const QString& words) const;
    // The colours of the pages where they set none.
    void setPageColours(const QColor& text, const QColor& background);

    QTabWidget* tabs = nullptr;
    QTreeWidget* contents = nullptr;
    QLineEdit* indexFind = nullptr;
    QListWidget* index = nullptr;
    QLineEdit* searchWords = nullptr;
    QListWidget* searchResults = nullptr;
    ChmBrowser* page = nullptr;
    QToolButton* back = nullptr;
    QToolButton* forward = nullptr;

  private:
    void fillContents();
    void fillIndex();
    void findInIndex(const QString& text);
    void runSearch();
    qint32 m_language;
    QString m_path;
    ChmFile m_file;
};
