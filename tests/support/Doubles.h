#pragma once

#include "common/Clock.h"
#include "common/Prompts.h"
#include "serial/SerialOs.h"

#include <QList>
#include <deque>
#include <functional>

// Answers message boxes, input boxes and file dialogs from a script and records
// every request. A request with no scripted answer gets the safest answer and is
// counted in `unexpected`.
class ScriptedPrompts final : public Prompts {
  public:
    struct Asked {
        MessageRequest request;
        QDateTime when;
    };
    MsgResult message(const MessageRequest& request) override;
    QString input(const QString& prompt, const QString& title, const QString& text) override;
    FileAnswer chooseFile(const FileRequest& request) override;
    int chooseItem(const QString& prompt, const QString& title, const QStringList& items) override;

    std::deque<MsgResult> answers;
    std::deque<int> choices;
    QList<QStringList> itemRequests;
    std::deque<QString> inputs;
    std::deque<FileAnswer> files;
    // Runs when a message box is shown, before it is answered (e.g. to press Cancel).
    std::function<void(const MessageRequest&)> onMessage;
    const Clock* clock = nullptr;

    QList<Asked> asked;
    QList<FileRequest> fileRequests;
    int unexpected = 0;

    QStringList messageTexts() const;
};

class FakeClock final : public Clock {
  public:
    QDateTime now() const override { return m_now; }
    qint64 steadyMs() const override { return m_steadyMs; }
    // Sets the wall clock alone, as a user or a time server would.
    void set(const QDateTime& t) { m_now = t; }
    // Time passes: both clocks move.
    void advanceMs(qint64 ms) {
        m_now = m_now.addMSecs(ms);
        m_steadyMs += ms;
    }

  private:
    QDateTime m_now = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0));
    qint64 m_steadyMs = 0;
};

// A real pseudo-terminal underneath, standing in for a UART: the modem lines and
// driver error counters that a pseudo-terminal lacks are supplied by the test, and it
// does not say it is a pseudo-terminal, so chunks follow the nominal line speed.
class ScriptedSerialOs final : public PosixSerialOs {
  public:
    std::optional<ModemLines> modemLines(int) override { return lines; }
    std::optional<ErrorCounters> errorCounters(int) override { return counters; }
    int outputQueued(int fd) override {
        return stuckOutput >= 0 ? stuckOutput : PosixSerialOs::outputQueued(fd);
    }

    std::optional<ModemLines> lines = ModemLines{};
    std::optional<ErrorCounters> counters = ErrorCounters{};
    bool isPseudoTerminal(int) override { return false; }

    int stuckOutput = -1; // when set, the driver reports this many bytes still queued

    // Every DTR setting the component made, in order.
    bool setDtr(int, bool on) override {
        dtrSettings << on;
        return true;
    }
    QList<bool> dtrSettings;
};
