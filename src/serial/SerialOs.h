#pragma once

#include "LineParams.h"
#include "common/Language.h"

#include <QString>
#include <optional>

struct ModemLines {
    bool cts = false;
    bool dsr = false;
    bool cd = false;
    bool ri = false;
    bool operator==(const ModemLines&) const = default;
};

// The driver's running counts of line events.
struct ErrorCounters {
    quint32 brk = 0;
    quint32 frame = 0;
    quint32 overrun = 0;
    quint32 bufferOverrun = 0;
    quint32 parity = 0;
};

enum class FlowControl { None = 0, XonXoff = 1, RtsCts = 2, Both = 3 };

// The operating-system calls the serial component makes on a port, behind an
// interface so that tests can script what a pseudo-terminal cannot do.
class SerialOs {
  public:
    virtual ~SerialOs() = default;

    // The language of the descriptions of refusals.
    void setLanguage(Language language) { m_language = language; }
    Language language() const { return m_language; }

    // Returns a non-blocking descriptor, or -1 with a description a user can act on.
    virtual int open(const QString& path, QString* error) = 0;
    virtual void close(int fd) = 0;
    virtual bool configure(int fd, const LineParams& params, FlowControl flow, bool markParity,
                           QString* error) = 0;
    // Like read(2)/write(2): -1 with *err set to errno.
    virtual qint64 read(int fd, char* buffer, qint64 max, int* err) = 0;
    virtual qint64 write(int fd, const char* data, qint64 length, int* err) = 0;
    // True when the descriptor reports a hang-up (the device went away).
    virtual bool hungUp(int fd) = 0;
    // Bytes waiting in the driver; -1 when the device cannot tell.
    virtual int inputQueued(int fd) = 0;
    virtual int outputQueued(int fd) = 0;
    virtual void discardOutput(int fd) = 0;
    virtual bool setDtr(int fd, bool on) = 0;
    virtual std::optional<ModemLines> modemLines(int fd) = 0;
    virtual std::optional<ErrorCounters> errorCounters(int fd) = 0;
    // A pseudo-terminal moves bytes at memory speed, whatever its nominal bit rate.
    virtual bool isPseudoTerminal(int fd) = 0;

  private:
    Language m_language = Language::English;
};

class PosixSerialOs : public SerialOs {
  public:
    int open(const QString& path, QString* error) override;
    void close(int fd) override;
    bool configure(int fd, const LineParams& params, FlowControl flow, bool markParity,
                   QString* error) override;
    qint64 read(int fd, char* buffer, qint64 max, int* err) override;
    qint64 write(int fd, const char* data, qint64 length, int* err) override;
    bool hungUp(int fd) override;
    int inputQueued(int fd) override;
    int outputQueued(int fd) override;
    void discardOutput(int fd) override;
    bool setDtr(int fd, bool on) override;
    std::optional<ModemLines> modemLines(int fd) override;
    std::optional<ErrorCounters> errorCounters(int fd) override;
    bool isPseudoTerminal(int fd) override;
};
