// Receiving a box of floppies: one whole disk after another into one folder.
#include "Transfers.h"

#include "common/Clock.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "common/Services.h"
#include "disk/DiskFiles.h"
#include "disk/DiskInfo.h"
#include "serial/MSComm.h"
#include "settings/Folders.h"
#include "text/Texts.h"
#include "transfer/Catalogue.h"
#include "transfer/ReceiveSink.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferMath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

using namespace transfermath;

namespace {
// Without an open file there is no answer, just as for an image of the wrong size.
std::optional<diskinfo::Disk> readDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return diskinfo::read(file.readAll());
}
} // namespace

// A running transfer makes this do nothing. Otherwise it picks a size, asks for a folder and
// checks it and its catalogue. Then it receives disk after disk until one is incomplete, a cancel
// comes or the port closes.
void Transfers::ReceiveSeries() {
    if (m_running)
        return;
    // The size in the Receive box when it is one; a whole DD disk otherwise.
    const ReceiveSize parsed = parseReceiveSize(m_window.receiveSizeText());
    // A size of 0, a refused size or "until cancelled" falls back to a whole DD disk, since each
    // disk of a series needs a fixed end.
    const qint64 size = parsed.kind == ReceiveSize::Bytes && parsed.bytes > 0
                            ? parsed.bytes
                            : diskinfo::kDoubleDensity;

    FileRequest request;
    request.folder = true;
    request.title = Text(T::SeriesFolderTitle);
    request.directory = folders::last(m_s.store, folders::Kind::Receive);
    const FileAnswer answer = m_s.prompts.chooseFile(request);
    if (answer.cancelled || answer.path.isEmpty())
        return;
    const QString folder = QFileInfo(answer.path).absoluteFilePath();
    const QFileInfo info(folder);
    // A path that is no folder, or a folder that cannot be written, ends the command with a
    // warning before anything is created.
    if (!info.isDir() || !info.isWritable()) {
        m_s.prompts.warning(Text(T::SeriesNotAFolder).arg(folder));
        return;
    }
    // The receive folder is remembered from a path inside it, as the single receive remembers the
    // path of the chosen file.
    folders::remember(m_s.store, folders::Kind::Receive,
                      QDir(folder).filePath(QStringLiteral("x")));
    // A catalogue that is no regular file (a device, a pipe, a link to one) is left
    // alone: the disks are saved without it.
    QString why;
    // Decided once for the whole series; when false, appends, replacements and duplicate lookups
    // are all skipped.
    m_catalogueUsable = catalogue::usable(folder, m_s.state.LanguageOffset, &why);
    if (!m_catalogueUsable)
        m_s.prompts.warning(
            Text(T::SeriesCatalogueRefused).arg(QDir(folder).filePath(catalogue::kFileName), why));
    // Cleared so that stray text before this series' first disk cannot land on a row of an earlier
    // series.
    m_lastSeriesRow.reset();

    setTransferControls(false);
    m_cyclePosition = 0;
    // position, number and saved all start at 0; position grows by one for each disk tried.
    m_series = Series{folder, size, 0, 0, 0};
    seriesNextDisk();
}

// Readies one disk's receive. When its loop finishes, runReceive calls seriesDiskReceived, which
// comes back here for the next disk.
void Transfers::seriesNextDisk() {
    Series& series = *m_series;
    const int position = ++series.position;
    const QString& folder = series.folder;
    // Received under a name that says it is incomplete; a complete disk takes its own
    // name, so a crash or a cancel leaves the partial disk named for what it is.
    const QString incomplete = Text(T::SeriesIncomplete);
    // Kept in the series so that nameSeriesDisk gives the finished file this same number.
    series.number = diskfiles::nextDiskNumber(folder, incomplete);
    const QString path = QDir(folder).filePath(diskfiles::numberedName(series.number, incomplete));
    // The CRC starts afresh for each disk, since catalogueSeriesDisk reads the register once the
    // disk is in.
    m_crc.preset();
    m_sink = std::make_unique<ReceiveSink>(m_crc, m_s.state.LanguageOffset);
    // A file that cannot be created ends the series at once; seriesEnd reports the disks saved so
    // far.
    if (!m_sink->create(path)) {
        m_s.prompts.warning(m_sink->errorString());
        m_sink.reset();
        seriesEnd();
        return;
    }
    // The kTrackBytes first burst makes receiveStep hold back until that many bytes wait (or the
    // size, if smaller); a shorter burst followed by quiet goes to onStray instead of the file.
    m_receiving.reset(
        new Receiving{*m_sink, path, series.size, false, 512, {}, {}, kTrackBytes, {}});
    // The position is captured per disk, so text arriving while disk 3 waits is reported as before
    // disk 3.
    m_receiving->onStray = [this, folder, position](const QByteArray& stray) {
        noteStray(folder, stray, position);
    };
    armReceive(*m_receiving, Text(T::SeriesWaiting).arg(position),
               Text(T::SeriesTitle).arg(QFileInfo(folder).fileName()),
               Text(T::SeriesDiskIn).arg(position).arg(folder));
    runReceive([this] { seriesDiskReceived(); });
}

