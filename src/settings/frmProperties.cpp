/*
 * Shows the Properties dialog, which sets the port, its device, its line settings and the program
 * options. Controls are placed in design units, and each control's signal copies the user's choice
 * into a Pending field or, for device paths, into m_pendingPaths by port number. Nothing reaches
 * the program until OK. OK copies the options into the program state, moves the port to a new
 * number or device (putting the old one back on failure), applies line settings and flow control,
 * and saves every key at once. Cancel and the close button reject the dialog without changing
 * anything.
 */
#include "frmProperties.h"

#include "common/ProgramState.h"
#include "common/Prompts.h"
#include "common/Twips.h"
#include "resources/Icons.h"
#include "serial/MSComm.h"
#include "settings/PortIndicators.h"
#include "settings/PortParams.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"
#include "text/TextTable.h"
#include "text/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

namespace {
// Room below the designed controls for the device row.
constexpr int kDeviceRow = 34;

// Converts design units with px and adds 4 pixels to every height.
template <typename W> W* place(W* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height) + 4);
    return w;
}
} // namespace

// Order matters: the widgets must exist before texts are applied, and the language must be set
// before LoadPropertySettings fills the controls.
frmProperties::frmProperties(Services& services, PortIndicators& indicators, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_s(services), m_indicators(indicators) {
    setObjectName(QStringLiteral("frmProperties"));
    setWindowIcon(icons::appIcon());
    build();
    PendingLanguage = m_s.state.LanguageOffset;
    ApplyDialogLanguage(PendingLanguage);
    // Centres the dialog on the primary screen's free area. Without a screen it stays where Qt
    // places it.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // Setting the controls here fires the connected handlers, which fill the Pending fields.
    LoadPropertySettings();
}

void frmProperties::build() {
    // The device row's extra pixels are added after scaling and are not in design units.
    setFixedSize(px(6015), px(4260) + kDeviceRow);
    tabSettings = new QTabWidget(this);
    tabSettings->setObjectName(QStringLiteral("tabSettings"));
    tabSettings->setGeometry(px(90), px(105), px(5820), px(4065) + kDeviceRow);
    fraSettings = new QFrame;
    fraSettings->setObjectName(QStringLiteral("fraSettings"));
    tabSettings->addTab(fraSettings, QString());

    auto combo = [](QWidget* parent, const char* name, const QStringList& items) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        // Each list starts with nothing selected, so a value not found later shows as blank
        // instead of the first entry.
        c->setCurrentIndex(-1);
        return c;
    };
    auto group = [](QWidget* parent, const char* name, const QString& title = {}) {
        auto* g = new QGroupBox(title, parent);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };

    lblPort = place(new QLabel(fraSettings), 330, 180, 495, 315);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    cboPort = place(combo(fraSettings, "cboPort", {}), 900, 150, 1425, 315);
    // Index i - 1 holds "Com i". LoadPropertySettings and applyPortChange both rely on port number
    // = index + 1.
    for (int i = 1; i <= 16; ++i)
        cboPort->addItem(portparams::portName(i));
    lblPort->setBuddy(cboPort);
    CheckAuto = place(new QCheckBox(fraSettings), 2640, 120, 2775, 375);
    CheckAuto->setObjectName(QStringLiteral("CheckAuto"));

    fraBaudrate = place(group(fraSettings, "fraBaudrate"), 180, 630, 2340, 870);
    cboSpeed = place(combo(fraBaudrate, "cboSpeed", portparams::speeds()), 375, 330, 1695, 315);
    // USB adapters run rates beyond the list (230400, 921600, 2000000, odd ones): any
    // rate can be typed, and OK asks the port for it.
    cboSpeed->setEditable(true);
    // A typed rate stays as edit text and is not added to the list, so the list keeps its fixed
    // entries.
    cboSpeed->setInsertPolicy(QComboBox::NoInsert);
    fraEcho = place(group(fraSettings, "fraEcho"), 2595, 630, 1590, 870);
    // Button 0 means echo off and button 1 echo on; the toggled handler below sets PendingEcho
    // from that index.
    optEcho[0] = place(new QRadioButton(fraEcho), 135, 360, 615, 315);
    optEcho[1] = place(new QRadioButton(fraEcho), 795, 360, 700, 315);

    cmdOK = place(new QPushButton(fraSettings), 4350, 705, 1080, 300);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = place(new QPushButton(fraSettings), 4350, 1065, 1080, 300);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    fraConnection = place(group(fraSettings, "fraConnection"), 180, 1635, 2325, 1770);
    lblDataBits = place(new QLabel(fraConnection), 180, 375, 825, 285);
    cboDataBits =
        place(combo(fraConnection, "cboDataBits", portparams::dataBits()), 1050, 330, 1140, 315);
    lblDataBits->setBuddy(cboDataBits);
    lblParity = place(new QLabel(fraConnection), 180, 855, 825, 285);
    cboParity =
        place(combo(fraConnection, "cboParity", portparams::parities()), 1050, 810, 1140, 315);
    lblParity->setBuddy(cboParity);
    lblStopBits = place(new QLabel(fraConnection), 180, 1320, 885, 285);
    cboStopBits =
        place(combo(fraConnection, "cboStopBits", portparams::stopBits()), 1050, 1260, 1140, 315);
    lblStopBits->setBuddy(cboStopBits);

    fraFlow = place(group(fraSettings, "fraFlow"), 2595, 1635, 1620, 1770);
    for (int i = 0; i < 4; ++i) {
        // The button index equals the flow-control code 0 to 3, in the same order as flowName and
        // the texts in ApplyDialogLanguage.
        optFlow[i] = place(new QRadioButton(fraFlow), 180, 345 + 300 * i, 1300, 255);
        optFlow[i]->setObjectName(QStringLiteral("optFlow%1").arg(i));
        // toggled, not clicked: keys, a screen reader's action and code check it too.
        connect(optFlow[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // The button that loses its check also sends toggled(false), which is ignored.
            if (on)
                PendingFlow = qint16(i);
        });
    }
    for (int i = 0; i < 2; ++i) {
        optEcho[i]->setObjectName(QStringLiteral("optEcho%1").arg(i));
        connect(optEcho[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                PendingEcho = i == 1;
        });
    }

    fraLang = place(group(fraSettings, "fraLang"), 4350, 1635, 1080, 870);
    cboLang = place(combo(fraLang, "cboLang", portparams::languages()), 120, 360, 735, 315);
    // Wider than designed: "WB13" needs the room in the desktop's font.
    fraDesign = place(group(fraSettings, "fraDesign"), 4350, 2535, 1230, 870);
    cboDesign = place(combo(fraDesign, "cboDesign", portparams::designs()), 60, 360, 1110, 315);

    // The device behind the selected port number, chosen from the serial devices found
    // on this machine or typed as any path.
    lblDevice = new QLabel(fraSettings);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    lblDevice->setGeometry(px(180), px(3450) + 6, px(700), px(315));
    cboDevice = new QComboBox(fraSettings);
    cboDevice->setObjectName(QStringLiteral("cboDevice"));
    cboDevice->setEditable(true);
    cboDevice->setInsertPolicy(QComboBox::NoInsert);
    // Devices are listed once, when the dialog is built; a device plugged in later must be typed.
    cboDevice->addItems(portpaths::discover());
    cboDevice->setGeometry(px(900), px(3450), px(4530), px(315) + 6);
    lblDevice->setBuddy(cboDevice);

    connect(CheckAuto, &QCheckBox::toggled, this, [this](bool on) { PendingAuto = on; });
    // The dialog's texts change at once, so the user sees the chosen language before OK. A text
    // other than "EN" or "DE" keeps the previous language.
    connect(cboLang, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString t = cboLang->itemText(index);
        if (t == u"EN")
            PendingLanguage = Language::English;
        else if (t == u"DE")
            PendingLanguage = Language::German;
        ApplyDialogLanguage(PendingLanguage);
    });
    connect(cboDesign, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1, where nothing is selected, leaves the pending design as it was.
        if (index >= 0)
            PendingDesign = cboDesign->itemText(index);
    });
    connect(cboPort, &QComboBox::currentIndexChanged, this,
            &frmProperties::showDeviceOfSelectedPort);
    connect(cboDevice, &QComboBox::currentTextChanged, this, [this](const QString& path) {
        // m_loadingDevice keeps the text that showDeviceOfSelectedPort writes from being taken as
        // a user edit. Only typed or picked paths are stored, under the selected port's number.
        if (!m_loadingDevice && cboPort->currentIndex() >= 0)
            m_pendingPaths[cboPort->currentIndex() + 1] = path.trimmed();
    });
    // This is the width before any language is applied; ApplyDialogLanguage always scales from it,
    // so switching languages back and forth does not compound.
    m_designedWidth = width();
    QList<QWidget*> designed = findChildren<QWidget*>();
    // The tab widget places its own pages and tab bar.
    designed.removeIf([this](QWidget* w) {
        // Keeps the tab widget and the widgets placed directly in the frame or in a group box; the
        // tab widget's inner widgets are left out.
        return w != tabSettings && w->parentWidget() != fraSettings &&
               !qobject_cast<QGroupBox*>(w->parentWidget());
    });
    m_design.record(designed);
    connect(cmdOK, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Called when the dialog is built, on every language pick and from LoadPropertySettings. It sets
// each visible text and accessible name, then widens the dialog to fit.
void frmProperties::ApplyDialogLanguage(Language language) {
    auto t = [language](T id) { return texts::get(id, language); };
    setWindowTitle(t(T::PropertiesTitle));
    lblPort->setText(t(T::PortLabel));
    CheckAuto->setText(t(T::OpenAtStartUp));
    CheckAuto->setToolTip(t(T::OpenAtStartUpTip));
    fraBaudrate->setTitle(t(T::BaudrateFrame));
    cboSpeed->setAccessibleName(t(T::BaudrateName));
    fraEcho->setTitle(t(T::EchoFrame));
    optEcho[0]->setText(t(T::EchoOff));
    optEcho[1]->setText(t(T::EchoOn));
    cmdOK->setText(t(T::Ok));
    fraConnection->setTitle(t(T::ConnectionFrame));
    lblDataBits->setText(t(T::DataBitsLabel));
    lblParity->setText(t(T::ParityLabel));
    lblStopBits->setText(t(T::StopBitsLabel));
    fraFlow->setTitle(t(T::FlowFrame));
    const T flows[] = {T::FlowNone, T::FlowXonXoff, T::FlowRtsCts, T::FlowXonRts};
    for (int i = 0; i < 4; ++i)
        optFlow[i]->setText(t(flows[i]));
    fraLang->setTitle(t(T::LanguageFrame));
    cboLang->setAccessibleName(t(T::LanguageName));
    fraDesign->setTitle(t(T::DesignFrame));
    cboDesign->setAccessibleName(t(T::DesignName));
    cboDesign->setToolTip(t(T::DesignTip));
    lblDevice->setText(t(T::DeviceLabel));
    cboDevice->setAccessibleName(t(T::DeviceName));
    cmdCancel->setText(t(T::Cancel));
    tabSettings->setTabText(0, t(T::PropertiesTitle));
    tabSettings->setAccessibleName(t(T::PropertiesTitle));
    tabSettings->tabBar()->setAccessibleName(t(T::PropertiesTitle));
    const double factor = m_design.fit();
    // For example, a designed width of 400 and a factor of 1.1 give a fixed width of 440.
    setFixedWidth(int(std::ceil(m_designedWidth * factor)));
}

void frmProperties::LoadPropertySettings() {
    const MSComm& comm = m_s.comm;
    // For "9600,n,8,1" the lists get "9600", "n", "8" and "1".
    const auto fields = portparams::splitSettings(comm.Settings());
    cboSpeed->setCurrentIndex(cboSpeed->findText(fields.speed));
    if (cboSpeed->currentIndex() < 0)
        cboSpeed->setEditText(fields.speed); // a rate typed earlier
    cboDataBits->setCurrentIndex(cboDataBits->findText(fields.dataBits));
    // Letter positions match the parities() list: "e" is Even at 0, up to "s" for Space at 4. An
    // upper-case or unknown letter gives -1, which leaves parity blank.
    static const QString letters = QStringLiteral("eonms");
    const qsizetype parity = fields.parity.size() == 1 ? letters.indexOf(fields.parity) : -1;
    cboParity->setCurrentIndex(int(parity));
    cboStopBits->setCurrentIndex(cboStopBits->findText(fields.stopBits));
    cboPort->setCurrentIndex(comm.CommPort() - 1);
    // Called directly because setCurrentIndex sends no signal when the index does not change.
    showDeviceOfSelectedPort();

    const int flow = comm.Handshaking();
    // A code outside 0 to 3 checks no button and leaves PendingFlow as it was.
    if (flow >= 0 && flow <= 3) {
        optFlow[flow]->setChecked(true);
        PendingFlow = qint16(flow);
    }
    optEcho[m_s.state.EchoOn ? 1 : 0]->setChecked(true);
    // The Pending fields are also set directly, because checking a button that is already checked
    // sends no toggled signal.
    PendingEcho = m_s.state.EchoOn;
    CheckAuto->setChecked(m_s.state.AutoOpen);
    PendingAuto = m_s.state.AutoOpen;
    // Index 1 is "DE" and 0 is "EN", in the order of portparams::languages().
    cboLang->setCurrentIndex(m_s.state.LanguageOffset == Language::German ? 1 : 0);
    PendingLanguage = m_s.state.LanguageOffset;
    ApplyDialogLanguage(PendingLanguage);
    const QString design =
        m_s.state.DesignName.isEmpty() ? QStringLiteral("STD") : m_s.state.DesignName;
    cboDesign->setCurrentIndex(cboDesign->findText(design));
    // A design name missing from the list shows nothing and keeps PendingDesign as it was.
    if (cboDesign->currentIndex() >= 0)
        PendingDesign = design;
}

void frmProperties::showDeviceOfSelectedPort() {
    const int port = cboPort->currentIndex() + 1;
    if (port < 1)
        return;
    m_loadingDevice = true;
    // An unsaved path typed for this port wins over the stored one. For example, port 3 with
    // neither shows /dev/ttyS2.
    cboDevice->setEditText(m_pendingPaths.value(port, portpaths::pathFor(m_s.store, port)));
    m_loadingDevice = false;
}

void frmProperties::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // no button of this dialog answers Escape
        return;
    }
    // Every other key, Enter for the default OK button among them, goes to QDialog.
    QDialog::keyPressEvent(event);
}

