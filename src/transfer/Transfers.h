#pragma once

#include "disk/DiskInfo.h"
#include "transfer/Catalogue.h"
#include "transfer/Crc32.h"
#include "transfer/PortDriver.h"
#include "transfer/RateMeter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

enum class T : int;
class QFile;
class QIODevice;
class ReceiveSink;
class AmigaJob;
class DiskOpening;
class frmCompanion;
class frmTrackMap;
class frmCancelSend;
namespace disksource {
struct Source;
}
class TransferHost;
struct Services;

// The disk-image transfers: a whole file or a range of tracks sent, a file of a
// stated size received. Each streams raw bytes, shows its progress in the status
// window, reports in the terminal and checks the bytes with a CRC-32.
class Transfers {
  public:
    Transfers(TransferHost& window, Services& services, frmCancelSend& status);
    ~Transfers();

    void SendWholeFile();
    void SendTrackRange();
    // The next send takes this file instead of asking with the file dialog (a file
    // dropped on the window).
    void presetFileToSend(const QString& path) { m_presetFile = path; }
    void ReceiveFile();
    // One whole disk after another into a folder chosen once, each named from its
    // volume and entered in the folder's catalogue, until Cancel.
    void ReceiveSeries();

    // The Amiga menu: the companion brought over the cable, a disk read from the Amiga
    // into an image, an image written to a disk of the Amiga.
    void BringCompanion();
    void ReadAmigaDisk();
    void WriteAmigaDisk();
    frmTrackMap* trackMapWindow() const { return m_trackMap.get(); }
    frmCompanion* companionWindow() const { return m_companion.get(); }

    Crc32& crc() { return m_crc; }
    // The program is ending while a receive waits: every byte the port still holds
    // goes into the file, and the file is on the disk, before the port is closed.
    void takeWhatThePortHolds();
    bool running() const { return m_running; }

  private:
    struct SendPlan {
        QString path;
        QString fileTitle;
        qint64 start = 0;
        qint64 end = 0;
        bool range = false;
        // An image unpacked from an archive: its name there and its bytes.
        QString member;
        QByteArray unpacked;
        // How the terminal names what is sent: the path, and the image in an archive.
        QString shown() const {
            return member.isEmpty() ? path : path + QStringLiteral(" > ") + member;
        }
    };
    enum class Choice { Chosen, Cancelled, Failed };

    void setTransferControls(bool enabled);
    // SendBusy and the line commands off while a send runs, and back afterwards.
    void beginSending();
    void endSending();
    Choice chooseFileToSend(QString& path, QString& title);
    // What a send reads, ready: the file itself or the image unpacked from it.
    using SourceReady = std::function<void(std::unique_ptr<QIODevice>, SendPlan)>;
    // The line kept for the send, the file chosen and opened (unpacked off the window's
    // thread), then `then`; everything back as it was when none was chosen or it cannot
    // be read or the unpacking was cancelled.
    void prepareSend(SendPlan plan, SourceReady then);
    void sendRange(std::unique_ptr<QIODevice> source, SendPlan plan, qint32 first, qint32 last);
    // Hands the source to a send job; when it is over, the report, then `afterReport`.
    void startSendJob(std::unique_ptr<QIODevice> source, const SendPlan& plan,
                      std::function<void()> afterReport);
    // What a send reads: the file itself, or the image unpacked from an archive (the
    // plan learns its name and bytes); `then` is not called, after saying why, when there
    // is none.
    void openSource(SendPlan plan, SourceReady then);
    std::unique_ptr<QIODevice> deviceFor(const disksource::Source& source, SendPlan& plan);
    void finishSend(const SendPlan& plan, const QDateTime& start, const QString& failure);
    // The closing report of a send or a receive: its first line, the transfer time
    // with the path, the CRC line.
    QString report(const QString& first, const QString& path, const QDateTime& start) const;
    Choice chooseReceiveTarget(QString& path, QString& title);
    // One receive of `size` bytes (or until cancelled), then the question for another.
    void receiveOne(qint64 size, bool untilCancelled);
    struct Receiving {
        ReceiveSink& sink;
        QString path;
        qint64 size = 0;
        bool untilCancelled = false;
        // Bytes waited for before they are taken; a short file is taken whole.
        qint64 chunkLength = 512;
        QDateTime start; // the first byte, or the end when none came
        QString failure;
        // A disk of a series starts only with its first track whole: a shorter burst
        // followed by a quiet line is stray text between two disks, handed to onStray
        // and not taken into the file. 0: every byte belongs to the file.
        qint64 firstBurst = 0;
        std::function<void(const QByteArray&)> onStray;
    };
    // The status window (its title while nothing has come, and what it receives), the
    // port's receive mode and the terminal's header.
    // `shownAs` names the target in the terminal's header.
    void armReceive(Receiving& r, const QString& waitingTitle, const QString& operation,
                    const QString& shownAs);
    // Before a series disk's first track is whole: true when the bytes waiting are stray
    // text (a short burst, then quiet), which are then taken off the line.
    bool takeStrayBurst(Receiving& r);
    // Takes bytes into the file until the size, a cancel, a failure or the program's end,
    // driven by the port; then `afterLoop`.
    void runReceive(std::function<void()> afterLoop);
    PortDriver::Step receiveStep(Receiving& r);
    // The receive's file and state go; at the program's end nothing more runs.
    void endReceive();
    void showReceiveProgress(const Receiving& r, qint64 received, int& cyclePosition);
    // The file closed and a failure shown; false when the program is ending.
    bool closeReceive(Receiving& r);
    // The terminal's report and the disk line; true when the whole size arrived. A disk
    // already read (a series names its file from it) is not read again.
    bool reportReceive(const Receiving& r, const std::optional<diskinfo::Disk>& read = {});
    // The window back, the line's leftovers reported; false when no other receive can
    // follow (the program ends or the port is gone).
    bool finishReceive();
    // A complete disk of a series takes the name of its volume; the file it ended in.
    QString nameSeriesDisk(const QString& folder, const QString& receivedAs,
                           const std::optional<diskinfo::Disk>& disk, int position, int number);
    // The catalogue's row and the terminal's line of a complete disk of a series.
    void catalogueSeriesDisk(const QString& folder, const QString& file,
                             const std::optional<diskinfo::Disk>& disk, qint64 size, int position);
    // Stray text between two disks of a series: shown, and noted in the catalogue row of
    // the disk before it.
    void noteStray(const QString& folder, const QByteArray& stray, int position);
    // The catalogue's last row, to note stray text that follows its disk.
    std::optional<catalogue::Row> m_lastSeriesRow;
    bool m_catalogueUsable = true;
    // How many bytes waited when that count was first seen (steady clock), to tell a
    // quiet line.
    struct {
        int count = -1;
        qint64 sinceMs = 0;
    } m_strayWaiting;
    QString header(T verbText, const QString& path) const;
    QString header(const QString& verb, const QString& path) const;
    QString Text(T id) const;
    // What the port said when it went away during a transfer.
    QString portFailure() const;
    // Whether the status window is due for new figures: at most 20 times a second, and
    // always for the last ones of a transfer.
    bool progressDue(bool last);
    // The status window's line of bytes done, rate and time left; size 0 for a receive
    // until cancelled. Also shown every half second while nothing moves.
    void startRate(qint64 size);
    void showRate(qint64 done);
    void stopRate();
    // For a whole DD or HD image, one line naming what is on the disk.
    void describeDisk(const QString& imagePath);
    // The same for an image in memory; `member` names the image inside an archive.
    void describeImage(const QByteArray& image, const QString& imagePath,
                       const QString& member = {});
    void showDiskLine(const diskinfo::Disk& disk, const QString& imagePath,
                      const QString& member = {});

