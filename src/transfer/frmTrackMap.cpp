/*
 * Shows an Amiga disk job as a grid of tracks and a summary. TrackMapView paints one cell per
 * track, coloured by its state; frmTrackMap holds it with summary and progress labels and Cancel.
 * begin resets every track to Waiting and brings the window up; each later show replaces the
 * tracks and rebuilds the summary. Cancel, Esc and a close by the user only ask ProgramState for a
 * cancel.
 */
#include "frmTrackMap.h"

#include "common/ProgramState.h"
#include "text/Texts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kCell = 9;
constexpr int kCylinders = 80;
} // namespace

TrackMapView::TrackMapView(QWidget* parent) : QWidget(parent) {
    // A map painted before any data shows every cell empty.
    m_tracks.fill(AmigaJob::TrackState::Waiting, amigaframes::kTracks);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TrackMapView::sizeHint() const {
    // 80 columns and 2 rows of 9-pixel cells plus one pixel for the last border: 721 by 19.
    return {kCylinders * kCell + 1, 2 * kCell + 1};
}

void TrackMapView::setTracks(const QList<AmigaJob::TrackState>& tracks) {
    m_tracks = tracks;
    update();
}

void TrackMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    for (int t = 0; t < m_tracks.size(); ++t) {
        QColor fill = pal.color(QPalette::Base);
        switch (m_tracks[t]) {
        case AmigaJob::TrackState::Waiting:
            break;
        case AmigaJob::TrackState::Done:
            fill = QColor(0x2e, 0x8b, 0x57);
            break;
        case AmigaJob::TrackState::Retried:
            fill = QColor(0xd4, 0xa0, 0x17);
            break;
        case AmigaJob::TrackState::Bad:
            fill = QColor(0xc0, 0x30, 0x30);
            break;
        }
        // Track t goes to column t/2, row t%2, so track 5 sits in column 2, row 1.
        const QRect cell((t / 2) * kCell, (t % 2) * kCell, kCell, kCell);
        painter.fillRect(cell, fill);
        painter.setPen(pal.color(QPalette::Mid));
        // drawRect reaches one pixel past a rectangle's width, so shrinking by one keeps the
        // outline within the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

frmTrackMap::frmTrackMap(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state) {
    setObjectName(QStringLiteral("frmTrackMap"));
    auto* layout = new QVBoxLayout(this);
    trackMap = new TrackMapView(this);
    trackMap->setObjectName(QStringLiteral("trackMap"));
    layout->addWidget(trackMap, 0, Qt::AlignHCenter);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    layout->addWidget(lblSummary);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    layout->addWidget(lblProgress);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(cmdCancel, 0, Qt::AlignRight);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_state.requestCancel(); });
}

QString frmTrackMap::summary(const QList<AmigaJob::TrackState>& tracks, Language language) {
    int done = 0, retried = 0, bad = 0, waiting = 0;
    for (AmigaJob::TrackState t : tracks) {
        done += t == AmigaJob::TrackState::Done;
        retried += t == AmigaJob::TrackState::Retried;
        bad += t == AmigaJob::TrackState::Bad;
        waiting += t == AmigaJob::TrackState::Waiting;
    }
    // The first figure counts every finished track, retried and bad included: 150 done, 5 retried
    // and 2 bad give 157, 5, 2.
    return texts::get(T::AmigaMapSummary, language)
        .arg(done + retried + bad)
        .arg(retried)
        .arg(bad)
        .arg(waiting);
}

void frmTrackMap::begin(const QString& title) {
    const Language language = m_state.LanguageOffset;
    setWindowTitle(title);
    cmdCancel->setText(texts::get(T::Cancel, language));
    trackMap->setAccessibleName(texts::get(T::AmigaMapName, language));
    // This is the class's own show, which only fills the map and labels; QDialog::show below makes
    // the window visible.
    show(QList<AmigaJob::TrackState>(amigaframes::kTracks, AmigaJob::TrackState::Waiting),
         texts::get(T::AmigaWaitingCompanion, language));
    QDialog::show();
    raise();
    activateWindow();
}

void frmTrackMap::show(const QList<AmigaJob::TrackState>& tracks, const QString& progress) {
    trackMap->setTracks(tracks);
    const QString sentence = summary(tracks, m_state.LanguageOffset);
    lblSummary->setText(sentence);
    // A screen reader hears the same counts the painting shows.
    trackMap->setAccessibleDescription(sentence);
    lblProgress->setText(progress);
}

void frmTrackMap::reject() {
    m_state.requestCancel(); // Esc; the window goes when the transfer ends
}

void frmTrackMap::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        m_state.requestCancel();
    event->accept();
}
