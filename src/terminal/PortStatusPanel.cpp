/*
 * Drives the status bar's three labels and the window's two timers. The constructor makes the
 * labels with English captions and sets up both timers. After that, showNote puts a note in the
 * status label and restarts the two-second reset, and showPort switches the settings label and the
 * connect clock together. The clock re-arms itself on each tick while the port stays open. Labels
 * are found again by object name through panel(), so their keys must stay unique among the bar's
 * direct children.
 */
#include "PortStatusPanel.h"

#include "common/Clock.h"
#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "settings/PortParams.h"
#include "text/Texts.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <tuple>

PortStatusPanel::PortStatusPanel(Services services, QStatusBar& bar, QTimer& connectClock,
                                 QTimer& statusReset)
    : m_s(std::move(services)), m_bar(bar), m_connectClock(connectClock),
      m_statusReset(statusReset) {
    // Stretch 2 gives the settings label twice the spare room of the status label; the
    // connect-time label, stretch 0, keeps its size. Minimum widths come out as 220 for settings,
    // 110 for status and 80 for connect time.
    const std::tuple<QString, QString, int> made[] = {
        {panels::kStatus, texts::get(T::StatusPanelCaption, Language::English), 1},
        {panels::kSettings, texts::get(T::SettingsPanelCaption, Language::English), 2},
        {panels::kConnectTime, QString(), 0}};
    for (const auto& [key, caption, stretch] : made) {
        // Made as direct children of the bar, which is the only level panel() searches.
        auto* l = new QLabel(caption, &m_bar);
        l->setObjectName(key);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(key == panels::kSettings ? 220 : stretch ? 110 : 80);
        m_bar.addPermanentWidget(l, stretch);
    }

    m_connectClock.setObjectName(QStringLiteral("tmrConnectClock"));
    // Each tick is aimed just past the next whole second, so a late tick cannot cross
    // two second boundaries and the clock shows every second once.
    m_connectClock.setSingleShot(true);
    // A precise timer keeps the millisecond aim of armConnectClock; a coarse one may fire several
    // percent of its interval early or late.
    m_connectClock.setTimerType(Qt::PreciseTimer);
    // Only a default: armConnectClock always starts the timer with its own delay.
    m_connectClock.setInterval(1000);
    connect(&m_connectClock, &QTimer::timeout, this, &PortStatusPanel::connectClockTick);
    m_statusReset.setObjectName(QStringLiteral("tmrStatusReset"));
    // Repeats every two seconds, but statusResetTick stops it after the first tick; start()
    // restarts a running timer, so each new note from showNote gets its full two seconds.
    m_statusReset.setInterval(2000);
    connect(&m_statusReset, &QTimer::timeout, this, &PortStatusPanel::statusResetTick);
}

QString PortStatusPanel::text(T id) const {
    return texts::get(id, m_s.state.LanguageOffset);
}

QLabel* PortStatusPanel::panel(const QString& key) const {
    return m_bar.findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

void PortStatusPanel::showNote(const QString& note) {
    panel(panels::kStatus)->setText(text(T::StatusPanel) + note);
    m_statusReset.start();
}

void PortStatusPanel::showPort(bool open) {
    showSettings(open);
    if (open)
        startConnectClock();
    else
        stopConnectClock();
}

void PortStatusPanel::refreshSettings() {
    showSettings(m_s.comm.PortOpen());
}

void PortStatusPanel::showSettings(bool open) {
    panel(panels::kSettings)
        ->setText(open ? portparams::portDescription(m_s.state.LanguageOffset, m_s.comm)
                       : text(T::SettingsPanel));
}

void PortStatusPanel::labelPanels() {
    panel(panels::kSettings)->setToolTip(text(T::SettingsPanelTip));
    panel(panels::kStatus)->setToolTip(text(T::StatusPanelTip));
    panel(panels::kConnectTime)->setToolTip(text(T::ConnectTimeTip));
}

void PortStatusPanel::startConnectClock() {
    const QDateTime now = m_s.clock.now();
    // The start is cut to the whole second, so elapsed counts whole seconds from the second the
    // port opened.
    m_connectStart = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch());
    armConnectClock();
}

void PortStatusPanel::armConnectClock() {
    constexpr int kPastTheSecondMs = 5;
    // Example: opened 730 ms into a second; intoSecond is 730, so the timer fires 275 ms later, 5
    // ms into the next second, and elapsed is 1; from then on intoSecond is about 5 and each wait
    // is about 1000 ms.
    const int intoSecond = int(m_s.clock.now().toMSecsSinceEpoch() % 1000);
    m_connectClock.start(1000 - intoSecond + kPastTheSecondMs);
}

void PortStatusPanel::stopConnectClock() {
    m_connectClock.stop();
    panel(panels::kConnectTime)->setText(QString());
}

void PortStatusPanel::connectClockTick() {
    const qint64 elapsed = m_s.clock.now().toSecsSinceEpoch() - m_connectStart.toSecsSinceEpoch();
    panel(panels::kConnectTime)->setText(formatElapsed(elapsed) + u' ');
    // Re-armed only while the port is open; once it is closed, the last time stays shown until
    // stopConnectClock clears it.
    if (m_s.comm.PortOpen())
        armConnectClock();
}

void PortStatusPanel::statusResetTick() {
    panel(panels::kStatus)->setText(text(T::StatusPanel));
    m_statusReset.stop();
}
