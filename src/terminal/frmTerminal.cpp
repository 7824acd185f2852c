#include "frmTerminal.h"

#include "common/Clock.h"
#include "common/Numbers.h"
#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "common/Twips.h"
#include "common/Version.h"
#include "resources/Icons.h"
#include "serial/MSComm.h"
#include "settings/Designs.h"
#include "settings/PortParams.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"
#include "terminal/CallCommands.h"
#include "terminal/DesktopNotice.h"
#include "terminal/DiskCommands.h"
#include "terminal/DropToSend.h"
#include "terminal/HelpCommands.h"
#include "terminal/LogCommands.h"
#include "terminal/PropertiesCommand.h"
#include "terminal/TerminalView.h"
#include "text/QtTranslations.h"
#include "text/TextTable.h"
#include "text/Texts.h"
#include "transfer/Transfers.h"
#include "transfer/frmCancelSend.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

frmTerminal::frmTerminal(Services services, QWidget* parent)
    : QMainWindow(parent), OpenLog(services.prompts), m_s(std::move(services)),
      m_foreColor(designs::kSystemWindowText), m_backColor(designs::kSystemWindow) {
    setObjectName(QStringLiteral("frmTerminal"));
    setWindowTitle(QStringLiteral("Trackferry"));
    const QIcon icon = icons::appIcon();
    setWindowIcon(icon);
    QApplication::setWindowIcon(icon); // message boxes and dialogs too
    setAcceptDrops(true);              // a file dropped on the window is sent
    resize(px(7155), px(4935));

    buildMenus();
    buildToolBar();
    buildControls();
    buildStatusBar();
    labelControls(Language::English);

    MSComm& comm = m_s.comm;
    connect(&comm, &MSComm::OnComm, this, &frmTerminal::MSComm1_OnComm);
    connect(&comm, &MSComm::activity, &m_s.state.wake, &WakeSource::poke);
    // Reported from the event loop, never from inside the I/O call that noticed it; a
    // transfer running at that moment reports the failure in its own closing steps.
    connect(&comm, &MSComm::deviceLost, this, [this](const QString& description) {
        const bool reportedByTransfer = m_transfers && m_transfers->running();
        QMetaObject::invokeMethod(
            this,
            [this, description, reportedByTransfer] {
                onDeviceLost(description, reportedByTransfer);
            },
            Qt::QueuedConnection);
    });

    m_statusWindow = std::make_unique<frmCancelSend>(m_s.state);
    m_transfers = std::make_unique<Transfers>(*this, m_s, *m_statusWindow);
    m_disks = std::make_unique<DiskCommands>(m_s, *this, txtTerm->model());
    m_helpCommands = std::make_unique<HelpCommands>(m_s, *this);
    m_properties = std::make_unique<PropertiesCommand>(
        m_s, PropertiesCommand::Window{*this, *this, *m_statusPanel, *Filecombo,
                                       [this] { ApplyLanguage(); }, [this] { ApplyDesign(); }});
    m_drops = std::make_unique<DropToSend>(m_s, *m_transfers, *Checktrack, *this);
}

// ---- the commands of the controllers ----

void frmTerminal::mnuProperties_Click() {
    m_properties->run();
}

void frmTerminal::showHelp(HelpWindow::Start start) {
    m_helpCommands->showHelp(start, m_helpFileName, windowTitle());
}

void frmTerminal::mnuHelpAbout_Click() {
    m_helpCommands->showAbout();
}

HelpWindow* frmTerminal::helpWindow() const {
    return m_helpCommands->helpWindow();
}

frmAbout* frmTerminal::aboutWindow() const {
    return m_helpCommands->aboutWindow();
}

void frmTerminal::dropFiles(const QList<QUrl>& urls) {
    m_drops->drop(urls);
}

void frmTerminal::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmTerminal::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    dropFiles(event->mimeData()->urls());
}

