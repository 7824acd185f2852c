/*
 * Prepares the try-out: a temporary settings folder, Qt's own user settings pointed into it, the
 * peer started with --pty, and a settings file in which port 1 is the peer's pseudo-terminal at
 * 115200,n,8,1 with no handshaking, echo off and auto open. start must succeed before settingsFile
 * and linePath are of use. The destructor points Qt's settings back to the standard configuration
 * location and ends the peer.
 */
#include "TryOut.h"

#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"
#include "text/TextTable.h"
#include "text/Texts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Bounds each of the two waits in start: for the peer to start, then for its first line.
constexpr int kStartMs = 10000;
}

TryOut::TryOut(QString peerProgram, Language language)
    : m_peerProgram(std::move(peerProgram)), m_language(language),
      m_settingsDir(QDir::tempPath() + QStringLiteral("/trackferry-try-XXXXXX")) {
    // The peer's error output goes straight to this program's, so only its standard output is read
    // as lines.
    m_peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

TryOut::~TryOut() {
    // Set only once start has moved Qt's state, so an object whose start never got that far leaves
    // the paths untouched.
    if (m_qtStateMoved)
        moveQtState(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    if (m_peer.state() != QProcess::NotRunning) {
        m_peer.terminate();
        // A peer that ignores the terminate request for two seconds is killed; the second wait
        // lets it finish.
        if (!m_peer.waitForFinished(2000))
            m_peer.kill();
        m_peer.waitForFinished(2000);
    }
}

QString TryOut::settingsFile() const {
    return m_settingsDir.filePath(QStringLiteral("Trackferry/Trackferry.conf"));
}

QString TryOut::peerBesideProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/trackferry-peer");
}

void TryOut::moveQtState(const QString& folder) {
    // Qt keeps its own state (the file dialog's history) in the user's configuration
    // folder; the try-out leaves that folder alone.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}

bool TryOut::fail(const QString& why) {
    m_error = why;
    return false;
}

bool TryOut::start() {
    if (!m_settingsDir.isValid())
        return fail(
            texts::get(T::TryNoSettingsFolder, m_language).arg(m_settingsDir.errorString()));
    // Moved before the peer is checked, so even a failed start keeps Qt's state out of the user's
    // folder.
    moveQtState(m_settingsDir.path());
    m_qtStateMoved = true;
    const QFileInfo peer(m_peerProgram);
    if (!peer.isFile() || !peer.isExecutable())
        return fail(texts::get(T::TryPeerMissing, m_language).arg(m_peerProgram));
    const QString language =
        m_language == Language::German ? QStringLiteral("de") : QStringLiteral("en");
    m_peer.start(m_peerProgram, {QStringLiteral("--pty"), QStringLiteral("try"),
                                 QStringLiteral("--language"), language});
    if (!m_peer.waitForStarted(kStartMs))
        return fail(texts::get(T::TryPeerFailed, m_language).arg(m_peer.errorString()));
    // The peer's first line names the line: "PTY /dev/pts/N".
    const QDeadlineTimer deadline(kStartMs);
    // Data can arrive in pieces, so this waits until a whole line is there; the one deadline
    // bounds the total wait rather than each piece.
    while (!m_peer.canReadLine()) {
        if (deadline.hasExpired() || !m_peer.waitForReadyRead(int(deadline.remainingTime())))
            return fail(texts::get(T::TryPeerFailed, m_language).arg(m_peer.errorString()));
    }
    const QString first = QString::fromLocal8Bit(m_peer.readLine()).trimmed();
    if (!first.startsWith(QStringLiteral("PTY /dev/")))
        return fail(texts::get(T::TryPeerFailed, m_language).arg(first));
    // Drops "PTY ": "PTY /dev/pts/3" gives "/dev/pts/3".
    m_line = first.mid(4);

    SettingsStore store(settingsFile());
    store.set(keys::kProperties, keys::kSettings, QStringLiteral("115200,n,8,1"));
    store.set(keys::kProperties, keys::kCommPort, QStringLiteral("1"));
    store.set(keys::kProperties, keys::kHandshaking, QStringLiteral("0"));
    store.set(keys::kProperties, keys::kEcho, QStringLiteral("False"));
    store.set(keys::kProperties, keys::kAuto, QStringLiteral("True"));
    store.set(keys::kProperties, keys::kLanguage, storedsettings::languageText(m_language));
    // Port 1 is mapped to the pseudo-terminal, matching the CommPort of "1" above.
    portpaths::setPathFor(store, 1, m_line);
    // A failed save reports the store's own message in the try-out's language.
    if (!store.save())
        return fail(store.saveError(m_language));
    return true;
}
