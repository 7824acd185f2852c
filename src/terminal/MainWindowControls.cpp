// The main window's controls: menus, toolbar, the send and receive controls, the
// terminal and the status bar, and their captions in a language.
#include "common/Numbers.h"
#include "common/ProgramState.h"
#include "common/Services.h"
#include "common/Twips.h"
#include "modem/LineDiagnostics.h"
#include "resources/Icons.h"
#include "serial/MSComm.h"
#include "terminal/CallCommands.h"
#include "terminal/LogCommands.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"
#include "text/Texts.h"
#include "transfer/Transfers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

namespace {
// The controls below the toolbar were placed against a toolbar 390 twips high.
constexpr int kToolbarTwips = 390;
// Takes a top edge measured with the toolbar included and moves it below the toolbar: the 390
// twips are taken off before px, and a negative result becomes 0. Send's 480 becomes px(90); the
// frames' 350 becomes px(-40), which is raised to 0 if negative.
int belowToolbar(int twips) {
    return qMax(0, px(twips - kToolbarTwips));
}

} // namespace

// Each menu and item gets only an object name and an empty caption; labelControls gives every
// caption later, so until it runs they have none. Each item's triggered signal uses the window as
// context, so the connection ends with the window.
void frmTerminal::buildMenus() {
    auto menu = [this](const char* name) {
        QMenu* m = menuBar()->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [this](QMenu* m, const char* name, auto handler) {
        QAction* a = m->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // A command that writes to the line or changes it: refused while a send runs, on
    // whatever path it comes.
    auto onLine = [this](auto handler) {
        // The returned lambda asks refusedDuringSend() each time the command fires, so the same
        // item works again once the send is over; handlers wrapped here need not check for
        // themselves.
        return [this, handler] {
            if (!refusedDuringSend())
                handler();
        };
    };
    mnuFile = menu("mnuFile");
    mnuOpenLog = item(mnuFile, "mnuOpenLog", [this] { mnuOpenLog_Click(); });
    mnuCloseLog = item(mnuFile, "mnuCloseLog", [this] { mnuCloseLog_Click(); });
    // LogCommands takes both actions by reference to follow whether a log is open, so it can be
    // made only once both exist; the two handlers above reach it through m_logCommands only when
    // fired.
    m_logCommands = std::make_unique<LogCommands>(m_s, OpenLog, *mnuOpenLog, *mnuCloseLog);
    mnuFile->addSeparator();
    // The transfer commands start disabled, as the Send and Receive buttons do.
    mnuSendFile = item(mnuFile, "mnuSendFile", [this] { m_transfers->SendWholeFile(); });
    mnuSendFile->setEnabled(false);
    mnuReceiveFile = item(mnuFile, "mnuReceiveFile", [this] { m_transfers->ReceiveFile(); });
    mnuReceiveFile->setEnabled(false);
    mnuReceiveSeries = item(mnuFile, "mnuReceiveSeries", [this] { m_transfers->ReceiveSeries(); });
    mnuReceiveSeries->setEnabled(false);
    mnuLookInside = item(mnuFile, "mnuLookInside", [this] { mnuLookInside_Click(); });
    mnuFile->addSeparator();
    // The window closes only when closingProcedure() returns true; a false return leaves the
    // window open and unchanged.
    mnuFileExit = item(mnuFile, "mnuFileExit", [this] {
        if (closingProcedure())
            close();
    });

    mnuAmiga = menu("mnuAmiga");
    mnuBringCompanion =
        item(mnuAmiga, "mnuBringCompanion", [this] { m_transfers->BringCompanion(); });
    mnuReadAmiga = item(mnuAmiga, "mnuReadAmiga", [this] { m_transfers->ReadAmigaDisk(); });
    mnuWriteAmiga = item(mnuAmiga, "mnuWriteAmiga", [this] { m_transfers->WriteAmigaDisk(); });
    for (QAction* a : {mnuBringCompanion, mnuReadAmiga, mnuWriteAmiga})
        a->setEnabled(false);

    mnuPort = menu("mnuPort");
    // Opening or closing the port changes the line, so it goes through onLine and is refused
    // during a send.
    mnuOpen = item(mnuPort, "mnuOpen", onLine([this] { portToggle(); }));
    mnuOpen->setCheckable(true);
    mnuPort->addSeparator();
    mnuProperties = item(mnuPort, "mnuProperties", [this] { mnuProperties_Click(); });

    // Line diagnostics; their commands belong to the modem subsystem.
    mnuMSComm = menu("mnuMSComm");
    const std::pair<QAction**, const char*> diagnostics[] = {{&mnuInputLen, "mnuInputLen"},
                                                             {&mnuRThreshold, "mnuRThreshold"},
                                                             {&mnuSThreshold, "mnuSThreshold"},
                                                             {&mnuParRep, "mnuParRep"},
                                                             {&mnuDTREnable, "mnuDTREnable"}};
    // The five diagnostics items are first made with a handler that does nothing; the working
    // handlers are connected separately below, because they differ: three ask for a number, one
    // for the parity replacement, and DTR needs its own check-mark handling.
    for (const auto& [slot, name] : diagnostics)
        *slot = item(mnuMSComm, name, [] {});
    using diagnostics::NumericValue;
    using diagnostics::StatusLine;
    const std::pair<QAction*, NumericValue> numeric[] = {{mnuInputLen, NumericValue::InputLen},
                                                         {mnuRThreshold, NumericValue::RThreshold},
                                                         {mnuSThreshold, NumericValue::SThreshold}};
    for (const auto& [action, which] : numeric) {
        // The init-capture copies which into the lambda, since a structured binding cannot be
        // captured by name before C++20. Each numeric command is refused during a send.
        connect(action, &QAction::triggered, this, onLine([this, which = which] {
                    diagnostics::askNumber(which, m_s.prompts, m_s.comm, m_s.state.LanguageOffset);
                }));
    }
    connect(mnuParRep, &QAction::triggered, this, onLine([this] {
                diagnostics::askParityReplace(m_s.prompts, m_s.comm, m_s.state.LanguageOffset);
            }));
    // A checkable action has already flipped its mark when triggered fires, so a refused toggle
    // puts the mark back to the port's real DTR state, and an accepted one shows the state
    // toggleDtr returns rather than the flip.
    connect(mnuDTREnable, &QAction::triggered, this, [this] {
        if (refusedDuringSend()) {
            mnuDTREnable->setChecked(m_s.comm.DTREnable()); // the mark follows the line
            return;
        }
        mnuDTREnable->setChecked(diagnostics::toggleDtr(m_s.comm));
    });
    mnuMSComm->addSeparator();
    // Captures by reference only for use inside buildMenus; the handler it makes copies this and
    // which, so it still works after this function returns.
    auto lineItem = [&](const char* name, StatusLine which) {
        return item(mnuMSComm, name,
                    [this, which] { diagnostics::showLine(which, m_s.prompts, m_s.comm); });
    };
    // The holding-line items only show a line's state, so they are not wrapped in onLine and work
    // during a send.
    mnuHCD = lineItem("mnuHCD", StatusLine::CD);
    mnuHCTS = lineItem("mnuHCTS", StatusLine::CTS);
    mnuHDSR = lineItem("mnuHDSR", StatusLine::DSR);
    mnuDTREnable->setCheckable(true);

    mnuCall = menu("mnuCall");
    mnuDial = item(mnuCall, "mnuDial", onLine([this] { m_calls->dial(); }));
    mnuHangUp = item(mnuCall, "mnuHangUp", onLine([this] { m_calls->hangUp(); }));
    // As with the log, CallCommands gets references to the Dial and Hang Up actions, so it is made
    // after them; their handlers reach m_calls only when fired.
    m_calls = std::make_unique<CallCommands>(m_s, *this, *mnuDial, *mnuHangUp);

    mnuHelp = menu("mnuHelp");
    mnuHelpContents =
        item(mnuHelp, "mnuHelpContents", [this] { showHelp(HelpWindow::Start::Contents); });
    mnuHelpSearch = item(mnuHelp, "mnuHelpSearch", [this] { showHelp(HelpWindow::Start::Index); });
    mnuHelp->addSeparator();
    mnuHelpAbout = item(mnuHelp, "mnuHelpAbout", [this] { mnuHelpAbout_Click(); });
}

// Puts the menus' own QAction objects on a fixed toolbar, then overlays the port lamp on it.
void frmTerminal::buildToolBar() {
    tbrToolBar = addToolBar(QString());
    tbrToolBar->setObjectName(QStringLiteral("tbrToolBar"));
    tbrToolBar->setMovable(false);
    tbrToolBar->setFloatable(false);
    tbrToolBar->setIconSize(QSize(20, 20));
    tbrToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Each button is its menu command's own action: enabling or disabling the command
    // does both. The buttons keep the names the toolbar's keys give them.
    const std::tuple<const char*, QAction*, QIcon> buttons[] = {
        {"OpenLogFile", mnuOpenLog, icons::openLog()},
        {"CloseLogFile", mnuCloseLog, icons::closeLog()},
        {"DialPhoneNumber", mnuDial, icons::dial()},
        {"HangUpPhone", mnuHangUp, icons::hangUp()},
        {"Properties", mnuProperties, icons::properties()},
        {"SendFile", mnuSendFile, icons::sendFile()}};
    for (const auto& [key, action, icon] : buttons) {
        action->setIcon(icon);
        // The icon shows on the toolbar button only; the same action in its menu stays text-only.
        action->setIconVisibleInMenu(false);
        // Adding an action makes Qt create a tool button for it. widgetForAction returns that
        // button, which takes the key as its object name, while m_toolButtons maps the key to the
        // action, which is what toolButton() returns.
        tbrToolBar->addAction(action);
        tbrToolBar->widgetForAction(action)->setObjectName(QString::fromLatin1(key));
        m_toolButtons.insert(QString::fromLatin1(key), action);
    }

    // The lamp is a plain child of the toolbar placed at fixed coordinates, not a toolbar action,
    // so the toolbar's layout does not move it; both pictures sit in it at the same place.
    fraPortLamp = new QFrame(tbrToolBar);
    fraPortLamp->setObjectName(QStringLiteral("fraPortLamp"));
    fraPortLamp->setGeometry(px(4000), px(75), px(300), px(300));
    auto picture = [this](const char* name, bool connected) {
        auto* l = new QLabel(fraPortLamp);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::Box);
        l->setGeometry(0, 0, px(300), px(300));
        // Two pixels less than the label, leaving room for the Box frame's one-pixel line on each
        // side at the default line width.
        l->setPixmap(icons::portLamp(connected, px(300) - 2));
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        // Clicks on either picture reach eventFilter, which turns a left-button release into a
        // port toggle.
        l->installEventFilter(this);
        return l;
    };
    // Only the picture in front shows; imgNotConnected is created last and so starts in front.
    imgConnected = picture("imgConnected", true);
    imgNotConnected = picture("imgNotConnected", false);
}

// Builds the central area: the send strip, the receive strip and the terminal.
void frmTerminal::buildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    setCentralWidget(central);

    fraSend = new QFrame(central);
    fraSend->setObjectName(QStringLiteral("fraSend"));
    fraSend->setFrameShape(QFrame::StyledPanel);
    fraSend->setGeometry(px(360), belowToolbar(350), px(2775), px(550));
    // The check box and the two track boxes are children of fraSend, so their coordinates count
    // from the frame's corner, not from the central area.
    Checktrack = new QCheckBox(fraSend);
    Checktrack->setObjectName(QStringLiteral("Checktrack"));
    Checktrack->setGeometry(px(1320), px(170), px(255) + 4, px(255) + 4);
    Starttrack = new QLineEdit(QStringLiteral("0"), fraSend);
    Starttrack->setObjectName(QStringLiteral("Starttrack"));
    Endtrack = new QLineEdit(QStringLiteral("79"), fraSend);
    Endtrack->setObjectName(QStringLiteral("Endtrack"));
    const std::pair<QLineEdit*, int> boxes[] = {{Starttrack, 1680}, {Endtrack, 2280}};
    // Two characters hold any track from 0 to 99; the boxes stay disabled until Checktrack is
    // ticked, through the toggled connection below.
    for (const auto& [box, left] : boxes) {
        box->setGeometry(px(left), px(120), px(375) + 6, px(315) + 6);
        box->setMaxLength(2);
        box->setEnabled(false);
    }
    connect(Checktrack, &QCheckBox::toggled, this, [this](bool on) {
        Starttrack->setEnabled(on);
        Endtrack->setEnabled(on);
    });
    // A negative track number is replaced by 0 as soon as it is typed.
    for (QLineEdit* box : {Starttrack, Endtrack}) {
        // Each lambda captures its own box, so a negative number in one box resets only that box.
        connect(box, &QLineEdit::textChanged, this, [box](const QString& t) {
            if (numbers::readLenient(t) < 0)
                box->setText(QStringLiteral("0"));
        });
    }

    // Send is a child of the central area, not of fraSend, placed over the frame; the raise calls
    // below keep it visible.
    Send = new QPushButton(central);
    Send->setObjectName(QStringLiteral("Send"));
    Send->setGeometry(px(480), belowToolbar(480), px(975), px(375) + 4);
    Send->setEnabled(false);
    // With Checktrack ticked only the tracks in the two boxes are sent; otherwise the whole file,
    // as the menu's Send File does.
    connect(Send, &QPushButton::clicked, this, [this] {
        if (Checktrack->isChecked())
            m_transfers->SendTrackRange();
        else
            m_transfers->SendWholeFile();
    });

    fraReceive = new QFrame(central);
    fraReceive->setObjectName(QStringLiteral("fraReceive"));
    fraReceive->setFrameShape(QFrame::StyledPanel);
    // Wide enough for "901120 bytes" in the desktop's font.
    fraReceive->setGeometry(px(3240), belowToolbar(350), px(3240), px(550));
    Receive = new QPushButton(central);
    Receive->setObjectName(QStringLiteral("Receive"));
    Receive->setGeometry(px(3360), belowToolbar(480), px(975), px(375) + 4);
    Receive->setEnabled(false);
    connect(Receive, &QPushButton::clicked, this, [this] { m_transfers->ReceiveFile(); });
    Filecombo = new QComboBox(central);
    Filecombo->setObjectName(QStringLiteral("Filecombo"));
    Filecombo->setEditable(true);
    // NoInsert keeps text typed into the box out of its list of entries; it stays only as edit
    // text.
    Filecombo->setInsertPolicy(QComboBox::NoInsert);
    Filecombo->setGeometry(px(4440), belowToolbar(480), px(1455) + 30, px(315) + 8);
    Filecombo->setEditText(QStringLiteral("901120 bytes"));
    // fraReceive was created after Send and would cover it; raising the three controls puts them
    // above both frames, which are their siblings.
    Send->raise();
    Receive->raise();
    Filecombo->raise();
    // m_transferStrip keeps these eight widgets; labelControls calls its fit() after new captions
    // are set.
    m_transferStrip.record(
        {fraSend, Checktrack, Starttrack, Endtrack, Send, fraReceive, Receive, Filecombo});

    txtTerm = new TerminalView(central);
    txtTerm->setObjectName(QStringLiteral("txtTerm"));
    connect(txtTerm, &TerminalView::keyTyped, this, &frmTerminal::txtTerm_KeyPress);
    connect(txtTerm, &TerminalView::lineDoubleClicked, this,
            [this](const QString& line, qint64 start) { openDiskLine(line, start); });
    // Delete removes text forward of the caret in the terminal's own model and redraws at once
    // rather than waiting for a scheduled render.
    connect(txtTerm, &TerminalView::deletePressed, this, [this] {
        txtTerm->model().deleteForward();
        txtTerm->renderNow();
    });
    // Focus starts in the terminal so the first keystroke reaches txtTerm_KeyPress.
    txtTerm->setFocus();
}

