#pragma once

#include "common/CaptionFit.h"
#include "common/CommonDialog.h"
#include "common/Language.h"
#include "common/Services.h"
#include "help/HelpWindow.h"
#include "modem/Dialling.h"
#include "settings/PortIndicators.h"
#include "terminal/PortStatusPanel.h"
#include "transfer/TransferHost.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

enum class T : int;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class TerminalView;
class frmAbout;
class frmDiskContents;
class CallCommands;
class DiskCommands;
class DropToSend;
class HelpCommands;
class PropertiesCommand;
class LogCommands;
class frmCancelSend;
class Transfers;

// The main window: every command is one of its menu items, toolbar buttons or
// buttons. Controls carry the names the rest of the program and the tests use.
class frmTerminal final : public QMainWindow,
                          public TransferHost,
                          public PortIndicators,
                          public CallControls {
    Q_OBJECT
  public:
    explicit frmTerminal(Services services, QWidget* parent = nullptr);
    ~frmTerminal() override;

    // Start-up, run once before the window is first shown.
    void Form_Load();

    // Commands.
    void portToggle() override;
    void StartConnectTimer() override;
    void StopConnectTimer();
    void tmrConnectClock_Timer();
    void tmrStatusReset_Timer();
    // False when the user answered Abort: the program goes on.
    bool closingProcedure();
    // A quit signal: the closing procedure without questions.
    void quitOnSignal();
    void mnuOpenLog_Click();
    void mnuCloseLog_Click();
    void mnuProperties_Click();
    // Help > Contents and Help > Search: the help window on its contents or its index.
    void showHelp(HelpWindow::Start start);
    void mnuHelpAbout_Click();
    // Files dropped on the window: one file is sent, anything else is refused.
    void dropFiles(const QList<QUrl>& urls);
    HelpWindow* helpWindow() const;
    frmAbout* aboutWindow() const;

    // The terminal.
    void MSComm1_OnComm();
    void handleCommEvent(int code);
    void AppendToTerminal(const QString& text) override;
    void txtTerm_KeyPress(QChar code);

    void ApplyLanguage();
    void ApplyDesign();
    QString Text(T id) const;

    // The check mark of mnuOpen and the five send and receive controls, from the port.
    void showTransferControls(bool open) override;
    void showPortState() override;

    // What dialling and hanging up change in the window.
    void setHangUpEnabled(bool enabled) override;
    void showHungUp() override;
    void waitUntilSent(int maxMs) override;

    // What the transfers use of the window.
    void setTransferControls(bool enabled) override;
    void setLineCommands(bool enabled) override;
    // True, after saying so, when a send runs and the command must not touch the line.
    bool refusedDuringSend();
    CommonDialog& fileDialog() override { return OpenLog; }
    QString receiveSizeText() const override;
    void setReceiveSizeText(const QString& text) override;
    QString firstTrackText() const override;
    QString lastTrackText() const override;
    void transferEnded(qint64 seconds, const QString& outcome) override;
    void diskDescribed(const QString& line, const QString& imagePath,
                       const QString& member) override;

    // File > Look Inside a Disk Image: the file dialog (at the last disk transferred),
    // then the Disk contents window.
    void mnuLookInside_Click();
    // The Disk contents window on an image (the image `member` in an archive); a
    // double-click on a disk line opens it too.
    void openDiskContents(const QString& imagePath, const QString& member = {});
    // The image of the disk line that begins at `start` in the terminal, if it is one.
    void openDiskLine(const QString& line, qint64 start);
    frmDiskContents* diskContentsWindow() const;

    QLabel* panel(const QString& key) const;
    // The command of a toolbar button, by the toolbar's key ("SendFile"): the same
    // action as its menu item.
    QAction* toolButton(const QString& key) const;
    bool connectedPictureInFront() const;
    QString helpFileName() const { return m_helpFileName; }
    // Where the program's own files (the help) are.
    static QString programDirectory();
    // What ApplyLanguage sets; an empty name means there is no help.
    void setHelpFileName(const QString& name) { m_helpFileName = name; }
    // The terminal's colours as set by ApplyDesign (32-bit colour values).
    quint32 termForeColor() const { return m_foreColor; }
    quint32 termBackColor() const { return m_backColor; }
    bool logOpen() const;
    frmCancelSend* statusWindow() const { return m_statusWindow.get(); }
    Transfers& transfers() { return *m_transfers; }

    // Controls.
    QMenu* mnuFile = nullptr;
    QAction* mnuOpenLog = nullptr;
    QAction* mnuCloseLog = nullptr;
    QAction* mnuSendFile = nullptr;
    QAction* mnuReceiveFile = nullptr;
    QAction* mnuReceiveSeries = nullptr;
    QMenu* mnuAmiga = nullptr;
    QAction* mnuBringCompanion = nullptr;
    QAction* mnuReadAmiga = nullptr;
    QAction* mnuWriteAmiga = nullptr;
    QAction* mnuLookInside = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuPort = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuProperties = nullptr;
    QMenu* mnuMSComm = nullptr;
    QAction* mnuInputLen = nullptr;
    QAction* mnuRThreshold = nullptr;
    QAction* mnuSThreshold = nullptr;
    QAction* mnuParRep = nullptr;
    QAction* mnuDTREnable = nullptr;
    QAction* mnuHCD = nullptr;
    QAction* mnuHCTS = nullptr;
    QAction* mnuHDSR = nullptr;
    QMenu* mnuCall = nullptr;
    QAction* mnuDial = nullptr;
    QAction* mnuHangUp = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpSearch = nullptr;
    QAction* mnuHelpAbout = nullptr;

    QToolBar* tbrToolBar = nullptr;
    QFrame* fraPortLamp = nullptr;
    QLabel* imgConnected = nullptr;
    QLabel* imgNotConnected = nullptr;
    QFrame* fraSend = nullptr;
    QPushButton* Send = nullptr;
    QCheckBox* Checktrack = nullptr;
    QLineEdit* Starttrack = nullptr;
    QLineEdit* Endtrack = nullptr;
    QFrame* fraReceive = nullptr;
    QPushButton* Receive = nullptr;
    QComboBox* Filecombo = nullptr;
    TerminalView* txtTerm = nullptr;
    QStatusBar* sbrStatus = nullptr;
    QTimer tmrConnectClock;
    QTimer tmrStatusReset;
    CommonDialog OpenLog;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void buildToolBar();
    void buildControls();
    void buildStatusBar();
    void labelControls(Language language);
    void layoutControls();
    void onDeviceLost(const QString& description, bool reportedByTransfer);
    void typeLocally(QChar code);
    void echoLocally(QChar code);
    void End();
    bool closeDown(bool askQuestions);

    Services m_s;
    QString m_helpFileName = QStringLiteral("ferrydisk.chm");
    quint32 m_foreColor;
    quint32 m_backColor;
    // The send and receive controls as designed, widened for long captions.
    captionfit::DesignedLayout m_transferStrip;
    bool m_inClosingProcedure = false;
    bool m_transferControlsOff = false;
    QHash<QString, QAction*> m_toolButtons;
    QPointer<QWidget> m_focusBeforeTransfer;
    bool m_ended = false;
    std::unique_ptr<frmCancelSend> m_statusWindow;
    std::unique_ptr<Transfers> m_transfers;
    std::unique_ptr<PortStatusPanel> m_statusPanel;
    std::unique_ptr<LogCommands> m_logCommands;
    std::unique_ptr<CallCommands> m_calls;
    std::unique_ptr<DiskCommands> m_disks;
    std::unique_ptr<HelpCommands> m_helpCommands;
    std::unique_ptr<PropertiesCommand> m_properties;
    std::unique_ptr<DropToSend> m_drops;
};
