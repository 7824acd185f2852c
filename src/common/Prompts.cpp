/*
 * Puts up Qt message, input, file and list boxes for the Prompts interface and maps their answers
 * back to its enums. Every box runs through run(), which tracks the innermost open box so
 * dismissAll can close it. Once dismissed, every later box returns at once with the result its
 * caller preset. The two shorthands build a MessageRequest and go through the virtual message().
 */
#include "Prompts.h"

#include "CaptionFit.h"
#include "PlainFileIcons.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <utility>

namespace {
// The window title whenever a request leaves its title empty.
const QString kAppTitle = QStringLiteral("Trackferry");

QMessageBox::StandardButton toQt(MsgResult r) {
    switch (r) {
    case MsgResult::Ok:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    case MsgResult::Retry:
        return QMessageBox::Retry;
    case MsgResult::Abort:
        return QMessageBox::Abort;
    case MsgResult::Ignore:
        return QMessageBox::Ignore;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::Ok;
}
} // namespace

void Prompts::warning(const QString& text, const QString& title) {
    // The default button is Ok, the warning's only button.
    message({text, title, MsgIcon::Warning, MsgButtons::Ok, MsgResult::Ok});
}

MsgResult Prompts::question(const QString& text, MsgButtons buttons, const QString& title,
                            MsgResult defaultButton) {
    // The default Yes takes effect only when the buttons include Yes.
    return message({text, title, MsgIcon::Question, buttons, defaultButton});
}

MsgResult QtPrompts::message(const MessageRequest& request) {
    QMessageBox box(m_parent);
    box.setWindowTitle(request.title.isEmpty() ? kAppTitle : request.title);
    box.setText(request.text);
    switch (request.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    QMessageBox::StandardButtons buttons;
    switch (request.buttons) {
    case MsgButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case MsgButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MsgButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MsgButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MsgButtons::RetryCancel:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    case MsgButtons::AbortRetryIgnore:
        buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        break;
    }
    box.setStandardButtons(buttons);
    // Widens the box so that its title bar can show the whole title.
    captionfit::fitTitle(&box);
    // A default outside the box's buttons, e.g. Yes on an OkCancel box, is skipped and Qt picks
    // its own.
    if (buttons.testFlag(toQt(request.defaultButton)))
        box.setDefaultButton(toQt(request.defaultButton));
    // Stays -1 when the box is dismissed before it shows, which lands in the default branch below.
    int result = -1;
    run(box, result);
    switch (result) {
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Abort:
        return MsgResult::Abort;
    case QMessageBox::Ignore:
        return MsgResult::Ignore;
    // QMessageBox::Ok, Escape and a dismissed box all arrive here.
    default:
        // Esc on a box without Cancel closes it like its safest button.
        if (request.buttons == MsgButtons::YesNo)
            return MsgResult::No;
        if (request.buttons == MsgButtons::AbortRetryIgnore)
            return MsgResult::Abort;
        // An Ok-only box answers Ok however it closed; any other box answers Cancel.
        return request.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

QString QtPrompts::input(const QString& prompt, const QString& title, const QString& text) {
    QInputDialog box(m_parent);
    box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
    box.setLabelText(prompt);
    box.setTextValue(text);
    captionfit::fitTitle(&box);
    // Rejected is preset, so a dismissed box returns empty text, the same as Cancel.
    int result = QDialog::Rejected;
    run(box, result);
    return result == QDialog::Accepted ? box.textValue() : QString();
}

FileAnswer QtPrompts::chooseFile(const FileRequest& request) {
    QFileDialog dialog(m_parent, request.title);
    // Qt's own dialog, whose listing never reads the files it lists.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // A single provider is built once and kept for the program's life, serving every file dialog.
    static PlainFileIcons icons;
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program asks its own replace question, as the log and receive commands expect.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The filter list shows only the descriptions, hiding the bracket patterns that
    // CommonDialog::toQtFilters builds.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // Choosing a folder takes precedence over mustExist.
    dialog.setFileMode(request.folder      ? QFileDialog::Directory
                       : request.mustExist ? QFileDialog::ExistingFile
                                           : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ShowDirsOnly, request.folder);
    dialog.setNameFilters(request.nameFilters);
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    int result = QDialog::Rejected;
    run(dialog, result);
    // An accepted dialog with no selection counts as cancelled; a default FileAnswer has cancelled
    // set.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {false, dialog.selectedFiles().constFirst()};
}

int QtPrompts::chooseItem(const QString& prompt, const QString& title, const QStringList& items) {
    QInputDialog box(m_parent);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setComboBoxItems(items);
    box.setOption(QInputDialog::UseListViewForComboBoxItems, true);
    // The first item starts selected; an empty list gives empty text.
    box.setTextValue(items.value(0));
    int result = QDialog::Rejected;
    run(box, result);
    if (result != QDialog::Accepted)
        return -1;
    // The index comes from the chosen text, so with duplicate items it is that of the first match.
    return int(items.indexOf(box.textValue()));
}

void QtPrompts::run(QDialog& box, int& result) {
    // After dismissAll the box never shows and result keeps the value the caller set.
    if (m_dismissed)
        return;
    // The enclosing box is saved and restored afterwards, so nested boxes leave m_open pointing at
    // the one still open.
    QDialog* const outer = std::exchange(m_open, &box);
    result = box.exec();
    m_open = outer;
    // Each box closed by dismissAll closes its outer box in turn, until the outermost run returns.
    if (m_dismissed && outer)
        outer->done(-1); // a box that showed this one goes too
}

void QtPrompts::dismissAll() {
    // The flag is set before closing, so a run that is unwinding also closes its outer box.
    m_dismissed = true;
    // done() rather than close(): a Yes/No box has no button that a close answers.
    if (m_open)
        m_open->done(-1);
}
