#pragma once

#include "transfer/AmigaFrames.h"
#include "transfer/PortDriver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class MSComm;
struct ProgramState;

// A conversation with Trackferry's Amiga programs, driven by the port: the loader is
// given the companion whenever it asks (in every mode), and the companion reads a disk
// into an image or writes one, a frame a track (docs/amiga-protocol.md). Bytes to the
// Amiga are paced to the line's rate, so a line with no rate of its own (a
// pseudo-terminal) does not overrun the Amiga.
class AmigaJob final : public QObject {
    Q_OBJECT
  public:
    enum class Mode {
        Bootstrap, // until the companion says it runs
        Read,
        Write,
    };
    enum class TrackState { Waiting, Done, Retried, Bad };
    enum class Outcome {
        Running,
        Done,
        Cancelled,
        NoAnswer,
        NoDisk,
        WriteProtected,
        NoDrive,
        StoppedOnAmiga,
        PortGone
    };
    struct Plan {
        Mode mode = Mode::Read;
        int drive = 0;
        QByteArray companion;
        int bytesPerSecond = 11520;
        // Read: what arrived before (a cut line), tracks already done are not asked for.
        QByteArray image;
        QList<TrackState> tracks;
    };
    // What the job says as it goes.
    enum class Event {
        LoaderAsked,
        CompanionSent,
        CompanionDamaged,
        CompanionRuns,
        Track,
        DiskInfo
    };

    AmigaJob(MSComm& comm, ProgramState& state, Plan plan, QObject* parent = nullptr);
    void start();

    const QByteArray& image() const { return m_plan.image; }
    const QList<TrackState>& tracks() const { return m_plan.tracks; }
    // Per track, the sectors sent as zeros (bit n: sector n).
    const QList<quint16>& badSectors() const { return m_bad; }
    Outcome outcome() const { return m_outcome; }
    // Write: what the companion said of the disk in the drive (before anything is
    // written, the job waits for confirm()).
    QString volumeName() const { return m_volumeName; }
    void confirm(bool write);
    // Bytes for the line as they are (the loader typed in with `Type SER:`), paced.
    void sendRaw(const QByteArray& bytes);
    int tracksDone() const;

  signals:
    void event(AmigaJob::Event what, int track);
    void finished();

  private:
    PortDriver::Step step();
    void handle(const amigaframes::Frame& frame);
    void send(char type, const QByteArray& payload);
    void pace();
    PortDriver::Step finish(Outcome outcome);
    int firstMissing() const;

    MSComm& m_comm;
    ProgramState& m_state;
    Plan m_plan;
    amigaframes::Reader m_reader;
    QList<quint16> m_bad;
    QList<bool> m_retried;
    QByteArray m_pending; // paced out to the line
    QElapsedTimer m_paced;
    qint64 m_pacedBytes = 0;
    QTimer m_paceTimer;
    QElapsedTimer m_lastFrame;
    bool m_commandSent = false;
    enum class Asked { Not, Waiting, Yes } m_asked = Asked::Not;
    QString m_volumeName;
    bool m_companionRuns = false;
    Outcome m_outcome = Outcome::Running;
    PortDriver m_driver;
};
