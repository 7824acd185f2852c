// The Properties command of the main window: the dialog, then the window brought in
// line with what it changed.
#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "settings/PortParams.h"
#include "settings/frmProperties.h"
#include "terminal/frmTerminal.h"
#include "text/Texts.h"

#include <QComboBox>
#include <QLabel>

void frmTerminal::mnuProperties_Click() {
    const Language language = m_s.state.LanguageOffset;
    const QString design = m_s.state.DesignName;
    {
        frmProperties dialog(m_s, *this, this);
        dialog.exec();
    }
    if (m_s.comm.PortOpen())
        m_statusPanel->refreshSettings();
    if (m_s.state.LanguageOffset != language) {
        ApplyLanguage();
        // Replacing the list entry must not change what the user has in the box.
        const QString size = Filecombo->currentText();
        if (Filecombo->count() > 3)
            Filecombo->removeItem(3);
        Filecombo->addItem(Text(T::UntilCancelled));
        Filecombo->setEditText(size);
    }
    if (m_s.state.DesignName != design)
        ApplyDesign();
}
