#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// How to bring the companion to the Amiga: the steps with the exact text to type, the
// loader's Send button, and what the line says (the loader asked, the companion runs).
class frmCompanion final : public QDialog {
    Q_OBJECT
  public:
    explicit frmCompanion(QWidget* parent = nullptr);

    QLabel* lblSteps = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdSendLoader = nullptr;
    QPushButton* cmdClose = nullptr;
};
