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

    // Shows the window beside the main window, narrower where the screen has less room;
    // below it where there is no room beside it at all.
    // `mainWidth` widens the main window first (its frame's width; 0 keeps it), as far
    // as the screen leaves room for this window beside it.
    void showBeside(QWidget* mainWindow, int mainWidth = 0);
    // Where the window goes (its frame): beside `main` in `area`, `preferred` wide at
    // most, never over the main window while there is room elsewhere.
    static QRect placeBeside(const QRect& main, const QSize& preferred, const QRect& area);

    QPlainTextEdit* said = nullptr;
    QPushButton* sendDisk = nullptr;

  private:
    void readPeer();

    QProcess& m_peer;
    QLabel* m_hint = nullptr;
};
