#pragma once

#include "common/Services.h"
#include "help/HelpWindow.h"
#include "help/frmAbout.h"

#include <QPointer>

enum class T : int;
class QWidget;

// The Help menu: one help window on the help file of the language (its contents or its
// index), and the About window.
class HelpCommands {
  public:
    HelpCommands(Services services, QWidget& parent);

    // `helpFile` empty: there is no help, which is said; `title` heads that message.
    void showHelp(HelpWindow::Start start, const QString& helpFile, const QString& title);
    void showAbout();
    HelpWindow* helpWindow() const { return m_help; }
    frmAbout* aboutWindow() const { return m_about; }

  private:
    QString text(T id) const;

    Services m_s;
    QWidget& m_parent;
    QPointer<HelpWindow> m_help;
    QPointer<frmAbout> m_about;
};
