// The disk commands of the main window: looking inside a disk image.
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "disk/frmDiskContents.h"
#include "settings/Folders.h"
#include "terminal/frmTerminal.h"
#include "text/Texts.h"

#include <QFileInfo>

void frmTerminal::diskDescribed(const QString& line, const QString& imagePath) {
    // Enough for an evening's box of floppies; older lines have scrolled far away.
    constexpr qsizetype kLinesKept = 500;
    if (m_diskLines.size() >= kLinesKept)
        m_diskLines.clear();
    m_diskLines.insert(line, QFileInfo(imagePath).absoluteFilePath());
    m_lastDisk = QFileInfo(imagePath).absoluteFilePath();
}

void frmTerminal::mnuLookInside_Click() {
    FileRequest request;
    request.mustExist = true;
    request.title = Text(T::LookInsideTitle);
    request.nameFilters = {QStringLiteral("AMIGA Disk Files (*.adf *.ADF)"),
                           QStringLiteral("All Files (*)")};
    if (!m_lastDisk.isEmpty()) {
        request.directory = QFileInfo(m_lastDisk).absolutePath();
        request.fileName = QFileInfo(m_lastDisk).fileName();
    } else {
        request.directory = folders::last(m_s.store, folders::Kind::Receive);
    }
    const FileAnswer answer = m_s.prompts.chooseFile(request);
    if (!answer.cancelled && !answer.path.isEmpty())
        openDiskContents(answer.path);
}

void frmTerminal::openDiskContents(const QString& imagePath) {
    // One window: it shows the disk asked for last, in the language of the moment.
    if (m_diskContents)
        m_diskContents->close();
    auto* window = new frmDiskContents(m_s.prompts, m_s.state.LanguageOffset, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->load(imagePath)) {
        delete window;
        return;
    }
    m_diskContents = window;
    window->show();
    window->raise();
    window->activateWindow();
}