void Transfers::seriesDiskReceived() {
    Receiving& r = *m_receiving;
    const Series& series = *m_series;
    const QString& folder = series.folder;
    const int position = series.position;
    // False only when the program is ending; then nothing is renamed, catalogued or asked.
    if (!closeReceive(r)) {
        // The program is ending; the partial disk keeps its name.
        endReceive();
        m_series.reset();
        return;
    }
    const QString receivedAs = r.path;
    // Complete means no failure and exactly series.size bytes written: a cancel at 450000 of
    // 901120 bytes is incomplete and keeps its incomplete name.
    const bool complete = r.failure.isEmpty() && r.sink.written() == series.size;
    std::optional<diskinfo::Disk> disk;
    if (complete) {
        // Read back from the file just written, so the name, the row and the report come from the
        // saved bytes.
        disk = readDisk(receivedAs);
        r.path = nameSeriesDisk(folder, receivedAs, disk, position, series.number);
    } else if (r.sink.written() == 0) {
        // No bytes means no file: the report names the disk's position and folder instead.
        r.path = Text(T::SeriesDiskIn).arg(position).arg(folder); // no file was made
    }
    // An incomplete disk ends the series; a partial file is reported with its byte counts and kept
    // as it is.
    if (!reportReceive(r, disk)) {
        if (r.sink.written() > 0)
            m_window.AppendToTerminal(Text(T::SeriesKeptIncomplete)
                                          .arg(position)
                                          .arg(r.sink.written())
                                          .arg(series.size)
                                          .arg(QFileInfo(receivedAs).fileName()) +
                                      kCrLf);
        endReceive();
        seriesEnd();
        return;
    }
    // The row takes only the file name, since the catalogue lies in the same folder.
    catalogueSeriesDisk(folder, QFileInfo(r.path).fileName(), disk, r.sink.written(), position);
    ++m_series->saved;
    endReceive();
    // After a complete disk, a cancel or a port that went away ends the series; otherwise the next
    // disk is awaited.
    if (m_s.state.TransferCancel || !m_s.comm.PortOpen())
        seriesEnd();
    else
        seriesNextDisk();
}

void Transfers::seriesEnd() {
    // m_series is emptied first and its value kept, so nothing after this sees a running series.
    const Series series = *std::exchange(m_series, std::nullopt);
    m_window.AppendToTerminal((series.saved == 1
                                   ? Text(T::SeriesEndedOne).arg(series.folder)
                                   : Text(T::SeriesEnded).arg(series.saved).arg(series.folder)) +
                              kCrLf);
    // Returns the port and the controls to their normal state; whether another receive could
    // follow is not used here.
    finishReceive();
}

void Transfers::noteStray(const QString& folder, const QByteArray& stray, int position) {
    // Shown as any received text is, then said for what it is.
    m_window.AppendToTerminal(QString::fromLatin1(stray));
    m_window.AppendToTerminal(kCrLf + Text(T::SeriesStray).arg(stray.size()).arg(position) + kCrLf);
    // There is no row to extend before the first disk of the series, after a failed append, or
    // without a usable catalogue.
    if (!m_lastSeriesRow || !m_catalogueUsable)
        return;
    // The text belongs to the disk before it (an Amiga program's report, say).
    catalogue::Row row = *m_lastSeriesRow;
    row.textAfter += QString::fromLatin1(stray);
    QString error;
    // The line is replaced only while it still equals the row as last written; on success the
    // remembered row follows, so a later burst adds to the same text.
    if (catalogue::replaceLast(folder, *m_lastSeriesRow, row, m_s.state.LanguageOffset, &error))
        m_lastSeriesRow = row;
    else
        m_window.AppendToTerminal(
            Text(T::SeriesCatalogueFailed).arg(QDir(folder).filePath(catalogue::kFileName), error) +
            kCrLf);
}

