#include "frmCancelSend.h"

#include "common/ProgramState.h"
#include "common/Twips.h"
#include "resources/Icons.h"
#include "text/TextTable.h"
#include "text/Texts.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

frmCancelSend::frmCancelSend(ProgramState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      m_state(state) {
    setObjectName(QStringLiteral("frmCancelSend"));
    setWindowTitle(texts::get(T::TransferStatus, m_state.LanguageOffset));
    setWindowIcon(icons::appIcon());
    setModal(false);
    // Designed 1695 twips high; room for the rate and the time left, which may take two
    // lines in a long language.
    constexpr int kRateLine = 34;
    setFixedSize(px(3630), px(1695) - 20 + kRateLine);

    lblOperation = new QLabel(this);
    lblOperation->setObjectName(QStringLiteral("lblOperation"));
    lblOperation->setGeometry(px(148), px(100) - 4, px(3335), px(385));
    lblOperation->setAlignment(Qt::AlignCenter);
    lblOperation->setWordWrap(true);
    lblSize = new QLabel(this);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    lblSize->setGeometry(px(548), px(520) - 4, px(2535), px(255));
    lblSize->setAlignment(Qt::AlignCenter);
    prgTransfer = new QProgressBar(this);
    prgTransfer->setObjectName(QStringLiteral("prgTransfer"));
    prgTransfer->setGeometry(px(668), px(840) - 6, px(2295), px(255));
    prgTransfer->setRange(0, 100);
    lblRate = new QLabel(this);
    lblRate->setObjectName(QStringLiteral("lblRate"));
    lblRate->setGeometry(px(148), px(1110) - 6, px(3335), kRateLine);
    lblRate->setAlignment(Qt::AlignCenter);
    lblRate->setWordWrap(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(px(1289), px(1200) - 12 + kRateLine, px(1052), px(372));
    cmdCancel->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_state.requestCancel(); });
    m_designedWidth = width();
    m_design.record({lblOperation, lblSize, prgTransfer, lblRate, cmdCancel});
    relabel();
}

QString frmCancelSend::progressTitle(int percent) {
    return texts::get(T::TransferStatus, Language::English) +
           QStringLiteral("  %1%").arg(percent, 4);
}

void frmCancelSend::centreOnScreen() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void frmCancelSend::setProgress(int percent) {
    // A progress bar draws itself at once when its value changes; a transfer lets the
    // window's events run every few milliseconds, so the bar is drawn with them instead
    // of holding up the bytes for a drawing of its own.
    prgTransfer->setUpdatesEnabled(false);
    prgTransfer->setValue(qBound(0, percent, 100));
    prgTransfer->setUpdatesEnabled(true); // schedules the drawing
}

void frmCancelSend::begin(const QString& title, const QString& operation, const QString& size) {
    setWindowTitle(title);
    lblOperation->setText(operation);
    lblSize->setText(size);
    setProgress(0);
    showActive();
}

void frmCancelSend::showActive() {
    show();
    raise();
    activateWindow();
}

void frmCancelSend::relabel() {
    cmdCancel->setText(texts::get(T::Cancel, m_state.LanguageOffset));
    lblSize->setToolTip(texts::get(T::FileSizeTip, m_state.LanguageOffset));
    prgTransfer->setAccessibleName(texts::get(T::ProgressName, m_state.LanguageOffset));
    // Read as its changing figures; what they are is the description.
    lblRate->setAccessibleDescription(texts::get(T::RateName, m_state.LanguageOffset));
    double factor = m_design.fit();
    // The title bar shows the whole of the longest title a transfer gives the window.
    const double forTitle = double(captionfit::titleWidth(progressTitle(100))) / m_designedWidth;
    if (forTitle > factor) {
        factor = forTitle;
        m_design.apply(factor);
    }
    setFixedWidth(int(std::ceil(m_designedWidth * factor)));
}

void frmCancelSend::reject() {
    // Esc is Cancel; the window stays until the transfer hides it.
    m_state.requestCancel();
}

void frmCancelSend::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        m_state.requestCancel(); // the close box; program end leaves the flag alone
    event->accept();
}

void frmCancelSend::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        relabel();
    } else if (!m_state.TransferCancel && isVisible()) {
        // While a transfer runs the window takes the activation back.
        QTimer::singleShot(0, this, [this] {
            if (!m_state.TransferCancel && isVisible() && !isActiveWindow())
                showActive();
        });
    }
}
