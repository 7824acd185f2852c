#include "TerminalView.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <optional>

TerminalView::TerminalView(QWidget* parent) : QPlainTextEdit(parent) {
    // The widget never edits itself: keys go through keyTyped, the text through the model.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(30);
    connect(&m_renderTimer, &QTimer::timeout, this, &TerminalView::renderNow);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TerminalView::syncCaretFromWidget);
    connect(this, &QPlainTextEdit::selectionChanged, this, &TerminalView::syncCaretFromWidget);
}

QString TerminalView::displayText(const QString& t) {
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const ushort c = t[i].unicode();
        if (c == 13 && i + 1 < t.size() && t[i + 1].unicode() == 10) {
            out.append(u'\n');
            ++i;
        } else if (c < 32 && c != 9) {
            out.append(QChar(0x2400 + c)); // the Unicode picture of the control character
        } else if (c == 127) {
            out.append(QChar(0x2421));
        } else {
            out.append(t[i]);
        }
    }
    return out;
}

qsizetype TerminalView::modelToDisplay(const QString& t, qsizetype position) {
    qsizetype display = 0;
    for (qsizetype i = 0; i < position && i < t.size(); ++i, ++display) {
        if (t[i].unicode() == 13 && i + 1 < t.size() && t[i + 1].unicode() == 10) {
            if (i + 1 == position)
                break; // a caret between CR and LF sits before the line break
            ++i;
        }
    }
    return display;
}

qsizetype TerminalView::displayToModel(const QString& t, qsizetype position) {
    qsizetype i = 0;
    for (qsizetype display = 0; display < position && i < t.size(); ++display) {
        const bool pair = t[i].unicode() == 13 && i + 1 < t.size() && t[i + 1].unicode() == 10;
        i += pair ? 2 : 1;
    }
    return i;
}

void TerminalView::scheduleRender() {
    if (!m_renderTimer.isActive())
        m_renderTimer.start();
}

void TerminalView::renderNow() {
    m_renderTimer.stop();
    m_rendering = true;
    const QString& t = m_model.text();
    setPlainText(displayText(t));
    QTextCursor cursor = textCursor();
    const qsizetype start = modelToDisplay(t, m_model.caret());
    const qsizetype end = modelToDisplay(t, m_model.caret() + m_model.selectionLength());
    cursor.setPosition(int(start));
    if (end > start)
        cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    m_rendering = false;
}

void TerminalView::syncCaretFromWidget() {
    if (m_rendering)
        return;
    const QTextCursor c = textCursor();
    const QString& t = m_model.text();
    const qsizetype start = displayToModel(t, c.selectionStart());
    const qsizetype end = displayToModel(t, c.selectionEnd());
    m_model.setCaret(start, end - start);
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deletePressed();
        return;
    }
    std::optional<QChar> code;
    const int key = event->key();
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        code = QChar(13);
    else if (key == Qt::Key_Backspace)
        code = QChar(8);
    else if (key == Qt::Key_Tab)
        code = QChar(9);
    else if (key == Qt::Key_Escape)
        code = QChar(27);
    else if (ctrl && key >= Qt::Key_At && key <= Qt::Key_Underscore)
        code = QChar(key - Qt::Key_At); // Ctrl+@ = 0, Ctrl+A = 1 ... Ctrl+Z = 26
    else if (!ctrl && !event->text().isEmpty() && event->text()[0].isPrint())
        code = event->text()[0];
    if (!code) {
        QPlainTextEdit::keyPressEvent(event); // arrows, Page Up, selection keys, copy
        return;
    }
    emit keyTyped(*code);
    event->accept();
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event) {
    // Composed characters (dead keys) arrive here instead of as key presses.
    for (QChar c : event->commitString())
        emit keyTyped(c);
    event->accept();
}