// Returns true when the port number and its device stay the same, or when the change took. It
// checks every typed path first, then the new port's device, and only then changes the store's
// memory and the component. On failure it puts back the store entries, the port number and the
// open state, and reports why.
bool frmProperties::applyPortChange() {
    MSComm& comm = m_s.comm;
    SettingsStore& store = m_s.store;
    const int oldPort = comm.CommPort();
    const int newPort = cboPort->currentIndex() + 1;
    // New devices go into the store's memory only, so the component can open them; they
    // are saved with the other keys, or put back when the port cannot be opened.
    struct Previous {
        QString key;
        bool existed;
        QString value;
    };
    // The paths the user changed, each checked before anything changes: a path is
    // taken only when a port opens on it (a file, a folder or a device that is not a
    // terminal is refused now, while the device in use stays as it is).
    QList<QPair<int, QString>> changed;
    for (auto it = m_pendingPaths.cbegin(); it != m_pendingPaths.cend(); ++it) {
        // Paths left empty, or equal to the current mapping, are no change and are not checked.
        if (it.value().isEmpty() || it.value() == portpaths::pathFor(store, it.key()))
            continue;
        // The first refused path stops the change before the store or the port is touched.
        if (!comm.checkDevice(it.value())) {
            m_s.prompts.warning(comm.errorString());
            return false;
        }
        changed.append({it.key(), it.value()});
    }
    // Moving an open port to another number: the other device is tried before the
    // working one is closed.
    const bool newPathChecked = std::any_of(changed.cbegin(), changed.cend(),
                                            [&](const auto& c) { return c.first == newPort; });
    // A new port whose path was typed was already checked in the loop above; otherwise its stored
    // or default path is checked before the open port is closed.
    if (comm.PortOpen() && newPort != oldPort && !newPathChecked &&
        !comm.checkDevice(portpaths::pathFor(store, newPort))) {
        m_s.prompts.warning(comm.errorString());
        return false;
    }
    QList<Previous> previous;
    bool deviceChanged = false;
    for (const auto& [port, path] : std::as_const(changed)) {
        const QString key = portpaths::keyFor(port);
        // Whether the key existed is kept, so a rollback removes a key that was absent instead of
        // writing an empty one.
        previous.append({key, store.contains(keys::kPorts, key), store.value(keys::kPorts, key)});
        store.set(keys::kPorts, key, path);
        // A changed path for any port other than the target port is stored but does not reopen
        // anything.
        deviceChanged = deviceChanged || port == newPort;
    }
    // A new device for the port in use counts as a change of port.
    if (oldPort == newPort && !deviceChanged)
        return true;
    bool failed = false;
    bool wasOpen = false;
    // Close, renumber and reopen run in turn, and each step is skipped once one has failed.
    if (comm.PortOpen()) {
        wasOpen = true;
        failed = !comm.setPortOpen(false);
    }
    if (!failed)
        failed = !comm.setCommPort(newPort);
    if (!failed && wasOpen)
        failed = !comm.setPortOpen(true);
    if (!failed) {
        m_indicators.showTransferControls(comm.PortOpen());
        return true;
    }
    // The old device comes back into use, open if it was open.
    const QString why = comm.errorString();
    for (const Previous& p : std::as_const(previous)) {
        if (p.existed)
            store.set(keys::kPorts, p.key, p.value);
        else
            store.remove(keys::kPorts, p.key);
    }
    // After a failed setCommPort the number is still the old one, so it is only set back when it
    // moved.
    if (!comm.PortOpen() && comm.CommPort() != oldPort)
        comm.setCommPort(oldPort);
    // The old device is reopened only when the port was open before and is closed now.
    if (wasOpen && !comm.PortOpen() && comm.CommPort() == oldPort)
        comm.setPortOpen(true);
    m_s.prompts.warning(why);
    // After a partial rollback the port's state may be anything, so every indicator is refreshed,
    // not just the transfer controls.
    m_indicators.showPortState();
    return false;
}

