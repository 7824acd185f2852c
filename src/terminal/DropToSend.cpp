// A file dropped on the main window is sent as the Send button would send it, without
// the file dialog.
#include "common/Prompts.h"
#include "common/Services.h"
#include "serial/MSComm.h"
#include "terminal/frmTerminal.h"
#include "text/Texts.h"
#include "transfer/Transfers.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>

void frmTerminal::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmTerminal::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    dropFiles(event->mimeData()->urls());
}

void frmTerminal::dropFiles(const QList<QUrl>& urls) {
    if (m_transfers->running())
        return;
    if (urls.size() != 1 || !urls.first().isLocalFile() ||
        !QFileInfo(urls.first().toLocalFile()).isFile()) {
        m_s.prompts.warning(Text(T::DropOneFile));
        return;
    }
    if (!m_s.comm.PortOpen()) {
        m_s.prompts.warning(Text(T::DropOpenPortFirst));
        return;
    }
    // After the drop's own handling, as a click on Send would run.
    QMetaObject::invokeMethod(
        this,
        [this, path = urls.first().toLocalFile()] {
            m_transfers->presetFileToSend(path);
            if (Checktrack->isChecked())
                m_transfers->SendTrackRange();
            else
                m_transfers->SendWholeFile();
            m_transfers->presetFileToSend({}); // unused when the send stopped before it
        },
        Qt::QueuedConnection);
}
