// The disk commands of the main window: looking inside a disk image.
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "disk/DiskArchives.h"
#include "disk/frmDiskContents.h"
#include "settings/Folders.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"
#include "text/Texts.h"

#include <QFileInfo>

void frmTerminal::diskDescribed(const QString& line, const QString& imagePath,
                                const QString& member) {
    // Enough for an evening's box of floppies; older lines have scrolled far away.
    constexpr qsizetype kLinesKept = 500;
    const TerminalModel& model = txtTerm->model();
    // The line was just shown: the last one of its text is it.
    const qsizetype at = model.text().lastIndexOf(line);
    if (at < 0)
        return;
    const qint64 start = model.removedTotal() + at;
    const QString path = QFileInfo(imagePath).absoluteFilePath();
    m_lastDisk = path;
    for (DiskLine& known : m_diskLines) {
        if (known.start == start) { // the same line, its image renamed since
            known = {start, line, path, member};
            return;
        }
    }
    if (m_diskLines.size() >= kLinesKept)
        m_diskLines.removeFirst();
    m_diskLines.append({start, line, path, member});
}

void frmTerminal::openDiskLine(const QString& line, qint64 start) {
    for (const DiskLine& known : m_diskLines) {
        if (known.start == start && known.line == line) {
            openDiskContents(known.imagePath, known.member);
            return;
        }
    }
}

void frmTerminal::mnuLookInside_Click() {
    FileRequest request;
    request.mustExist = true;
    request.title = Text(T::LookInsideTitle);
    QString patterns = QStringLiteral("*.adf *.ADF");
    for (const QString& suffix : diskarchive::packedSuffixes())
        patterns += QStringLiteral(" *") + suffix;
    request.nameFilters = {QStringLiteral("AMIGA Disk Files (%1)").arg(patterns),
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

void frmTerminal::openDiskContents(const QString& imagePath, const QString& member) {
    // One window: it shows the disk asked for last, in the language of the moment.
    if (m_diskContents)
        m_diskContents->close();
    auto* window = new frmDiskContents(m_s.prompts, m_s.state.LanguageOffset, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->load(imagePath, member)) {
        delete window;
        return;
    }
    m_diskContents = window;
    window->show();
    window->raise();
    window->activateWindow();
}
