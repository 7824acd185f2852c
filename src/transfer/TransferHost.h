#pragma once

#include <QString>

class CommonDialog;

// What a transfer needs of the window it runs in, and nothing more.
class TransferHost {
  public:
    virtual ~TransferHost() = default;

    // Adds a report line to the terminal (and the log).
    virtual void AppendToTerminal(const QString& text) = 0;
    // Off while a transfer runs: nothing may start another one or change the port.
    // On again afterwards: the send and receive controls follow the port.
    virtual void setTransferControls(bool enabled) = 0;
    // Off while a send runs: every command that writes to the line or changes its
    // settings or modem lines; on again afterwards, as the port allows.
    virtual void setLineCommands(bool enabled) = 0;
    // The dialog the transfers choose their files with.
    virtual CommonDialog& fileDialog() = 0;
    // The size box of the receive command, which the command may rewrite.
    virtual QString receiveSizeText() const = 0;
    virtual void setReceiveSizeText(const QString& text) = 0;
    // The first and last track boxes of a range send.
    virtual QString firstTrackText() const = 0;
    virtual QString lastTrackText() const = 0;
    // A transfer ended after this many seconds; outcome is its report's first line.
    virtual void transferEnded(qint64 seconds, const QString& outcome) = 0;
    // The disk line just shown (without its line end) and the image it describes: a
    // file, or the image `member` inside an archive.
    virtual void diskDescribed(const QString& line, const QString& imagePath,
                               const QString& member) = 0;
};
