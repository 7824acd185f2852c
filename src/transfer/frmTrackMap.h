#pragma once

#include "common/Language.h"
#include "transfer/AmigaJob.h"

#include <QDialog>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
struct ProgramState;

// The 160 tracks of a disk as cylinder (80 columns) by head (2 rows), each cell waiting,
// done, retried or bad; a screen reader reads the same as a sentence.
class TrackMapView final : public QWidget {
    Q_OBJECT
  public:
    explicit TrackMapView(QWidget* parent = nullptr);
    void setTracks(const QList<AmigaJob::TrackState>& tracks);
    const QList<AmigaJob::TrackState>& tracks() const { return m_tracks; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<AmigaJob::TrackState> m_tracks;
};

// The window of a disk read from or written to the Amiga: the track map, the progress
// line and Cancel (which, as Esc and the close box, stops the transfer).
class frmTrackMap final : public QDialog {
    Q_OBJECT
  public:
    frmTrackMap(ProgramState& state, QWidget* parent = nullptr);
    void begin(const QString& title);
    void show(const QList<AmigaJob::TrackState>& tracks, const QString& progress);
    // The map's sentence: how many tracks are done, retried, bad and waiting.
    static QString summary(const QList<AmigaJob::TrackState>& tracks, Language language);

    TrackMapView* trackMap = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblSummary = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    ProgramState& m_state;
};
