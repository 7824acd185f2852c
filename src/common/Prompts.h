#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Message boxes, input boxes and file dialogs go through this interface so that
// tests can answer them. The Qt implementation is QtPrompts.
enum class MsgIcon { None, Information, Warning, Question, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString text;
    QString title; // empty: the application title
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult defaultButton = MsgResult::Ok;
};

struct FileRequest {
    bool save = false;
    // Only an existing file can be chosen; otherwise any name can be typed and the
    // program checks it itself.
    bool mustExist = false;
    QString title;
    QStringList nameFilters; // already in Qt's form
    QString fileName;
    QString directory; // where the dialog opens; empty: where it likes
    // A folder is chosen, not a file.
    bool folder = false;
};

struct FileAnswer {
    bool cancelled = true;
    QString path;
};

class Prompts {
  public:
    virtual ~Prompts() = default;
    virtual MsgResult message(const MessageRequest& request) = 0;
    // Returns the empty text for Cancel, like an input box.
    virtual QString input(const QString& prompt, const QString& title, const QString& text) = 0;
    virtual FileAnswer chooseFile(const FileRequest& request) = 0;
    // One of the items, by its index; -1 for Cancel.
    virtual int chooseItem(const QString& prompt, const QString& title,
                           const QStringList& items) = 0;

    // Shorthands for the boxes the program shows most.
    void warning(const QString& text, const QString& title = {});
    MsgResult question(const QString& text, MsgButtons buttons, const QString& title = {},
                       MsgResult defaultButton = MsgResult::Yes);
};

class QtPrompts final : public Prompts {
  public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    MsgResult message(const MessageRequest& request) override;
    QString input(const QString& prompt, const QString& title, const QString& text) override;
    FileAnswer chooseFile(const FileRequest& request) override;
    int chooseItem(const QString& prompt, const QString& title, const QStringList& items) override;

    // The program is ending with nobody to answer: the box on screen closes as by
    // Escape, and later ones are answered the same way without showing.
    void dismissAll();

  private:
    // Runs a box and gives its result, unless boxes are dismissed (the result then
    // stays as the caller set it).
    void run(QDialog& box, int& result);

    QWidget* m_parent;
    QDialog* m_open = nullptr;
    bool m_dismissed = false;
};
