#pragma once

#include "common/CaptionFit.h"
#include "common/Language.h"
#include "common/Services.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class PortIndicators;

// The Properties dialog: port, framing, flow control, echo, opening at start-up,
// language and colour design. OK applies the port values to the component, takes
// over the options and stores all seven settings; the dialog stays open when the
// component refuses a value.
class frmProperties final : public QDialog {
    Q_OBJECT
  public:
    frmProperties(Services& services, PortIndicators& indicators, QWidget* parent = nullptr);

    void ApplyDialogLanguage(Language language);
    void LoadPropertySettings();
    void cmdOK_Click();

    qint16 PendingFlow = 0;
    bool PendingEcho = false;
    bool PendingAuto = false;
    Language PendingLanguage = Language::English;
    QString PendingDesign;

    QTabWidget* tabSettings = nullptr;
    QFrame* fraSettings = nullptr;
    QLabel* lblPort = nullptr;
    QComboBox* cboPort = nullptr;
    QLabel* lblDevice = nullptr;
    QComboBox* cboDevice = nullptr;
    QCheckBox* CheckAuto = nullptr;
    QGroupBox* fraBaudrate = nullptr;
    QComboBox* cboSpeed = nullptr;
    QGroupBox* fraEcho = nullptr;
    QRadioButton* optEcho[2] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QGroupBox* fraConnection = nullptr;
    QLabel* lblDataBits = nullptr;
    QComboBox* cboDataBits = nullptr;
    QLabel* lblParity = nullptr;
    QComboBox* cboParity = nullptr;
    QLabel* lblStopBits = nullptr;
    QComboBox* cboStopBits = nullptr;
    QGroupBox* fraFlow = nullptr;
    QRadioButton* optFlow[4] = {};
    QGroupBox* fraLang = nullptr;
    QComboBox* cboLang = nullptr;
    QGroupBox* fraDesign = nullptr;
    QComboBox* cboDesign = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void build();
    void showDeviceOfSelectedPort();
    bool applyPortChange();

    Services& m_s;
    PortIndicators& m_indicators;
    // Device paths the user chose for port numbers, stored on OK.
    QMap<int, QString> m_pendingPaths;
    bool m_loadingDevice = false;
    captionfit::DesignedLayout m_design;
    int m_designedWidth = 0;
};
