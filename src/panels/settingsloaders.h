#pragma once

// What the panel settings editor shows for one slot, and the slot as the
// editor will keep it. The loaders are pure: they read a record and hand
// back the state of the editor's controls (named after them) together with
// the record corrected where a stored value is out of range. The window sets
// its controls from the state and stores the record into the slot; the
// corrections reach PanelSettings when the editor saves.
//
// An option group holds the index of the option to select; kKeep means a
// stored value that selects no option, so the group keeps its choice.

#include "panels/panelrecord.h"
#include "panels/panelstation.h"

#include <QMap>
#include "database/database.h"
#include <QString>
#include <array>
#include <optional>

namespace vt::panels {

inline constexpr int kKeep = -2;

// Global zone names by [Global Bolge No].
using GlobalZoneNames = QMap<int, QString>;
GlobalZoneNames loadGlobalZoneNames(const db::Database &db);
// The name of zone number `zone`; empty when there is no such zone.
QString globalZoneName(const GlobalZoneNames &zones, int zone);

struct DoorControls
{
    int highlightedReaderRow = 1;   // FlexReaders row painted as selected (door n)
    bool chkReaderActive = false;
    int opsReaderDoorType = 0;      // 0 "Giriş", 1 "Çıkış"
    QString txtReaderName;          // all 16 characters
    QString txtRelayTime;
    int opsAccessMode = 0;
    int opsReaderModel = 0;
    int opsRelayOption = kKeep;
    std::array<bool, 3> opsRelayOptionEnabled{true, true, false};
    int opsRelayNo = kKeep;
    int opsReaderButtonLoop = 0;
    // ListIndex of cmbLocalGroup: 0 or 1, -1 for no item; nullopt keeps the
    // current choice.
    std::optional<int> cmbLocalGroup;
    QString lblGlobalZone;
};

struct PanelControls
{
    QString txtOldID;
    QString txtPanelMAC;
    QString txtPanelName;           // all 16 characters
    int opsPanelWorkingMode = 0;
    int opsPanelModel = 0;
    bool uhfControlsEnabled = false; // txtUHFPower, chkBuzzer, chkLed and their buttons
    QString txtSameTag;
    int opsSameTagBlockType = 0;
    int opsSameTagBlockMinSec = 0;
    std::array<QString, 4> txtLocalGateway;
    std::array<QString, 4> txtLocalIPAddress;
    std::array<QString, 4> txtLocalSubnetMask;
    std::array<QString, 4> txtRemoteIPAddress;
    QString txtLocalTCPPort;
    bool chkGlobalAccessCountControl = false;
    bool chkGlobalMaxInCountControl = false;
    bool chkGlobalCapacityControl = false;
    std::array<QString, 2> txtLocalCapacityValue;
    std::array<bool, 2> chkLocalCapacityActive{};
    std::array<bool, 2> chkLocalCapacityClear{};
    int opsStatusDataUpdate = 0;
    int opsStatusDataUpdateType = 0;
    int opsStatusDataUpdateTime = 0;
    bool chkButtonActive = false;
    int opsButtonLoop = 0;
    QString txtLoopTriggerTime;
    bool chkLocalAPB = false;
    bool chkLocalAPB2 = false;
    std::array<QString, 4> txtRelayTime; // txtRelay1Time .. txtRelay4Time
    int opsSingleUart = 1;
    bool chkGlobalAPB = false;
    bool chkSubZoneActive = false;
    bool chkFire = false;
    bool chkFireBroadcast = false;
    std::array<QString, 2> txtGroupNo;
    std::array<QString, 2> txtGroupAdi;
};

struct ReaderListRow
{
    QString id;       // column 0: "1".."4"
    QString active;   // column 1, centred: "Evet" / "Hayır", translated
    bool bold = false;
};

struct ReaderList
{
    QString idHeader;     // "ID", untranslated
    QString activeHeader; // "Aktif", translated
    std::array<ReaderListRow, 4> rows;
};

struct DoorLoad
{
    DoorControls controls;
    PanelRecord record; // the slot with the door's corrections
};

struct PanelLoad
{
    PanelControls controls;
    DoorControls door;  // the current door, as SelectPanelNEW ends with it
    PanelRecord record; // the slot with the panel's and the door's corrections
};

// The panel-wide controls of a slot, then SelectReaderNEW(currentDoor).
// The highlight of the slot on the panel lists is PanelSelection's
// SelectPanel, which the window calls first.
// shownLocalGroup: the ListIndex cmbLocalGroup shows now (0 after the
// editor's load).
PanelLoad SelectPanelNEW(const PanelRecord &slot, int currentDoor, const GlobalZoneNames &zones,
                         int shownLocalGroup = 0);

// The door list of a slot.
ReaderList RefreshReaderListNEW(const PanelRecord &slot, const TranslateFn &translate);

// The controls of door TRIndex (0..3) of a slot.
DoorLoad SelectReaderNEW(const PanelRecord &slot, int TRIndex, const GlobalZoneNames &zones,
                         int shownLocalGroup = 0);

// Copies the address, name, panel-wide options and door basics of `from`
// into `to`; to's panel number, serial, gateways, zones and the remaining
// door fields stay.
void ReplaceReaderSettings(PanelRecord &to, const PanelRecord &from);

} // namespace vt::panels
