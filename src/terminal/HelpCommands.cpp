// The Help menu of the main window: the help window and the About window.
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "help/HelpWindow.h"
#include "help/frmAbout.h"
#include "settings/Designs.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"
#include "text/Texts.h"

void frmTerminal::showHelp(HelpWindow::Start start) {
    if (m_helpFileName.isEmpty()) {
        m_s.prompts.message(
            {Text(T::NoHelp), windowTitle(), MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok});
        return;
    }
    // One help window, in the file of the current language.
    if (m_help && m_help->path() != m_helpFileName)
        m_help->close();
    if (!m_help) {
        auto* help = new HelpWindow(m_s.state.LanguageOffset, this);
        if (!help->load(m_helpFileName)) {
            delete help;
            m_s.prompts.message({Text(T::CannotOpenHelp).arg(m_helpFileName),
                                 {},
                                 MsgIcon::None,
                                 MsgButtons::Ok,
                                 MsgResult::Ok});
            return;
        }
        m_help = help;
    }
    // The pages set no colours of their own: they follow the terminal's design.
    const QPalette terminal = txtTerm->palette();
    m_help->setPageColours(terminal.color(QPalette::Text), terminal.color(QPalette::Base));
    m_help->showOn(start);
}

void frmTerminal::mnuHelpAbout_Click() {
    if (!m_about)
        m_about = new frmAbout(m_s.state.LanguageOffset, this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
