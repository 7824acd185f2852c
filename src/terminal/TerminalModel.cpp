#include "TerminalModel.h"

namespace {
constexpr QChar kBackspace = QChar(8);
constexpr QChar kLf = QChar(10);
constexpr QChar kCr = QChar(13);
} // namespace

TerminalModel::Filtered TerminalModel::filter(QString text) {
    Filtered f;
    for (qsizetype p = text.indexOf(kBackspace); p >= 0; p = text.indexOf(kBackspace, p)) {
        if (p == 0) {
            f.replaceLast = true;
            text.remove(0, 1);
        } else {
            text.remove(p - 1, 2);
            --p;
        }
    }
    text.remove(kLf);
    QString out;
    out.reserve(text.size() + text.count(kCr));
    for (QChar c : std::as_const(text)) {
        out.append(c);
        if (c == kCr)
            out.append(kLf);
    }
    f.text = out;
    return f;
}

TerminalModel::Appended TerminalModel::append(const QString& incoming) {
    if (m_text.size() > kTrimAbove)
        m_text.remove(0, kTrimCount);
    const Filtered f = filter(incoming);
    // With an empty box there is no character for a leading backspace to take.
    const bool tookLast = f.replaceLast && !m_text.isEmpty();
    if (tookLast)
        m_text.chop(1);
    m_text.append(f.text);
    m_caret = m_text.size();
    m_selLength = 0;
    return {f.text, tookLast};
}

void TerminalModel::clear() {
    m_text.clear();
    m_caret = 0;
    m_selLength = 0;
}

void TerminalModel::setCaret(qsizetype position, qsizetype selectionLength) {
    m_caret = qBound<qsizetype>(0, position, m_text.size());
    m_selLength = qBound<qsizetype>(0, selectionLength, m_text.size() - m_caret);
}

void TerminalModel::removeSelection() {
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
        return;
    }
    removeSelection();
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
}