void frmTerminal::diskDescribed(const QString& line, const QString& imagePath,
                                const QString& member) {
    m_disks->described(line, imagePath, member);
}

void frmTerminal::mnuLookInside_Click() {
    m_disks->lookInside();
}

void frmTerminal::openDiskContents(const QString& imagePath, const QString& member) {
    m_disks->open(imagePath, member);
}

void frmTerminal::openDiskLine(const QString& line, qint64 start) {
    m_disks->openLine(line, start);
}

frmDiskContents* frmTerminal::diskContentsWindow() const {
    return m_disks->window();
}

frmTerminal::~frmTerminal() {
    m_transfers.reset();
    m_statusWindow.reset();
}

QString frmTerminal::Text(T id) const {
    return texts::get(id, m_s.state.LanguageOffset);
}

// ---- language and colours ----

void frmTerminal::ApplyLanguage() {
    QString name = Text(T::HelpFile);
    name.replace(u'\\', u'/');
    m_helpFileName = programDirectory() + name;
    labelControls(m_s.state.LanguageOffset);
    m_s.comm.setLanguage(m_s.state.LanguageOffset);
    texts::useQtTranslations(m_s.state.LanguageOffset);
}

void frmTerminal::ApplyDesign() {
    const auto colours = designs::forName(m_s.state.DesignName);
    if (!colours)
        return;
    QPalette palette = txtTerm->palette();
    if (m_s.state.DesignName == u"STD") {
        // Back to the theme's colours, so the terminal follows later theme changes.
        txtTerm->setPalette(QPalette());
        m_foreColor = colours->fore;
        m_backColor = colours->back;
        return;
    }
    m_foreColor = colours->fore;
    m_backColor = colours->back;
    // Read the background back and set it again palette-relative; the visible colour
    // is the same, as no palette display is involved here.
    m_backColor = designs::PaletteColor(m_backColor);
    palette.setColor(QPalette::Text, designs::toQColor(m_foreColor, palette));
    palette.setColor(QPalette::Base, designs::toQColor(m_backColor, palette));
    txtTerm->setPalette(palette);
}

QString frmTerminal::programDirectory() {
    // Beside the program in the build tree; <prefix>/share/trackferry when installed.
    const QString here = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(here + QStringLiteral("/../share/trackferry"));
    if (!QFileInfo::exists(here + QStringLiteral("/ferrydisk.chm")) &&
        QFileInfo::exists(installed + QStringLiteral("/ferrydisk.chm")))
        return installed;
    return here;
}

// ---- start-up ----

void frmTerminal::Form_Load() {
    imgNotConnected->raise();
    txtTerm->model().clear();
    txtTerm->renderNow();
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
    m_statusWindow->centreOnScreen();

    if (!m_s.store.loadProblem().isEmpty())
        m_s.prompts.warning(m_s.store.loadProblem());
    const auto port = storedsettings::applyPortSettings(m_s.store, m_s.comm);
    if (!port.ok) {
        m_s.prompts.warning(port.error);
        return;
    }
    mnuDTREnable->setChecked(m_s.comm.DTREnable());
    storedsettings::readProgramOptions(m_s.store, m_s.state);
    // The port speaks the stored language from here on, so a port that cannot be
    // opened at start-up is reported in it.
    m_s.comm.setLanguage(m_s.state.LanguageOffset);
    if (m_s.state.AutoOpen)
        portToggle();

    Filecombo->addItems({QStringLiteral("901120 bytes"), QStringLiteral("524288 bytes"),
                         QStringLiteral("262144 bytes"), Text(T::UntilCancelled)});
    Filecombo->setEditText(QStringLiteral("901120 bytes"));
    QCoreApplication::setApplicationName(QStringLiteral("Trackferry"));
    setWindowTitle(QStringLiteral("Trackferry ") + VersionText());
    ApplyDesign();
    ApplyLanguage();
    m_transfers->crc().BuildCrc32Table(Crc32::kPolynomial);
}

