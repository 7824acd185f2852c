#pragma once

#include "common/CaptionFit.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
struct ProgramState;

// The transfer status window: operation, file, size, progress and Cancel. It also
// carries the cancel protocol: Cancel, Esc and the close box set TransferCancel.
class frmCancelSend final : public QDialog {
    Q_OBJECT
  public:
    explicit frmCancelSend(ProgramState& state, QWidget* parent = nullptr);

    // "Transfer Status  " and the percentage right-aligned in four characters, "%".
    static QString progressTitle(int percent);

    void centreOnScreen();
    void setProgress(int percent);
    // Shows the window without blocking the main window and makes it active.
    void showActive();
    // A transfer begins: its title, what it does ("Receive File - disk.adf") and its
    // size line, the bar at 0; the window comes up active.
    void begin(const QString& title, const QString& operation, const QString& size);

    QLabel* lblOperation = nullptr;
    QLabel* lblSize = nullptr;
    QProgressBar* prgTransfer = nullptr;
    QLabel* lblRate = nullptr; // bytes done, rate and time left
    QPushButton* cmdCancel = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override; // Esc
    void changeEvent(QEvent* event) override;

  private:
    void relabel();
    ProgramState& m_state;
    captionfit::DesignedLayout m_design;
    int m_designedWidth = 0;
};
