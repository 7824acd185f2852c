#pragma once

#include "common/Language.h"
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Trying Trackferry without an Amiga: the peer tool on a fresh virtual null-modem line
// (a pseudo-terminal) as the Amiga's stand-in, and a settings folder of the try-out's
// own in which Com1 is that line and opens at start. The user's real settings (and
// Qt's, such as the file dialog's history) are neither read nor written, and no
// serial device is opened. The peer ends with this
// object (and by itself should the program die).
class TryOut {
  public:
    // peerProgram: the peer tool; the language (0 English, 100 German) is the one the
    // program and the peer speak.
    TryOut(QString peerProgram, Language language);
    ~TryOut();

    // Starts the peer and writes the settings; false with error() when it cannot.
    bool start();
    QString error() const { return m_error; }

    QString settingsFile() const;
    QString linePath() const { return m_line; }
    // The peer process: what it says on its standard output, orders on its input.
    QProcess& peer() { return m_peer; }

    // Where the peer tool is: beside the program, in the build tree as when installed.
    static QString peerBesideProgram();

  private:
    bool fail(const QString& why);
    static void moveQtState(const QString& folder);

    QString m_peerProgram;
    Language m_language;
    QTemporaryDir m_settingsDir;
    QProcess m_peer;
    QString m_line;
    QString m_error;
    bool m_qtStateMoved = false;
};