// ---- port toggle and clocks ----

void frmTerminal::portToggle() {
    // Closing under a receive (the toggle, Hang Up): what the port already holds is
    // the peer's and goes into the file first, as at Exit.
    if (m_s.comm.PortOpen())
        m_transfers->takeWhatThePortHolds();
    if (!m_s.comm.setPortOpen(!m_s.comm.PortOpen()))
        m_s.prompts.warning(m_s.comm.errorString());
    showPortState();
}

void frmTerminal::showTransferControls(bool open) {
    mnuOpen->setChecked(open);
    mnuSendFile->setEnabled(open);
    mnuReceiveFile->setEnabled(open);
    mnuReceiveSeries->setEnabled(open);
    for (QAction* a : {mnuBringCompanion, mnuReadAmiga, mnuWriteAmiga})
        a->setEnabled(open);
    Send->setEnabled(open);
    Receive->setEnabled(open);
}

void frmTerminal::setTransferControls(bool enabled) {
    // While a transfer runs nothing may start another one or change the port under it;
    // afterwards the send and receive controls follow the port again.
    const bool portOpen = m_s.comm.PortOpen();
    if (!enabled && !m_transferControlsOff) {
        m_transferControlsOff = true;
        m_focusBeforeTransfer = focusWidget();
    }
    mnuProperties->setEnabled(enabled);
    for (QAction* a : {mnuSendFile, mnuReceiveFile, mnuReceiveSeries, mnuBringCompanion,
                       mnuReadAmiga, mnuWriteAmiga})
        a->setEnabled(enabled && portOpen);
    Send->setEnabled(enabled && portOpen);
    Receive->setEnabled(enabled && portOpen);
    if (enabled && m_transferControlsOff) {
        // Disabling the button that had the focus moved it on (into the receive size,
        // text selected, where the next key would replace it): it goes back where it
        // was, or to the terminal.
        m_transferControlsOff = false;
        QWidget* back = m_focusBeforeTransfer;
        if (!back || !back->isEnabled() || !back->isVisibleTo(this))
            back = txtTerm;
        back->setFocus(Qt::OtherFocusReason);
    }
}

void frmTerminal::setLineCommands(bool enabled) {
    for (QAction* a : {mnuOpen, mnuInputLen, mnuRThreshold, mnuSThreshold, mnuParRep, mnuDTREnable})
        a->setEnabled(enabled);
    m_calls->setLineCommands(enabled);
}

bool frmTerminal::refusedDuringSend() {
    if (!m_s.state.SendBusy)
        return false;
    m_s.prompts.warning(Text(T::NotDuringSend));
    return true;
}

void frmTerminal::transferEnded(qint64 seconds, const QString& outcome) {
    // A long transfer that ends while the user works elsewhere is worth telling.
    constexpr qint64 kWorthTellingSeconds = 10;
    if (seconds <= kWorthTellingSeconds || isActiveWindow())
        return;
    const QString summary = Text(T::TransferEndedSummary);
    if (m_s.tellDesktop)
        m_s.tellDesktop(summary, outcome);
    else
        desktopnotice::tell(this, summary, outcome);
}

QString frmTerminal::receiveSizeText() const {
    return Filecombo->currentText();
}

void frmTerminal::setReceiveSizeText(const QString& text) {
    Filecombo->setEditText(text);
}

QString frmTerminal::firstTrackText() const {
    return Starttrack->text();
}

QString frmTerminal::lastTrackText() const {
    return Endtrack->text();
}

void frmTerminal::setHangUpEnabled(bool enabled) {
    m_calls->setHangUpEnabled(enabled);
}

void frmTerminal::waitUntilSent(int maxMs) {
    m_calls->waitUntilSent(maxMs);
}

void frmTerminal::showHungUp() {
    mnuSendFile->setEnabled(false);
    m_calls->showPort(false);
    mnuOpen->setChecked(false);
    imgNotConnected->raise();
    m_statusPanel->showPort(false);
    panel(panels::kStatus)->setText(Text(T::StatusPanel));
}