QString Transfers::nameSeriesDisk(const QString& folder, const QString& receivedAs,
                                  const std::optional<diskinfo::Disk>& disk, int position,
                                  int number) {
    const adf::Volume* volume = disk && disk->filesystem ? &*disk->filesystem : nullptr;
    const QString name =
        diskfiles::seriesFileName(folder, volume ? volume->rawName : QByteArray(), number,
                                  {texts::get(T::SeriesIncomplete, Language::English),
                                   texts::get(T::SeriesIncomplete, Language::German)});
    const QString target = QDir(folder).filePath(name);
    // rename() keeps a file that took the name meanwhile: nothing is replaced.
    QFile received(receivedAs);
    // On failure the file keeps its incomplete name and the old path is returned, so the report
    // and the catalogue name the file that exists.
    if (received.rename(target))
        return target;
    m_window.AppendToTerminal(
        Text(T::SeriesCannotName)
            .arg(position)
            .arg(name, received.errorString(), QFileInfo(receivedAs).fileName()) +
        kCrLf);
    return receivedAs;
}

// The summary is in the running language and the damage column always in English, matching the
// catalogue's fixed English form.
void Transfers::catalogueSeriesDisk(const QString& folder, const QString& file,
                                    const std::optional<diskinfo::Disk>& disk, qint64 size,
                                    int position) {
    const adf::Volume* volume = disk && disk->filesystem ? &*disk->filesystem : nullptr;
    const QByteArray volumeName = volume ? volume->rawName : QByteArray();
    QString summary;
    QString damage = QStringLiteral("none");
    // Without a filesystem read, both summary and damage say the disk was not checked.
    if (!volume) {
        summary = Text(T::SeriesNotChecked);
        damage = texts::get(T::SeriesNotChecked, Language::English);
    } else if (volume->damaged()) {
        summary = Text(T::DiskDamaged)
                      .arg(diskinfo::describeFindings(volume->findings, m_s.state.LanguageOffset));
        damage = diskinfo::describeFindings(volume->findings, Language::English);
    } else {
        summary = Text(T::DiskNoDamage);
    }
    // DataLost is cleared here, so a transmission error during this disk is not repeated in the
    // next disk's row.
    if (m_s.state.DataLost) {
        summary += QStringLiteral(", ") + Text(T::SeriesTransmissionError);
        damage += QStringLiteral("; ") + texts::get(T::SeriesTransmissionError, Language::English);
        m_s.state.DataLost = false;
    }
    // Complemented to give the finished checksum, the same value that FormatCrc32 prints.
    const quint32 crc = ~m_crc.Crc32Register;
    // Looked up before this row is appended, so a disk is never reported as its own duplicate.
    const auto duplicate =
        m_catalogueUsable ? catalogue::duplicateOf(folder, crc, size) : std::nullopt;

    catalogue::Row row;
    row.file = file;
    row.volume = volume ? QString::fromLatin1(volumeName) : QString();
    // Without disk information, the dosType column stays empty.
    if (disk)
        row.dosType = disk->kind == diskinfo::Disk::Kind::Dos
                          ? QStringLiteral("DOS%1").arg(disk->dosType)
                      : disk->kind == diskinfo::Disk::Kind::Ndos ? QStringLiteral("NDOS")
                                                                 : QStringLiteral("not DOS");
    row.bootable = disk && disk->boot == diskinfo::Disk::Boot::Bootable;
    row.files = volume ? volume->files : -1;
    row.blocksUsed = volume ? volume->blocksUsed : -1;
    row.damage = damage;
    row.crc = crc;
    row.size = size;
    row.received = m_s.clock.now();
    row.duplicateOf = duplicate.value_or(QString());
    // Cleared before the append, so a failed append leaves no row for stray text to alter.
    m_lastSeriesRow.reset();
    if (m_catalogueUsable) {
        QString error;
        if (catalogue::append(folder, row, m_s.state.LanguageOffset, &error))
            m_lastSeriesRow = row;
        else
            m_window.AppendToTerminal(Text(T::SeriesCatalogueFailed)
                                          .arg(QDir(folder).filePath(catalogue::kFileName), error) +
                                      kCrLf);
    }

    QString line = Text(T::SeriesLine)
                       .arg(position)
                       .arg(file,
                            volume ? Text(T::DiskVolume).arg(diskinfo::visibleName(volumeName))
                                   : Text(T::SeriesNoVolume),
                            m_crc.FormatCrc32(), summary);
    // A duplicate can only be found with a usable catalogue; otherwise the line has no such note.
    if (duplicate)
        line += QStringLiteral(", ") + Text(T::SeriesDuplicate).arg(*duplicate);
    m_window.AppendToTerminal(line + kCrLf + kCrLf);
}
