#include "TerminalView.h"

#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <optional>

TerminalView::TerminalView(QWidget* parent) : QPlainTextEdit(parent) {
    // The widget never edits itself: keys go through keyTyped, the text through the model.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    // Received text is Latin-1 and control pictures, which need no shaping; laying it
    // out without shaping (and so without kerning) takes a third off each drawing.
    // Only the strategy is set, so the face and size still follow the desktop.
    QFont unshaped;
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    setFont(unshaped);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    m_renderTimer.setSingleShot(true);
    // Received text is drawn in batches: prompt to the eye, cheap.
    m_renderTimer.setInterval(kRenderMs);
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
    position = qBound<qsizetype>(0, position, t.size());
    // A caret between CR and LF sits before the line break.
    if (position > 0 && position < t.size() && t[position - 1] == u'\r' && t[position] == u'\n')
        --position;
    // Each CR LF pair before the position is one character less on the screen.
    return position - TerminalModel::lineBreaksBefore(t, position);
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
        m_renderTimer.start(m_renderDelayMs);
}

void TerminalView::renderNow() {
    m_renderTimer.stop();
    m_rendering = true;
    const QString& t = m_model.text();
    const TerminalModel::ViewChange change = m_model.takeViewChange();
    if (change.reset) {
        setPlainText(displayText(t));
    } else {
        // Only what changed is laid out again: the front the trim took, and the end.
        // One edit block: the document is laid out once at its end, and the edit
        // cursor's moves do not each lay out the line they land on.
        QTextCursor edit(document());
        edit.beginEditBlock();
        if (change.removedFront > 0) {
            edit.setPosition(0);
            edit.setPosition(int(change.removedFront), QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
        edit.setPosition(int(modelToDisplay(t, change.validUpTo)));
        edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        edit.insertText(displayText(t.mid(change.validUpTo)));
        edit.endEditBlock();
    }
    const qsizetype laidOut = change.reset ? t.size() : t.size() - change.validUpTo;
    m_renderDelayMs = laidOut > kStreamChars ? kStreamRenderMs : kRenderMs;
    QTextCursor cursor = textCursor();
    const qsizetype start = modelToDisplay(t, m_model.caret());
    const qsizetype end = modelToDisplay(t, m_model.caret() + m_model.selectionLength());
    // Placing the caret costs a layout of its line: only when it is not there already
    // (a caret at the end moves along with text added there).
    if (cursor.selectionStart() != start || cursor.selectionEnd() != end ||
        cursor.position() != (end > start ? end : start)) {
        cursor.setPosition(int(start));
        if (end > start)
            cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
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

namespace {
// The character code a key press gives, as a Windows text box reports it; none for
// keys that only move or select, and none for Alt combinations, which belong to the
// menus.
std::optional<QChar> characterCode(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const int key = event.key();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Tab:
        return QChar(9);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    if (ctrl && key >= Qt::Key_At && key <= Qt::Key_Underscore)
        return QChar(key - Qt::Key_At); // Ctrl+@ = 0, Ctrl+A = 1 ... Ctrl+Z = 26
    if (!ctrl && !event.text().isEmpty() && event.text()[0].isPrint())
        return event.text()[0];
    return std::nullopt;
}
} // namespace

void TerminalView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deletePressed();
        return;
    }
    const std::optional<QChar> code = characterCode(*event);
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

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    const QTextBlock block = cursorForPosition(event->position().toPoint()).block();
    emit lineDoubleClicked(block.text(), m_model.removedTotal() +
                                             displayToModel(m_model.text(), block.position()));
}
