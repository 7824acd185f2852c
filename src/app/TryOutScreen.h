#pragma once

#include "common/Language.h"
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProcess;
class QPushButton;

// The try-out's stand-in for the Amiga's screen: what the try-out peer says, and a
// button that makes it send its disk image, as one would start the sending program on
// the Amiga. It talks to the peer process only; the main window stays as it is.
class TryOutScreen final : public QWidget {
    Q_OBJECT
  public:
    TryOutScreen(QProcess& peer, Language language, QWidget* mainWindow);

    // Shows the window beside the main window (or over its right edge when the screen
    // has no room beside it).
    void showBeside(const QWidget* mainWindow);

    QPlainTextEdit* said = nullptr;
    QPushButton* sendDisk = nullptr;

  private:
    void readPeer();

    QProcess& m_peer;
    QLabel* m_hint = nullptr;
};
