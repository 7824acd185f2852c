#include "LogCommands.h"

#include "common/CommonDialog.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "settings/Folders.h"
#include "text/Texts.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

LogCommands::LogCommands(Services services, CommonDialog& dialog, QAction& openItem,
                         QAction& closeItem)
    : m_s(std::move(services)), m_dialog(dialog), m_openItem(openItem), m_closeItem(closeItem) {
    m_closeItem.setEnabled(false);
}

QString LogCommands::text(T id) const {
    return texts::get(id, m_s.state.LanguageOffset);
}

QString LogCommands::choosePath() {
    m_dialog.Flags = 0x80004;
    m_dialog.CancelError = true;
    m_dialog.DialogTitle = text(T::LogDialogTitle);
    m_dialog.Filter = QStringLiteral("Log Files (*.LOG)|*.log|All Files (*.*)|*.*");
    for (;;) {
        m_dialog.FileName.clear();
        m_dialog.InitDir = folders::last(m_s.store, folders::Kind::Log);
        if (!m_dialog.ShowOpen())
            return {};
        const QString path = m_dialog.FileName;
        folders::remember(m_s.store, folders::Kind::Log, path);
        const QFileInfo info(path);
        if (!info.exists())
            return path; // a new file (through a dangling link too, as open() creates it)
        // Only a regular file is continued or replaced: a FIFO would hold the program,
        // and deleting a device or a socket to put a file in its place is never wanted.
        if (!info.isFile()) {
            m_s.prompts.warning(text(T::LogNotARegularFile).arg(path));
            return {};
        }
        const MsgResult answer = m_s.prompts.question(text(T::ReplaceFile) + path + u'?',
                                                      MsgButtons::YesNoCancel, {}, MsgResult::No);
        if (answer == MsgResult::Cancel)
            continue;
        if (answer == MsgResult::Yes) {
            // A link is replaced by a file of its own, as deleting it has always done.
            QFile old(path);
            if (!old.remove()) {
                m_s.prompts.warning(text(T::CannotDelete).arg(path, old.errorString()));
                return {};
            }
        }
        return path;
    }
}

void LogCommands::open() {
    const QString path = choosePath();
    if (path.isEmpty())
        return;
    m_log.setLanguage(m_s.state.LanguageOffset);
    if (!m_log.open(path)) {
        m_s.prompts.warning(m_log.errorString());
        return;
    }
    m_openItem.setEnabled(false);
    m_closeItem.setEnabled(true);
}

void LogCommands::close() {
    m_log.close();
    m_openItem.setEnabled(true);
    m_closeItem.setEnabled(false);
}

void LogCommands::write(const QByteArray& bytes) {
    if (!m_log.isOpen())
        return;
    bool written = m_log.write(bytes);
    while (!written) {
        const MsgResult answer = m_s.prompts.message({m_log.errorString(),
                                                      {},
                                                      MsgIcon::Critical,
                                                      MsgButtons::RetryCancel,
                                                      MsgResult::Retry});
        if (answer != MsgResult::Retry) {
            close();
            return;
        }
        if (!m_log.isOpen())
            return; // closed while the question was open
        written = m_log.retry();
    }
}
