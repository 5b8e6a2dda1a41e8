#pragma once

// frmPanelSettings ("Panel Ayarları"): the modal window that edits one panel
// slot and its four doors on two pages, "Genel" and "Kapılar". The window
// only shows: the loaders (panels/settingsloaders.h) fill it, the option
// rules (optionrules.h) keep the door block consistent, and the save, send
// and clear (settingsactions.h) finish the editing.
//
// The panel clock (frRTC), the UHF reader controls and cmdGlobalZones are
// placed here without actions of their own: the window is handed to the
// module's formLoaded event at every opening, where their handlers join.

#include "panels/settingsloaders.h"
#include "panelsettings/optionrules.h"
#include "panelsettings/settingsactions.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabBar;
class QTableWidget;
class QTimer;
class QToolButton;

namespace vt {
class Clock;
class Translator;
namespace records {
class FrCapacity;
}
} // namespace vt

namespace vt::panelsettings {

// What the window works with besides its slot.
struct WindowServices
{
    PanelTable &panels;
    MessageService &messages;
    const Translator *translator = nullptr;
    const Clock *clock = nullptr;
    // GlobalZones by number (the door page's zone names) and the pick list
    // over them: the number and name chosen, or nothing.
    std::function<panels::GlobalZoneNames()> globalZones;
    std::function<std::optional<std::pair<QString, QString>>(QWidget *parent)> pickGlobalZone;
    // The highlight of the slot on the main window's panel lists.
    std::function<void(int slot)> SelectPanel;
    // The slot the window edits; 0: the current panel when the window is
    // made. The window keeps it until it closes, whatever moves the
    // selection meanwhile (a daily job runs through every panel).
    int slot = 0;
};

class frmPanelSettings : public QDialog, public SettingsForm
{
    Q_OBJECT
public:
    // capacity: the capacity frame to host (made by the caller over the
    // panel run's services); the window takes it.
    frmPanelSettings(WindowServices services, records::FrCapacity *capacity, QWidget *parent = nullptr);
    ~frmPanelSettings() override;

    // The save, send and clear, once the program around is known.
    void setActions(std::unique_ptr<SettingsActions> actions) { m_actions = std::move(actions); }

    void Form_Load();
    void Form_Activate();
    void TabPS_Click();
    void FlexReaders_Click(int row);
    void TClock_Timer();
    void cmdFindPG_Click(int index);
    void cmdClose_Click();
    void cmbLocalGroup_Click(int listIndex);
    void txtRelayTime_Change();
    void chkReaderActive_Click();
    void opsSingleUart_Click(int index);
    // An option chosen by the operator (or by code, as a click).
    void chooseOption(OptionGroup group, int index);

    const OptionControls &optionControls() const { return m_opts; }
    // The slot the window edits, fixed when it was made.
    int slot() const { return m_slot; }

    // SettingsForm
    SaveForm readForm() const override;
    void showForm(const SaveForm &form) override;
    void focusBox(const QString &objectName) override;
    void setFormEnabled(bool enabled) override;
    bool useUdp() const override;
    void writeClearDefaults(const PanelRecord &slot, int door) override;
    void setReaderListVisible(bool visible) override;
    void RefreshReaderListNEW() override;
    void SelectPanelNEW() override;
    void SelectReaderNEW(int TRIndex);

    // The controls, by their names.
    QTabBar *TabPS = nullptr;
    std::array<QGroupBox *, 2> frPanelSettings{};
    QPushButton *cmdClose = nullptr;
    QCheckBox *chkUseUDP = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *cmdSaveSettings = nullptr;
    QPushButton *cmdClearPanel = nullptr;