void frmProperties::cmdOK_Click() {
    ProgramState& state = m_s.state;
    // The options go into the program state first, so they stay in effect for this session even
    // when a port step below refuses and nothing is saved.
    state.EchoOn = PendingEcho;
    state.AutoOpen = PendingAuto;
    state.LanguageOffset = PendingLanguage;
    state.DesignName = PendingDesign;

    if (!applyPortChange())
        return;
    MSComm& comm = m_s.comm;
    // For example, "115200", "Odd", "7" and "2" give "115200,O,7,2".
    const QString settings =
        portparams::buildSettings(cboSpeed->currentText(), cboParity->currentText(),
                                  cboDataBits->currentText(), cboStopBits->currentText());
    // Each refusal shows the component's reason and keeps the dialog open for another try.
    if (!comm.setSettings(settings)) {
        m_s.prompts.warning(comm.errorString());
        return;
    }
    if (!comm.setHandshaking(PendingFlow)) {
        m_s.prompts.warning(comm.errorString());
        return;
    }
    // The whole store is saved, including device paths that applyPortChange set only in memory.
    if (!storedsettings::writeAll(m_s.store, comm, state)) {
        m_s.prompts.warning(m_s.store.saveError(state.LanguageOffset));
        return;
    }
    // The typed paths are now saved, so they are cleared before the dialog closes.
    m_pendingPaths.clear();
    accept();
}
