#pragma once

#include "common/Services.h"

#include <functional>

class PortIndicators;
class PortStatusPanel;
class QComboBox;
class QWidget;

// CommPort > Properties: the dialog, then the window brought in line with what it
// changed (the settings panel, the language, the colour design).
class PropertiesCommand {
  public:
    struct Window {
        QWidget& parent;
        PortIndicators& indicators;
        PortStatusPanel& statusPanel;
        QComboBox& receiveSize; // its "until cancelled" entry follows the language
        std::function<void()> applyLanguage;
        std::function<void()> applyDesign;
    };
    PropertiesCommand(Services services, Window window);

    void run();

  private:
    Services m_s;
    Window m_w;
};