    QLineEdit *txtPanelMAC = nullptr;
    QLineEdit *txtOldID = nullptr;
    QLineEdit *txtPanelName = nullptr;
    std::array<QRadioButton *, 2> opsPanelWorkingMode{};
    std::array<QRadioButton *, 3> opsPanelModel{}; // member 1 does not exist
    QCheckBox *chkFire = nullptr;
    QCheckBox *chkFireBroadcast = nullptr;
    QCheckBox *chkSubZoneActive = nullptr;
    QCheckBox *chkLocalAPB = nullptr;
    QCheckBox *chkLocalAPB2 = nullptr;
    QCheckBox *chkGlobalAPB = nullptr;
    QCheckBox *chkGlobalMaxInCountControl = nullptr;
    QCheckBox *chkGlobalAccessCountControl = nullptr;
    QGroupBox *frButtons = nullptr;
    QCheckBox *chkButtonActive = nullptr;
    std::array<QRadioButton *, 2> opsButtonLoop{};
    QLineEdit *txtLoopTriggerTime = nullptr;
    QGroupBox *frSameTag = nullptr;
    QLineEdit *txtSameTag = nullptr;
    QWidget *UpDown1 = nullptr;
    std::array<QRadioButton *, 2> opsSameTagBlockMinSec{};
    std::array<QRadioButton *, 2> opsSameTagBlockType{};
    records::FrCapacity *frCapacity = nullptr;
    QCheckBox *chkGlobalCapacityControl = nullptr;
    QGroupBox *frStatusData = nullptr;
    QCheckBox *chkStatusDataUpdate = nullptr;
    std::array<QRadioButton *, 4> opsStatusDataUpdate{};
    std::array<QRadioButton *, 2> opsStatusDataUpdateTime{};
    std::array<QRadioButton *, 2> opsStatusDataUpdateType{};
    QGroupBox *frLAN = nullptr;
    std::array<QLineEdit *, 4> txtLocalIPAddress{};
    std::array<QLineEdit *, 4> txtLocalSubnetMask{};
    std::array<QLineEdit *, 4> txtLocalGateway{};
    std::array<QLineEdit *, 4> txtRemoteIPAddress{};
    QLineEdit *txtLocalTCPPort = nullptr;
    QGroupBox *frMasterRelays = nullptr;
    QLineEdit *txtRelay1Time = nullptr;
    QLineEdit *txtRelay2Time = nullptr;
    QLineEdit *txtRelay3Time = nullptr;
    QLineEdit *txtRelay4Time = nullptr;
    // The four master relay times above, in order, for the loops.
    std::array<QLineEdit *, 4> txtRelayMaster{};
    QGroupBox *frRTC = nullptr;
    QLabel *lblPCClock = nullptr; // "PC Saati:"
    QLabel *lblPCRTC = nullptr;
    QLabel *lblPanelClock = nullptr; // "Panel Saati:"
    QLabel *lblDeviceRTC = nullptr;
    QPushButton *cmdSendRTC = nullptr;
    QPushButton *cmdReceiveRTC = nullptr;

    QTableWidget *FlexReaders = nullptr;
    QGroupBox *frReaders = nullptr;
    QCheckBox *chkReaderActive = nullptr;
    QLineEdit *txtReaderName = nullptr;
    std::array<QRadioButton *, 2> opsReaderDoorType{};
    QLineEdit *txtRelayTime = nullptr;
    std::array<QRadioButton *, 3> opsAccessMode{};
    std::array<QRadioButton *, 5> opsReaderModel{};
    std::array<QRadioButton *, 3> opsRelayOption{};
    std::array<QRadioButton *, 5> opsRelayNo{};
    std::array<QRadioButton *, 2> opsReaderButtonLoop{};
    QComboBox *cmbLocalGroup = nullptr;
    QLabel *lblGlobalZone = nullptr;
    QGroupBox *frGlobalZone = nullptr;
    std::array<QLineEdit *, 2> txtGroupNo{};
    std::array<QLineEdit *, 2> txtGroupAdi{};
    std::array<QPushButton *, 2> cmdFindPG{};
    QPushButton *cmdGlobalZones = nullptr;
    QGroupBox *frUHF1 = nullptr;
    QLabel *lblOutputPower = nullptr; // "Çıkış Gücü:"
    QLineEdit *txtUHFPower = nullptr;
    QLabel *lblPowerRange = nullptr; // lblPanelSettings(46), "15-31 dBm"
    QPushButton *cmdGetUHFPower = nullptr;
    QPushButton *cmdSetUHFPower = nullptr;
    QGroupBox *frUHF2 = nullptr;
    QCheckBox *chkBuzzer = nullptr;
    QCheckBox *chkLed = nullptr;
    QPushButton *cmdGetBuzzerLed = nullptr;
    QPushButton *cmdSetBuzzerLed = nullptr;
    QGroupBox *frRS485Port = nullptr;
    std::array<QRadioButton *, 2> opsSingleUart{};
    std::array<QLabel *, 2> picSingleUart{};

    QTimer *TClock = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGeneralPage(QWidget *pageFrame);
    void fitGeneralPage();
    void buildDoorPage(QWidget *page);
    QButtonGroup *group(OptionGroup which) const;
    void syncOptions();
    void applyEffects(const OptionState::Effects &effects);
    QString translate(const QString &text) const;
    int shownLocalGroup() const;
    PanelRecord &record();

    QScrollArea *m_generalScroll = nullptr;
    WindowServices m_s;
    int m_slot = 1;
    std::unique_ptr<SettingsActions> m_actions;
    OptionControls m_opts;
    panels::GlobalZoneNames m_zones;
    QList<QPair<OptionGroup, QButtonGroup *>> m_groups;
    QButtonGroup *m_workingMode = nullptr;
    QButtonGroup *m_buttonLoop = nullptr;
    QButtonGroup *m_minSec = nullptr;
    QButtonGroup *m_blockType = nullptr;
    QButtonGroup *m_statusUpdate = nullptr;
    QButtonGroup *m_statusTime = nullptr;
    QButtonGroup *m_statusType = nullptr;
    bool m_firstActivation = true;
    int m_syncing = 0;
};

} // namespace vt::panelsettings
