// The Help menu of the main window: the help window and the About window.
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "help/HelpWindow.h"
#include "help/frmAbout.h"
#include "terminal/frmTerminal.h"
#include "text/Texts.h"

#include <utility>

void frmTerminal::showHelp(HelpWindow::Start start) {
    if (m_helpFileName.isEmpty()) {
        m_s.prompts.message(
            {Text(T::NoHelp), windowTitle(), MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok});
        return;
    }
    // One help window, in the file of the current language: one in another language
    // goes now, not when its deletion comes round.
    if (m_help && m_help->path() != m_helpFileName)
        std::exchange(m_help, nullptr)->close();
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
    m_help->showOn(start);
}

void frmTerminal::mnuHelpAbout_Click() {
    if (!m_about)
        m_about = new frmAbout(m_s.state.LanguageOffset, this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
