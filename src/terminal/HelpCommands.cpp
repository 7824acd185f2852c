/*
 * Serves the Help menu with at most one help window and one About window, both parented to the
 * main window. Each is held by a QPointer, which reads null once that window is deleted, and is
 * then built anew on the next request.
 */
#include "HelpCommands.h"

#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "text/Texts.h"

#include <utility>

HelpCommands::HelpCommands(Services services, QWidget& parent)
    : m_s(std::move(services)), m_parent(parent) {}

QString HelpCommands::text(T id) const {
    return texts::get(id, m_s.state.LanguageOffset);
}

void HelpCommands::showHelp(HelpWindow::Start start, const QString& helpFile,
                            const QString& title) {
    // An empty file name gives an information message headed by title instead of a window.
    if (helpFile.isEmpty()) {
        m_s.prompts.message(
            {text(T::NoHelp), title, MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok});
        return;
    }
    // One help window, in the file of the current language: one in another language
    // goes now, not when its deletion comes round.
    if (m_help && m_help->path() != helpFile)
        std::exchange(m_help, nullptr)->close();
    if (!m_help) {
        auto* help = new HelpWindow(m_s.state.LanguageOffset, &m_parent);
        // A window that cannot load its file is deleted and never stored, so the next request
        // tries again.
        if (!help->load(helpFile)) {
            delete help;
            m_s.prompts.message({text(T::CannotOpenHelp).arg(helpFile),
                                 {},
                                 MsgIcon::None,
                                 MsgButtons::Ok,
                                 MsgResult::Ok});
            return;
        }
        m_help = help;
    }
    // A window already on the same file is reused and only moved to the requested start.
    m_help->showOn(start);
}

void HelpCommands::showAbout() {
    // The About window is created once, in the language of that moment, and afterwards only shown
    // and raised.
    if (!m_about)
        m_about = new frmAbout(m_s.state.LanguageOffset, &m_parent);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