    TransferHost& m_window;
    Services& m_s;
    frmCancelSend& m_status;
    Crc32 m_crc;
    bool m_running = false;
    QElapsedTimer m_progressShown;
    QString m_presetFile;
    RateMeter m_rate;
    QTimer m_rateTimer;
    qint64 m_rateStartMs = 0;
    qint64 m_rateDone = 0;
    qint64 m_rateSize = 0;
    std::unique_ptr<QObject> m_sendJob;
    std::unique_ptr<ReceiveSink> m_sink;
    std::unique_ptr<Receiving> m_receiving;
    std::unique_ptr<QObject> m_receiveDriver;
    int m_cyclePosition = 0; // the bar of a receive until cancelled
    // A disk series under way: where it saves, how large a disk is, how far it got.
    struct Series {
        QString folder;
        qint64 size = 0;
        int position = 0;
        int number = 0;
        int saved = 0;
    };
    std::optional<Series> m_series;
    void seriesNextDisk();
    void seriesDiskReceived();
    void seriesEnd();
    std::unique_ptr<QIODevice> m_sendSource;
    std::unique_ptr<DiskOpening> m_opening;
    // The Amiga's side of the line.
    QByteArray amigaProgram(const QString& name);
    int lineBytesPerSecond() const;
    // DF0: to DF3:, or -1 when the question was cancelled.
    int chooseAmigaDrive();
    void beginAmiga();
    void endAmiga();
    void startAmigaJob(int mode, int drive, const QString& path, const QByteArray& image);
    void showAmigaProgress();
    void finishAmigaJob(int mode, int drive, const QString& path, const QDateTime& start);
    QString amigaFailure(int outcome, const QString& drive) const;
    struct AmigaPartial {
        QString path;
        int drive = 0;
        QByteArray image;
        QList<int> tracks;
    };
    std::optional<AmigaPartial> m_amigaPartial; // a read cut short, to go on from
    std::unique_ptr<AmigaJob> m_amigaJob;
    std::unique_ptr<frmTrackMap> m_trackMap;
    std::unique_ptr<frmCompanion> m_companion;
    QElapsedTimer m_amigaClock;
    int m_amigaTracksAtStart = 0;
    QMetaObject::Connection m_cancelOpening;
    struct ActiveReceive {
        ReceiveSink* sink = nullptr;
        qint64 size = 0;
        bool untilCancelled = false;
    } m_activeReceive;
};
