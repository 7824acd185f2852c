/*
 * Keeps a bounded list of disk lines shown in the terminal, each tied to its absolute position in
 * the terminal's text, its image path and its archive member, so a double-click can reopen that
 * image. Opening runs through DiskOpening, which unpacks with a progress dialog able to cancel it.
 * When unpacking is done, a new Disk contents window replaces any earlier one. described also sets
 * m_lastImage, where Look Inside's file dialog starts.
 */
#include "DiskCommands.h"

#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "disk/DiskArchives.h"
#include "settings/Folders.h"
#include "terminal/TerminalModel.h"
#include "text/Texts.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <utility>

DiskCommands::DiskCommands(Services services, QWidget& parent, const TerminalModel& terminal)
    : m_s(std::move(services)), m_parent(parent), m_terminal(terminal) {}

DiskCommands::~DiskCommands() = default;

QString DiskCommands::text(T id) const {
    return texts::get(id, m_s.state.LanguageOffset);
}

void DiskCommands::described(const QString& line, const QString& imagePath, const QString& member) {
    // Enough for an evening's box of floppies; older lines have scrolled far away.
    constexpr qsizetype kLinesKept = 500;
    // The line was just shown: the last one of its text is it.
    const qsizetype at = m_terminal.text().lastIndexOf(line);
    if (at < 0)
        return;
    // Adding the count of text removed from the terminal's front keeps the start fixed as old text
    // is dropped. For example, 1200 characters removed and the line found at 40 give start 1240.
    const qint64 start = m_terminal.removedTotal() + at;
    const QString path = QFileInfo(imagePath).absoluteFilePath();
    m_lastImage = path;
    // A line already known at this start has its entry replaced, not duplicated.
    for (DiskLine& known : m_lines) {
        if (known.start == start) { // the same line, its image renamed since
            known = {start, line, path, member};
            return;
        }
    }
    // The oldest entry goes first, so the list never holds more than 500.
    if (m_lines.size() >= kLinesKept)
        m_lines.removeFirst();
    m_lines.append({start, line, path, member});
}

void DiskCommands::openLine(const QString& line, qint64 start) {
    for (const DiskLine& known : m_lines) {
        // Start and text must both match; otherwise nothing opens.
        if (known.start == start && known.line == line) {
            open(known.imagePath, known.member);
            return;
        }
    }
}

void DiskCommands::lookInside() {
    FileRequest request;
    request.mustExist = true;
    request.title = text(T::LookInsideTitle);
    // Both cases of .adf are listed, then every suffix packedSuffixes returns, each as " *" plus
    // the suffix.
    QString patterns = QStringLiteral("*.adf *.ADF");
    for (const QString& suffix : diskarchive::packedSuffixes())
        patterns += QStringLiteral(" *") + suffix;
    request.nameFilters = {QStringLiteral("AMIGA Disk Files (%1)").arg(patterns),
                           QStringLiteral("All Files (*)")};
    // Starts beside the last described image with its name filled in; without one, it starts in
    // the last receive folder.
    if (!m_lastImage.isEmpty()) {
        request.directory = QFileInfo(m_lastImage).absolutePath();
        request.fileName = QFileInfo(m_lastImage).fileName();
    } else {
        request.directory = folders::last(m_s.store, folders::Kind::Receive);
    }
    const FileAnswer answer = m_s.prompts.chooseFile(request);
    // A cancelled dialog or an empty path opens nothing.
    if (!answer.cancelled && !answer.path.isEmpty())
        open(answer.path);
}

void DiskCommands::open(const QString& imagePath, const QString& member) {
    // The last one asked for wins.
    endOpening();
    m_opening = std::make_unique<DiskOpening>(
        DiskOpening::Request{imagePath, member, QFileInfo(imagePath).fileName()}, m_s.prompts,
        m_s.state.LanguageOffset);
    // The first callback builds the progress dialog. The second gets the unpacked source, or an
    // empty optional, which shows nothing.
    m_opening->start(
        [this, imagePath] {
            m_progress = std::make_unique<QProgressDialog>(
                text(T::UnpackingFile).arg(QFileInfo(imagePath).fileName()), text(T::Cancel), 0, 0,
                &m_parent);
            m_progress->setWindowTitle(text(T::Unpacking));
            // With range 0..0 the dialog is a busy indicator, and it appears only if unpacking
            // lasts over 300 ms.
            m_progress->setMinimumDuration(300);
            m_progress->setValue(0);
            QObject::connect(m_progress.get(), &QProgressDialog::canceled, m_progress.get(),
                             [this] {
                                 if (m_opening)
                                     m_opening->cancel();
                             });
        },
        [this, imagePath](std::optional<disksource::Source> source) {
            // release() nulls both members at once, so opening() reads false. deleteLater() defers
            // destruction until after this callback has returned.
            m_opening.release()->deleteLater();
            if (m_progress)
                m_progress.release()->deleteLater();
            if (source)
                show(imagePath, *source);
        });
}

void DiskCommands::endOpening() {
    if (m_opening)
        m_opening->cancel();
}

void DiskCommands::show(const QString& imagePath, const disksource::Source& source) {
    // One window: it shows the disk asked for last, in the language of the moment.
    if (m_window)
        m_window->close();
    auto* window = new frmDiskContents(m_s.prompts, m_s.state.LanguageOffset, &m_parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // On a failed load the new window is deleted and m_window stays as it was.
    if (!window->load(imagePath, source)) {
        delete window;
        return;
    }
    m_window = window;
    window->show();
    window->raise();
    window->activateWindow();
}