void frmTerminal::showPortState() {
    const bool open = m_s.comm.PortOpen();
    showTransferControls(open);
    m_calls->showPort(open);
    (open ? imgConnected : imgNotConnected)->raise();
    m_statusPanel->showPort(open);
}

void frmTerminal::onDeviceLost(const QString& description, bool reportedByTransfer) {
    showPortState();
    if (!reportedByTransfer && !m_ended)
        m_s.prompts.warning(description);
}

void frmTerminal::StartConnectTimer() {
    m_statusPanel->startConnectClock();
}

void frmTerminal::StopConnectTimer() {
    m_statusPanel->stopConnectClock();
}

void frmTerminal::tmrConnectClock_Timer() {
    m_statusPanel->connectClockTick();
}

void frmTerminal::tmrStatusReset_Timer() {
    m_statusPanel->statusResetTick();
}

// ---- layout ----

void frmTerminal::layoutControls() {
    const int t = tbrToolBar->height();
    QWidget* area = centralWidget();
    // The terminal starts 2.4 toolbar heights below the top of the inner area,
    // which lies one toolbar height above the central area.
    const int top = int(1.4 * t);
    txtTerm->setGeometry(0, top, area->width(), qMax(0, area->height() - top));
    fraPortLamp->move(tbrToolBar->width() - int(1.5 * fraPortLamp->width()), fraPortLamp->y());
    fraPortLamp->raise();
}

void frmTerminal::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutControls();
}

void frmTerminal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layoutControls();
}

// ---- closing ----

bool frmTerminal::closingProcedure() {
    return closeDown(true);
}

void frmTerminal::quitOnSignal() {
    // Asked from outside (logout, kill, Ctrl+C in the shell): end as Exit does, but
    // nobody is there to answer a question.
    if (closeDown(false))
        close();
}

bool frmTerminal::closeDown(bool askQuestions) {
    if (m_ended)
        return true;
    if (m_inClosingProcedure)
        return false; // the first request is still waiting for the queue
    m_inClosingProcedure = true;
    MSComm& comm = m_s.comm;
    if (comm.PortOpen()) {
        auto deadlineFromNow = [this] {
            const qint64 ms = m_s.clock.now().toMSecsSinceEpoch() + 10000;
            return QDateTime::fromMSecsSinceEpoch((ms + 500) / 1000 * 1000);
        };
        QDateTime deadline = deadlineFromNow();
        for (;;) {
            const bool running = waitUntil(m_s.state.wake, [&] {
                return comm.OutBufferCount() == 0 || m_s.clock.now() >= deadline;
            });
            if (!running || comm.OutBufferCount() == 0 || !askQuestions)
                break;
            const MsgResult answer = m_s.prompts.message({Text(T::DataCannotBeSent),
                                                          {},
                                                          MsgIcon::Question,
                                                          MsgButtons::AbortRetryIgnore,
                                                          MsgResult::Abort});
            if (answer == MsgResult::Abort) {
                m_inClosingProcedure = false;
                return false;
            }
            if (answer == MsgResult::Ignore)
                break;
            deadline = deadlineFromNow();
        }
        // A receive that is waiting keeps every byte that has arrived.
        m_transfers->takeWhatThePortHolds();
        comm.setPortOpen(false);
    }
    if (m_logCommands->isOpen())
        m_logCommands->close();
    End();
    return true;
}

void frmTerminal::End() {
    m_ended = true;
    m_inClosingProcedure = false;
    m_s.state.Ending = true;
    m_s.state.requestCancel();
    m_statusWindow->hide();
    if (m_s.endProgram)
        m_s.endProgram();
}

void frmTerminal::closeEvent(QCloseEvent* event) {
    if (m_ended || closingProcedure())
        event->accept();
    else
        event->ignore();
}
