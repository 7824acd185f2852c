/*
 * Turns a drop on the main window into a send. It first checks that no transfer runs, that exactly
 * one local regular file was dropped and that the port is open, and warns in the current language
 * for each refusal after the first. The send itself is queued on the context object, with the file
 * preset so Transfers does not ask for one.
 */
#include "DropToSend.h"

#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "serial/MSComm.h"
#include "text/Texts.h"
#include "transfer/Transfers.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QMetaObject>
#include <utility>

DropToSend::DropToSend(Services services, Transfers& transfers, QCheckBox& rangeBox,
                       QObject& context)
    : m_s(std::move(services)), m_transfers(transfers), m_rangeBox(rangeBox), m_context(context) {}

void DropToSend::drop(const QList<QUrl>& urls) {
    // A drop during a transfer is ignored without a warning.
    if (m_transfers.running())
        return;
    const Language language = m_s.state.LanguageOffset;
    if (urls.size() != 1 || !urls.first().isLocalFile() ||
        !QFileInfo(urls.first().toLocalFile()).isFile()) {
        m_s.prompts.warning(texts::get(T::DropOneFile, language));
        return;
    }
    if (!m_s.comm.PortOpen()) {
        m_s.prompts.warning(texts::get(T::DropOpenPortFirst, language));
        return;
    }
    // After the drop's own handling, as a click on Send would run.
    QMetaObject::invokeMethod(
        &m_context,
        [this, path = urls.first().toLocalFile()] {
            m_transfers.presetFileToSend(path);
            if (m_rangeBox.isChecked())
                m_transfers.SendTrackRange();
            else
                m_transfers.SendWholeFile();
            // Clearing the preset means a later send through the button is not handed this file.
            m_transfers.presetFileToSend({}); // unused when the send stopped before it
        },
        Qt::QueuedConnection);
}
