#pragma once

#include <QString>

// The terminal's text as a Windows text box holds it: a line break is the two
// characters CR LF, so lengths, the trim and caret positions follow that form.
// Each character stands for one Latin-1 byte.
class TerminalModel {
  public:
    static constexpr qsizetype kTrimAbove = 16000;
    static constexpr qsizetype kTrimCount = 4096;

    struct Filtered {
        QString text;             // what goes into the box and the log
        bool replaceLast = false; // a leading backspace takes the box's last character
    };
    // Backspaces applied, line feeds removed, every CR followed by LF.
    static Filtered filter(QString text);
    // CR LF pairs that lie wholly before `end`: each is one line break on the screen.
    static qsizetype lineBreaksBefore(const QString& text, qsizetype end);

    const QString& text() const { return m_text; }
    // Characters taken from the front (trim, clear) since the model began: a position
    // plus this names the same character for the model's whole life.
    qint64 removedTotal() const { return m_removedTotal; }
    qsizetype caret() const { return m_caret; }
    qsizetype selectionLength() const { return m_selLength; }

    struct Appended {
        QString text;          // the filtered text, what the log receives
        bool tookLast = false; // a leading backspace took the character before it
    };
    // Adds received text at the end (trim, filter, caret to the end).
    Appended append(const QString& text);

    // What changed since the view last drew the text: the view removes removedFront
    // of its characters from the front, keeps what it shows of the model's text up to
    // validUpTo and draws the rest anew; reset means draw everything anew.
    struct ViewChange {
        bool reset = false;
        qsizetype removedFront = 0; // in the view's characters (a CR LF pair is one)
        qsizetype validUpTo = 0;    // in the model's characters
    };
    ViewChange takeViewChange();
    void markAllChanged();

    void clear();
    void setCaret(qsizetype position, qsizetype selectionLength = 0);

    // Ordinary typing at the caret: replaces the selection; Enter gives CR LF;
    // Backspace and Delete take a CR LF pair as one line break.
    void type(QChar c);
    void deleteForward();

  private:
    void removeSelection();
    void removeFront(qsizetype count);
    QString m_text;
    qsizetype m_caret = 0;
    qsizetype m_selLength = 0;
    // What the view shows: the model's text up to m_shownUpTo, behind
    // m_removedShown view characters that have gone from the front since.
    qsizetype m_shownUpTo = 0;
    qsizetype m_removedShown = 0;
    bool m_viewReset = true;
    qint64 m_removedTotal = 0;
};
