#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The program's own pictures, drawn at run time so they scale with the screen.
namespace icons {
// The program's icon (a floppy disk), for its windows, and drawn at any size for the
// desktop's icon theme (at each of kThemeIconSizes).
inline constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
QIcon appIcon();
QImage appIconImage(int size);
QIcon openLog();
QIcon closeLog();
QIcon dial();
QIcon hangUp();
QIcon properties();
QIcon sendFile();
QPixmap portLamp(bool connected, int size);
} // namespace icons
