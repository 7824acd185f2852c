#pragma once

#include "LineParams.h"
#include "ParityMark.h"
#include "SerialOs.h"
#include "common/Language.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;
enum class T : int;

// The serial port as the program sees it: properties in the manner of a comm
// control, an OnComm event with CommEvent, raw bytes both ways. Setters return false
// on refusal and leave a description in errorString().
class MSComm final : public QObject {
    Q_OBJECT
  public:
    using PathResolver = std::function<QString(int port)>;

    MSComm(SerialOs& os, PathResolver resolvePath, QObject* parent = nullptr);
    ~MSComm() override;

    QString errorString() const { return m_error; }
    // The language of the descriptions in errorString() (0 English, 100 German).
    void setLanguage(Language language);

    bool PortOpen() const { return m_fd >= 0; }
    bool setPortOpen(bool open);
    int CommPort() const { return m_port; }
    bool setCommPort(int port);
    QString devicePath() const { return m_resolvePath(m_port); }
    // Whether a port could be opened on the device at this path (it opens as a
    // terminal device, and no other program holds it); false with errorString() when
    // not. The device in use is not disturbed.
    bool checkDevice(const QString& path);
    QString Settings() const { return formatLineParams(m_params); }
    bool setSettings(const QString& settings);
    const LineParams& lineParams() const { return m_params; }
    int Handshaking() const { return int(m_flow); }
    bool setHandshaking(qint64 code);

    bool Output(const QByteArray& data);
    // While a receive takes the bytes into a file, every piece is read as it comes,
    // never gathered at the pace of typed text.
    void setReadAtOnce(bool atOnce) { m_readAtOnce = atOnce; }

    int OutBufferCount();
    bool setOutBufferCount(int count);
    int OutBufferSize() const;
    // The queue length at which a sender should hand over the next chunk.
    int OutLowWater() const { return OutBufferSize() / 4; }

    QByteArray Input();
    // At most `max` of the waiting bytes, whatever InputLen says.
    QByteArray Input(qsizetype max);
    int InBufferCount();
    // Blocks until the device has bytes to read, at most ms milliseconds; for a
    // receive that takes a stream as fast as it comes.
    void waitForReadyRead(int ms);
    int InBufferSize() const { return kInBufferSize; }
    int InputLen() const { return m_inputLen; }
    bool setInputLen(int length);
    int InputMode() const { return m_inputMode; }
    bool setInputMode(int mode);
    bool NullDiscard() const { return m_nullDiscard; }
    void setNullDiscard(bool discard) { m_nullDiscard = discard; }
    int RThreshold() const { return m_rThreshold; }
    bool setRThreshold(int threshold);
    int SThreshold() const { return m_sThreshold; }
    bool setSThreshold(int threshold);
    QString ParityReplace() const { return m_parityReplace; }
    bool setParityReplace(const QString& replacement);
    bool DTREnable() const { return m_dtr; }
    bool setDTREnable(bool on);
    std::optional<bool> CDHolding() { return line(&ModemLines::cd); }
    std::optional<bool> CTSHolding() { return line(&ModemLines::cts); }
    std::optional<bool> DSRHolding() { return line(&ModemLines::dsr); }

    int CommEvent() const { return m_commEvent; }
    int portHandle() const { return m_fd; }
    void setPollingInterval(int ms);

    // Reads the modem lines and error counters now (also done by the polling timer).
    void pollLineState();

    static constexpr int kInBufferSize = 65536;
    // Data that arrives piece by piece is read at most once in this time.
    static constexpr qint64 kReadSpacingMs = 100;
    // A read of fewer bytes than this counts as a trickle: at most 20 KB a second is
    // read at the trickle's pace, far less than the driver holds.
    static constexpr qsizetype kTrickleBytes = 2048;
    // One read of a tty brings at most the line discipline's 4095 bytes: a trickle
    // must stay below that, or a flood would be read at the trickle's pace.
    static_assert(kTrickleBytes < 4095);

  signals:
    void OnComm();
    // Data arrived, the send queue moved or drained, or the port went away.
    void activity();
    // The device failed under us (unplugged, hang-up, I/O error); the port is closed.
    void deviceLost(const QString& description);

  private:
    QString text(T id) const;
    bool refuse(const QString& why);
    bool applyLineSettings(const LineParams& params, FlowControl flow);
    void closeDescriptor();
    void raise(int code);
    void onReadable();
    void onWritable();
    bool pump();
    void appendReceived(const QByteArray& block);
    void raiseDataEvent();
    void flushOutput();
    void checkDrained();
    void lose(const QString& why);
    QString describeFailure(const QString& what, int err) const;
    std::optional<bool> line(bool ModemLines::*which);
    int heldOutput() const { return int(m_out.size() - m_outOffset); }

    SerialOs& m_os;
    PathResolver m_resolvePath;
    QString m_error;
    Language m_language = Language::English;
    int m_fd = -1;
    int m_port = 1;
    LineParams m_params;
    FlowControl m_flow = FlowControl::None;

    QByteArray m_in;
    QByteArray m_out;
    qsizetype m_outOffset = 0;
    bool m_wasAboveSThreshold = false;
    ParityMarkDecoder m_parityDecoder;

    int m_inputLen = 0;
    int m_inputMode = 0;
    bool m_nullDiscard = false;
    int m_rThreshold = 1;
    int m_sThreshold = 0;
    QString m_parityReplace;
    bool m_dtr = true;
    int m_commEvent = 0;
    bool m_pseudoTerminal = false;

    bool m_dispatchingData = false;
    bool m_dataPending = false;

    // Deleted later: the port can go away inside one of their own signals.
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QTimer m_drainTimer;
    QTimer m_pollTimer;
    QTimer m_readSpacing;
    QTimer m_dataAgain;
    bool m_trickling = false; // the spacing timer, not the notifier, watches the port
    bool m_readAtOnce = false;

    std::optional<ModemLines> m_lastLines;
    std::optional<ErrorCounters> m_lastCounters;
};
