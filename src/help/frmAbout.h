#pragma once

#include "common/Language.h"
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The About window: the program's logo, name and version. Not modal; OK destroys it.
class frmAbout final : public QDialog {
    Q_OBJECT
  public:
    // Captioned in the language current at creation.
    explicit frmAbout(Language language, QWidget* parent = nullptr);

    QLabel* imgLogo = nullptr;
    QLabel* lblDesc = nullptr;
    QPushButton* ExitButton = nullptr;
    QFrame* linSeparator = nullptr;
    QLabel* lblCredits = nullptr;
    QLabel* lblContact = nullptr;
};
