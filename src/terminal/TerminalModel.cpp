#include "TerminalModel.h"

namespace {
constexpr QChar kBackspace = QChar(8);
constexpr QChar kLf = QChar(10);
constexpr QChar kCr = QChar(13);
} // namespace

TerminalModel::Filtered TerminalModel::filter(QString text) {
    Filtered f;
    // One pass: a backspace takes the character before it (CR and LF included, as they
    // are still in the text at that point); one with nothing before it in the block
    // takes the box's last character instead.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == kBackspace) {
            if (kept > 0)
                --kept;
            else
                f.replaceLast = true;
        } else {
            text[kept++] = c;
        }
    }
    text.truncate(kept);
    qsizetype crs = 0;
    for (QChar c : std::as_const(text))
        crs += c == kCr;
    QString out;
    out.reserve(text.size() + crs);
    for (QChar c : std::as_const(text)) {
        if (c == kLf)
            continue;
        out.append(c);
        if (c == kCr)
            out.append(kLf);
    }
    f.text = out;
    return f;
}

qsizetype TerminalModel::lineBreaksBefore(const QString& text, qsizetype end) {
    const ushort* c = text.utf16();
    end = qMin(end, text.size());
    // Pairs cannot overlap, so counting them needs no state: a loop the compiler
    // vectorises, as the view runs it over the whole text on every drawing.
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < end; ++i)
        pairs += (c[i] == 13) & (c[i + 1] == 10);
    return pairs;
}

TerminalModel::Appended TerminalModel::append(const QString& incoming) {
    if (m_text.size() > kTrimAbove)
        removeFront(kTrimCount);
    const Filtered f = filter(incoming);
    // With an empty box there is no character for a leading backspace to take.
    const bool tookLast = f.replaceLast && !m_text.isEmpty();
    if (tookLast) {
        m_text.chop(1);
        m_shownUpTo = qMin(m_shownUpTo, m_text.size());
    }
    m_shownUpTo = qMin(m_shownUpTo, m_text.size());
    m_text.append(f.text);
    // A block far larger than the trim keeps only what the terminal can hold: whole
    // steps of the trim are taken from the front, so an ordinary block ends exactly as
    // one step before it would.
    const qsizetype most = kTrimAbove + kTrimCount;
    if (m_text.size() > most)
        removeFront((m_text.size() - most + kTrimCount - 1) / kTrimCount * kTrimCount);
    m_caret = m_text.size();
    m_selLength = 0;
    return {f.text, tookLast};
}

void TerminalModel::removeFront(qsizetype count) {
    count = qMin(count, m_text.size());
    const qsizetype shown = qMin(count, m_shownUpTo);
    // A cut between CR and LF changes how the LF left at the front is shown.
    if (shown > 0 && shown < m_text.size() && m_text[shown - 1] == kCr && m_text[shown] == kLf)
        m_viewReset = true;
    m_removedShown += shown - lineBreaksBefore(m_text, shown);
    m_shownUpTo -= shown;
    m_removedTotal += count;
    m_text.remove(0, count);
}

TerminalModel::ViewChange TerminalModel::takeViewChange() {
    ViewChange c;
    c.reset = m_viewReset;
    c.removedFront = m_removedShown;
    qsizetype from = c.reset ? 0 : m_shownUpTo;
    // Redraw from a line start or a single character, never from inside a CR LF pair
    // or right after a CR whose look depends on what follows it.
    if (from > 0 && m_text[from - 1] == kCr)
        --from;
    c.validUpTo = from;
    m_viewReset = false;
    m_removedShown = 0;
    m_shownUpTo = m_text.size();
    return c;
}

void TerminalModel::markAllChanged() {
    m_viewReset = true;
}

void TerminalModel::clear() {
    m_removedTotal += m_text.size();
    m_text.clear();
    markAllChanged();
    m_caret = 0;
    m_selLength = 0;
}

void TerminalModel::setCaret(qsizetype position, qsizetype selectionLength) {
    m_caret = qBound<qsizetype>(0, position, m_text.size());
    m_selLength = qBound<qsizetype>(0, selectionLength, m_text.size() - m_caret);
}

void TerminalModel::removeSelection() {
    markAllChanged();
    m_text.remove(m_caret, m_selLength);
    m_selLength = 0;
}

void TerminalModel::type(QChar c) {
    if (c == kBackspace) {
        if (m_selLength > 0) {
            removeSelection();
            return;
        }
        if (m_caret == 0)
            return;
        const qsizetype n =
            (m_caret >= 2 && m_text[m_caret - 2] == kCr && m_text[m_caret - 1] == kLf) ? 2 : 1;
        m_caret -= n;
        m_text.remove(m_caret, n);
        markAllChanged();
        return;
    }
    removeSelection();
    markAllChanged();
    const QString insert = c == kCr ? QStringLiteral("\r\n") : QString(c);
    m_text.insert(m_caret, insert);
    m_caret += insert.size();
}

void TerminalModel::deleteForward() {
    if (m_selLength > 0) {
        removeSelection();
        return;
    }
    if (m_caret >= m_text.size())
        return;
    const qsizetype n =
        (m_caret + 1 < m_text.size() && m_text[m_caret] == kCr && m_text[m_caret + 1] == kLf) ? 2
                                                                                              : 1;
    m_text.remove(m_caret, n);
    markAllChanged();
}
