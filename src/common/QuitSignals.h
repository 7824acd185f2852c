#pragma once

#include <QObject>

class QSocketNotifier;

// The signals that end a desktop program (SIGTERM from a logout or kill, SIGINT from
// Ctrl+C in the starting shell, SIGHUP when that shell goes away) are turned into
// quitRequested(), delivered by the event loop, so the program can end as its Exit
// command does and lose nothing. A second such signal ends the process at once.
// SIGXFSZ is ignored: a file that reaches the size limit is then a failed write,
// which the program reports, not a silent death.
class QuitSignals final : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

  signals:
    void quitRequested(int signal);

  private:
    void onPipeReadable();
    QSocketNotifier* m_notifier = nullptr;
};
