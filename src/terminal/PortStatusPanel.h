#pragma once

#include "common/Services.h"

#include <QDateTime>
#include <QObject>
#include <QString>

enum class T : int;
class QLabel;
class QStatusBar;
class QTimer;

// Keys of the status-bar panels.
namespace panels {
inline const QString kStatus = QStringLiteral("Status");
inline const QString kSettings = QStringLiteral("Settings");
inline const QString kConnectTime = QStringLiteral("ConnectTime");
} // namespace panels

// The status bar's three panels: a short note on the latest line event, the port's
// settings while it is open, and the time since it opened. The window owns the bar and
// the two timers (they are its named controls); this drives them.
class PortStatusPanel : public QObject {
  public:
    PortStatusPanel(Services services, QStatusBar& bar, QTimer& connectClock, QTimer& statusReset);

    QLabel* panel(const QString& key) const;

    // A note after "Status: " that goes back to the bare caption after two seconds.
    void showNote(const QString& note);
    // The settings panel and the clock follow the port: its settings and a running
    // clock while open, the bare caption and no time while closed.
    void showPort(bool open);
    // The settings panel anew (after the settings or the language changed).
    void refreshSettings();
    void labelPanels();

    void startConnectClock();
    void stopConnectClock();
    void connectClockTick();
    void statusResetTick();

  private:
    QString text(T id) const;
    void showSettings(bool open);
    void armConnectClock();

    Services m_s;
    QStatusBar& m_bar;
    QTimer& m_connectClock;
    QTimer& m_statusReset;
    QDateTime m_connectStart;
};