void frmTerminal::buildStatusBar() {
    sbrStatus = statusBar();
    sbrStatus->setObjectName(QStringLiteral("sbrStatus"));
    sbrStatus->setSizeGripEnabled(true);
    // The panel drives the bar and the window's two timers but does not own them; the window must
    // keep all three alive as long as m_statusPanel.
    m_statusPanel =
        std::make_unique<PortStatusPanel>(m_s, *sbrStatus, tmrConnectClock, tmrStatusReset);
}

QLabel* frmTerminal::panel(const QString& key) const {
    return m_statusPanel->panel(key);
}

// Looks up the key given in buildToolBar; an unknown key gives a null action, the container's
// default value.
QAction* frmTerminal::toolButton(const QString& key) const {
    return m_toolButtons.value(key);
}

// Qt keeps children in stacking order and raise() moves a widget to the end of the list, so the
// picture later in the list is the one drawn on top.
bool frmTerminal::connectedPictureInFront() const {
    const QObjectList& order = fraPortLamp->children();
    return order.indexOf(imgConnected) > order.indexOf(imgNotConnected);
}

// Only mouse releases on the two lamp pictures are handled here; every other event takes the base
// class's path.
bool frmTerminal::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == imgConnected || watched == imgNotConnected) &&
        event->type() == QEvent::MouseButtonRelease) {
        // Only the primary button toggles; a right or middle click is not a command.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !refusedDuringSend())
            portToggle();
        // Every release on a picture is consumed, so a right or middle click reaches nothing else
        // either; a toggle refused during a send does nothing here.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Sets every caption, tip and accessible name from the given language's texts, then widens the
// window if the relabelled strip no longer fits.
void frmTerminal::labelControls(Language language) {
    auto t = [language](T id) { return texts::get(id, language); };
    Send->setText(t(T::SendButton));
    Send->setToolTip(t(T::SendTip));
    Receive->setText(t(T::ReceiveButton));
    Receive->setToolTip(t(T::ReceiveTip));
    m_statusPanel->labelPanels();
    imgConnected->setToolTip(t(T::PortLampTip));
    imgNotConnected->setToolTip(t(T::PortLampTip));
    mnuFile->setTitle(t(T::MenuFile));
    mnuOpenLog->setText(t(T::MenuOpenLog));
    mnuCloseLog->setText(t(T::MenuCloseLog));
    mnuSendFile->setText(t(T::MenuSendFile));
    mnuReceiveFile->setText(t(T::MenuReceiveFile));
    mnuReceiveSeries->setText(t(T::MenuReceiveSeries));
    mnuLookInside->setText(t(T::MenuLookInside));
    mnuAmiga->setTitle(t(T::MenuAmiga));
    mnuBringCompanion->setText(t(T::MenuBringCompanion));
    mnuReadAmiga->setText(t(T::MenuReadAmiga));
    mnuWriteAmiga->setText(t(T::MenuWriteAmiga));
    mnuPort->setTitle(t(T::MenuPort));
    mnuOpen->setText(t(T::MenuPortOpen));
    mnuProperties->setText(t(T::MenuProperties));
    mnuCall->setTitle(t(T::MenuCall));
    mnuDial->setText(t(T::MenuDial));
    mnuHangUp->setText(t(T::MenuHangUp));
    mnuHelp->setTitle(t(T::MenuHelp));
    mnuHelpContents->setText(t(T::MenuHelpContents));
    mnuHelpSearch->setText(t(T::MenuHelpSearch));
    mnuHelpAbout->setText(t(T::MenuAbout));
    mnuFileExit->setText(t(T::MenuExit));
    mnuMSComm->setTitle(t(T::MenuLineDiagnostics));
    // All eight diagnostics items are named here, including the three holding-line items made by
    // lineItem.
    const std::pair<QAction*, T> diagnostics[] = {
        {mnuInputLen, T::MenuInputLen},     {mnuRThreshold, T::MenuRThreshold},
        {mnuSThreshold, T::MenuSThreshold}, {mnuParRep, T::MenuParityReplace},
        {mnuDTREnable, T::MenuDtrEnable},   {mnuHCD, T::MenuCdHolding},
        {mnuHCTS, T::MenuCtsHolding},       {mnuHDSR, T::MenuDsrHolding}};
    for (const auto& [action, id] : diagnostics)
        action->setText(t(id));
    const std::pair<const char*, T> tips[] = {
        {"OpenLogFile", T::OpenLogTip},     {"CloseLogFile", T::CloseLogTip},
        {"DialPhoneNumber", T::DialTip},    {"HangUpPhone", T::HangUpTip},
        {"Properties", T::PropertiesTitle}, {"SendFile", T::SendFileTip}};
    // The six keys match buildToolBar's list; the tip is set on the shared action, which its tool
    // button shows.
    for (const auto& [key, id] : tips) {
        // The menu item's text names the button to a screen reader; the tip says more.
        toolButton(QString::fromLatin1(key))->setToolTip(t(id));
    }
    Filecombo->setToolTip(t(T::ReceiveSizeTip));
    Filecombo->setAccessibleName(t(T::ReceiveSizeName));
    Checktrack->setToolTip(t(T::TrackRangeTip));
    Checktrack->setAccessibleName(t(T::TrackRangeTip));
    Starttrack->setToolTip(t(T::StartTrackName));
    Starttrack->setAccessibleName(t(T::StartTrackName));
    Endtrack->setToolTip(t(T::EndTrackName));
    Endtrack->setAccessibleName(t(T::EndTrackName));
    imgConnected->setAccessibleName(t(T::PortOpenName));
    imgNotConnected->setAccessibleName(t(T::PortClosedName));
    txtTerm->setAccessibleName(t(T::TerminalName));
    // fit() runs only after every caption has changed, since words in another language can be
    // longer and widen the strip.
    m_transferStrip.fit();
    // A strip widened for longer captions still fits in the window.
    const int stripRight = qMax(fraSend->geometry().right(), fraReceive->geometry().right());
    // If the strip's right edge is R, a window narrower than R plus px(120) is widened to exactly
    // that, with its height kept; a wider window is never shrunk.
    if (width() < stripRight + px(120))
        resize(stripRight + px(120), height());
}
