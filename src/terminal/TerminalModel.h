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

    const QString& text() const { return m_text; }
    qsizetype caret() const { return m_caret; }
    qsizetype selectionLength() const { return m_selLength; }

    struct Appended {
        QString text;          // the filtered text, what the log receives
        bool tookLast = false; // a leading backspace took the character before it
    };
    // Adds received text at the end (trim, filter, caret to the end).
    Appended append(const QString& text);

    void clear();
    void setCaret(qsizetype position, qsizetype selectionLength = 0);

    // Ordinary typing at the caret: replaces the selection; Enter gives CR LF;
    // Backspace and Delete take a CR LF pair as one line break.
    void type(QChar c);
    void deleteForward();

  private:
    void removeSelection();
    QString m_text;
    qsizetype m_caret = 0;
    qsizetype m_selLength = 0;
};
