// The terminal filter and its trim: received text in pieces of any size, with
// backspaces, CR, LF and every other byte.
#include "FuzzCheck.h"
#include "terminal/TerminalModel.h"
#include "terminal/TerminalView.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TerminalModel model;
    // The first byte of each piece gives its length, so pieces of 1 byte and of many
    // kilobytes both occur.
    size_t at = 0;
    while (at < size) {
        const size_t length = qMin<size_t>(size - at - 1, size_t(data[at]) * 64 + 1);
        const QString piece =
            QString::fromLatin1(reinterpret_cast<const char*>(data + at + 1), qsizetype(length));
        at += 1 + length;
        const qsizetype before = model.text().size();
        const TerminalModel::Appended appended = model.append(piece);
        const QString& text = model.text();
        FUZZ_CHECK(text.endsWith(appended.text));
        FUZZ_CHECK(model.caret() == text.size());
        FUZZ_CHECK(!appended.text.contains(QChar(8)));
        // Every CR of the added text is followed by LF, and no LF stands alone.
        for (qsizetype i = 0; i < appended.text.size(); ++i) {
            if (appended.text[i] == QChar(13))
                FUZZ_CHECK(i + 1 < appended.text.size() && appended.text[i + 1] == QChar(10));
            if (appended.text[i] == QChar(10))
                FUZZ_CHECK(i > 0 && appended.text[i - 1] == QChar(13));
        }
        FUZZ_CHECK(text.size() <= qMax(before, TerminalModel::kTrimAbove) + appended.text.size());
        // The view's positions map back to the model's.
        const QString shown = TerminalView::displayText(text);
        const qsizetype end = TerminalView::modelToDisplay(text, text.size());
        FUZZ_CHECK(end == shown.size());
        FUZZ_CHECK(TerminalView::displayToModel(text, end) == text.size());
    }
    return 0;
}
