#pragma once

#include "TerminalModel.h"

#include <QPlainTextEdit>
#include <QTimer>

// Shows a TerminalModel. The model is the program's own text (CR LF line breaks,
// control characters kept); the widget shows CR LF as a line break and other
// control characters as visible symbols. Typed keys are not edited into the widget
// but reported through keyTyped, so the program decides what a key does.
class TerminalView final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TerminalView(QWidget* parent = nullptr);

    TerminalModel& model() { return m_model; }
    const TerminalModel& model() const { return m_model; }

    // Redraws soon (received data is batched) or at once.
    void scheduleRender();
    void renderNow();

    // The widget text for a model text, and caret positions between the two.
    static QString displayText(const QString& modelText);
    static qsizetype modelToDisplay(const QString& modelText, qsizetype position);
    static qsizetype displayToModel(const QString& modelText, qsizetype position);

  signals:
    // A key that produces a character code (letters, Enter as 13, Backspace as 8,
    // control combinations as their control codes).
    void keyTyped(QChar code);
    // Delete, which edits the text without producing a character code.
    void deletePressed();
    // The whole line under a double-click, as shown, and where it begins in the model
    // (for the model's whole life: see TerminalModel::removedTotal).
    void lineDoubleClicked(const QString& line, qint64 modelStart);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void syncCaretFromWidget();
    // A few characters (an echo) are drawn almost at once; a trickle is read at most
    // every 100 ms, so slow text is drawn about ten times a second. Text that streams
    // in is drawn four times a second: each drawing lays out and paints the whole
    // window anew, which is the terminal's main cost at line rate.
    static constexpr int kRenderMs = 30;
    static constexpr int kStreamRenderMs = 250;
    static constexpr qsizetype kStreamChars = 256;
    TerminalModel m_model;
    QTimer m_renderTimer;
    int m_renderDelayMs = kRenderMs;
    bool m_rendering = false;
};
