#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn at run time so they scale with the screen.
namespace icons {
QIcon appIcon();
QIcon openLog();
QIcon closeLog();
QIcon dial();
QIcon hangUp();
QIcon properties();
QIcon sendFile();
QPixmap portLamp(bool connected, int size);
} // namespace icons
