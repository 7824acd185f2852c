/*
 * Runs the Properties dialog, then applies to the window only what the dialog changed. Language
 * and design are compared with copies taken before it opened, and the settings panel is redrawn
 * only while the port is open.
 */
#include "PropertiesCommand.h"

#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "settings/frmProperties.h"
#include "terminal/PortStatusPanel.h"
#include "text/Texts.h"

#include <QComboBox>
#include <utility>

PropertiesCommand::PropertiesCommand(Services services, Window window)
    : m_s(std::move(services)), m_w(std::move(window)) {}

void PropertiesCommand::run() {
    const Language language = m_s.state.LanguageOffset;
    const QString design = m_s.state.DesignName;
    {
        frmProperties dialog(m_s, m_w.indicators, &m_w.parent);
        dialog.exec();
    }
    if (m_s.comm.PortOpen())
        m_w.statusPanel.refreshSettings();
    if (m_s.state.LanguageOffset != language) {
        m_w.applyLanguage();
        // Replacing the list entry must not change what the user has in the box.
        QComboBox& box = m_w.receiveSize;
        const QString size = box.currentText();
        // The first three entries stay; with four, the fourth is removed and re-added in the new
        // language at index 3; with three, it is only added.
        if (box.count() > 3)
            box.removeItem(3);
        box.addItem(texts::get(T::UntilCancelled, m_s.state.LanguageOffset));
        box.setEditText(size);
    }
    if (m_s.state.DesignName != design)
        m_w.applyDesign();
}
