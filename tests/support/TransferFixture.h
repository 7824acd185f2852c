#pragma once

#include "Peer.h"
#include "Pty.h"
#include "WindowFixture.h"
#include "terminal/TerminalView.h"
#include "transfer/Transfers.h"
#include "transfer/frmCancelSend.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

// A main window with its port open on a device path, ready for a transfer.
struct TransferFixture : WindowFixture {
    // A transfer that hangs is cancelled after a minute, so the test fails instead.
    QTimer watchdog;
    TransferFixture() {
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] { state.requestCancel(); });
        watchdog.start(60000);
    }

    frmTerminal& openOn(const QString& device) {
        mapPort(1, device);
        frmTerminal& w = start();
        w.portToggle();
        return w;
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // A file of this folder holding the bytes, to send.
    QString source(const QString& name, const QByteArray& bytes) const {
        const QString path = file(name);
        writeWholeFile(path, bytes);
        return path;
    }
    // A ferrypeer's arguments for taking `size` bytes into got.adf of this folder.
    QStringList peerReceiving(qsizetype size) const {
        return {QStringLiteral("receive"), QString::number(size), file(QStringLiteral("got.adf"))};
    }
    // Sets the receive size and answers the save dialog with a file of this folder.
    QString receiveInto(const QString& name, const QString& sizeText);
    QString terminal() const { return window->txtTerm->model().text(); }
    // Presses the status window's Cancel once `when` holds (checked every 2 ms).
    void cancelWhen(std::function<bool()> when) {
        auto* timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, when] {
            if (when()) {
                window->statusWindow()->cmdCancel->click();
                timer->stop();
            }
        });
        timer->start(2);
    }
};

inline QString TransferFixture::receiveInto(const QString& name, const QString& sizeText) {
    window->Filecombo->setEditText(sizeText);
    const QString path = file(name);
    prompts.files.push_back({false, path});
    return path;
}
