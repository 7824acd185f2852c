#pragma once

#include <QString>

class QWidget;

namespace desktopnotice {

// A notification through the desktop's notification service (freedesktop, on the
// session bus) when there is one; otherwise the window asks for attention.
void tell(QWidget* window, const QString& summary, const QString& body);

} // namespace desktopnotice
