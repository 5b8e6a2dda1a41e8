/*
 * Turns one stored panel slot into the state of the panel settings editor's controls, together
 * with a copy of the slot in which out-of-range values are repaired. SelectPanelNEW fills the
 * panel-wide controls and repairs panel values in its copy, then hands that copy to
 * SelectReaderNEW for the current door, so the record it returns carries both sets of repairs.
 * RefreshReaderListNEW builds the four-row door list. loadGlobalZoneNames reads the names that the
 * zone labels look up. ReplaceReaderSettings copies a chosen subset of one record into another.
 */
#include "panels/settingsloaders.h"

#include "panels/paneltable.h"
#include "protocol/fieldformat.h"

#include <QSqlQuery>

namespace vt::panels {

namespace {

constexpr int kName = PanelRecord::kNameWidth;

// Text of one address byte: values above 255 show as "0" and others as their decimal text cut to
// three characters, so 192 gives "192" and 300 gives "0".
QString octetText(int octet)
{
    return octet > 255 ? QStringLiteral("0") : QString::number(octet).left(3);
}

// Only the stored value 1 ticks a box; 0, 2 or -1 all leave it clear.
bool ticked(int v) { return v == 1; }

} // namespace

GlobalZoneNames loadGlobalZoneNames(const db::Database &db)
{
    GlobalZoneNames names;
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // If the query fails, the empty map is returned, so every zone label lookup yields an empty
    // name.
    if (!q.exec(QStringLiteral("SELECT [Global Bolge No], [Global Bolge Adi] FROM GlobalZones "
                               "ORDER BY [Global Bolge No]")))
        return names;
    while (q.next()) {
        bool ok = false;
        const int no = q.value(0).toInt(&ok);
        // A row whose number is not an integer is skipped, and for a repeated number the first row
        // read keeps its name.
        if (ok && !names.contains(no))
            names.insert(no, q.value(1).toString());
    }
    return names;
}

QString globalZoneName(const GlobalZoneNames &zones, int zone)
{
    // QMap::value gives an empty QString for a number that has no entry, such as zone 0.
    return zones.value(zone);
}

PanelLoad SelectPanelNEW(const PanelRecord &slot, int currentDoor, const GlobalZoneNames &zones,
                         int shownLocalGroup)
{
    PanelLoad out;
    PanelRecord &p = out.record;
    p = slot;
    PanelControls &c = out.controls;

    c.txtOldID = QString::number(p.panelId);
    c.txtPanelMAC = fmt::HexByte(p.serialHigh) + fmt::HexByte(p.serialLow);

    // A working mode other than 0 or 1 is rewritten to 0 in the record, not only in the control,
    // so the repair is stored with the slot.
    if (p.kontrolModu != 0 && p.kontrolModu != 1)
        p.kontrolModu = 0;
    c.opsPanelWorkingMode = p.kontrolModu;

    // Only models 0 and 2 are kept. Model 2 also enables the UHF-only controls, and any other
    // value becomes model 0 with those controls disabled.
    if (p.panelModel != 0 && p.panelModel != 2)
        p.panelModel = 0;
    c.opsPanelModel = p.panelModel;
    c.uhfControlsEnabled = p.panelModel == 2;

    c.txtPanelName = fixedText(p.panelAdi, kName);
    c.txtSameTag = QString::number(p.panelSameTagBlock);
    // These option groups map 0 to the first option and every non-zero value to the second, and
    // they leave the record as it is.
    c.opsSameTagBlockType = p.panelSameTagBlockType == 0 ? 0 : 1;
    c.opsSameTagBlockMinSec = p.panelSameTagBlockMinSec == 0 ? 0 : 1;

    for (int k = 0; k < 4; ++k) {
        c.txtLocalGateway[k] = octetText(p.panelGw[k]);
        c.txtLocalIPAddress[k] = octetText(p.panelIp[k]);
        c.txtLocalSubnetMask[k] = octetText(p.panelSubnet[k]);
        c.txtRemoteIPAddress[k] = octetText(p.panelRemoteIp[k]);
    }
    c.txtLocalTCPPort = QString::number(p.panelTcpPort);

    c.chkGlobalAccessCountControl = ticked(p.globalAccessCountControl);
    c.chkGlobalMaxInCountControl = ticked(p.globalMaxInCountControl);
    c.chkGlobalCapacityControl = ticked(p.globalCapacityControl);
    for (int z = 0; z < 2; ++z) {
        c.txtLocalCapacityValue[z] = QString::number(p.panelLocalCapacityValue[z]);
        c.chkLocalCapacityActive[z] = ticked(p.panelLocalCapacity[z]);
        c.chkLocalCapacityClear[z] = ticked(p.panelLocalCapacityClear[z]);
    }

    // Status and loop-trigger values are clamped for display only, and the record keeps them,
    // unlike the relay times and zones below; a loop trigger time of 12 shows "1" while 12 stays
    // stored.
    c.opsStatusDataUpdate = p.statusDataUpdate >= 0 && p.statusDataUpdate <= 3 ? p.statusDataUpdate : 0;
    c.opsStatusDataUpdateType = p.statusDataUpdateType == 0 ? 0 : 1;
    c.opsStatusDataUpdateTime = p.statusDataUpdateTime == 0 ? 0 : 1;
    c.chkButtonActive = ticked(p.butonAktif);
    c.opsButtonLoop = p.buttonLoop == 0 ? 0 : 1;
    c.txtLoopTriggerTime = p.loopTriggerTime >= 1 && p.loopTriggerTime <= 9
                               ? QString::number(p.loopTriggerTime)
                               : QStringLiteral("1");
    c.chkLocalAPB = ticked(p.lokalApb);
    c.chkLocalAPB2 = ticked(p.lokalApb2);

    // Each master relay time outside 1..30 is stored back as 1, so 45 becomes 1 both in the box
    // and in the record.
    for (int k = 0; k < 4; ++k) {
        if (p.panelMRole[k] < 1 || p.panelMRole[k] > 30)
            p.panelMRole[k] = 1;
        c.txtRelayTime[k] = QString::number(p.panelMRole[k]);
    }

    // The option index is inverted: a stored 1 selects option 0, and 0 or any other value selects
    // option 1.
    c.opsSingleUart = p.singleUart == 1 ? 0 : 1;
    c.chkGlobalAPB = ticked(p.globalApb);
    c.chkSubZoneActive = ticked(p.geciciGrupAktif);
    c.chkFire = ticked(p.yanginAktif);
    c.chkFireBroadcast = ticked(p.yanginYayinAktif);

    // Zone numbers are forced into 1..64 before their names are looked up, so the door's zone
    // label computed later also sees the repaired number.
    for (int z = 0; z < 2; ++z) {
        if (p.panelGlobalBolge[z] < 1 || p.panelGlobalBolge[z] > 64)
            p.panelGlobalBolge[z] = 1;
        c.txtGroupNo[z] = QString::number(p.panelGlobalBolge[z]);
        c.txtGroupAdi[z] = globalZoneName(zones, p.panelGlobalBolge[z]);
    }

    // The door load starts from p, which already holds the panel repairs, so taking its record
    // back keeps both sets.
    DoorLoad door = SelectReaderNEW(p, currentDoor, zones, shownLocalGroup);
    out.door = door.controls;
    p = door.record;
    return out;
}

ReaderList RefreshReaderListNEW(const PanelRecord &slot, const TranslateFn &translate)
{
    // With no translate function, the keys are used untranslated.
    auto tr = [&translate](const QString &key) { return translate ? translate(key) : key; };
    ReaderList list;
    list.idHeader = QStringLiteral("ID");
    list.activeHeader = tr(QStringLiteral("Aktif"));
    for (int d = 0; d < 4; ++d) {
        ReaderListRow &row = list.rows[std::size_t(d)];
        row.id = QString::number(d + 1);
        // Only an active flag of exactly 1 makes a row bold and shows the first text; any other
        // value shows the second.
        row.bold = slot.kapiAktif[d] == 1;
        row.active = row.bold ? tr(QStringLiteral("Evet")) : tr(QStringLiteral("Hayır"));
    }
    return list;
}

DoorLoad SelectReaderNEW(const PanelRecord &slot, int TRIndex, const GlobalZoneNames &zones,
                         int shownLocalGroup)
{
    DoorLoad out;
    out.record = slot;
    // An index outside 0..3 returns the slot unchanged with default controls.
    if (TRIndex < 0 || TRIndex > 3)
        return out; // no such door: nothing to show, nothing corrected
    PanelRecord &p = out.record;
    DoorControls &c = out.controls;
    const int d = TRIndex;
    const int n = d + 1;

    c.highlightedReaderRow = n;

    // The active flag and the door type are repaired in the record: active becomes 0 unless it is
    // 0 or 1, type becomes 1 unless it is 1 or 2, and type 2 selects option 1.
    if (p.kapiAktif[d] != 0 && p.kapiAktif[d] != 1)
        p.kapiAktif[d] = 0;
    c.chkReaderActive = p.kapiAktif[d] == 1;

    if (p.kapiKapiTipi[d] != 1 && p.kapiKapiTipi[d] != 2)
        p.kapiKapiTipi[d] = 1;
    c.opsReaderDoorType = p.kapiKapiTipi[d] == 2 ? 1 : 0;

    c.txtReaderName = fixedText(p.kapiAdi[d], kName);
    c.txtRelayTime = QString::number(p.kapiRole[d]);
    // The door working mode is stored as 1 on every load, whatever value was there before.
    p.kapiCalismaModu[d] = 1;

    if (p.kapiGecisModu[d] < 0 || p.kapiGecisModu[d] > 2)
        p.kapiGecisModu[d] = 0;
    c.opsAccessMode = p.kapiGecisModu[d];

    if (p.kapiModeli[d] < 0 || p.kapiModeli[d] > 4)
        p.kapiModeli[d] = 0;
    c.opsReaderModel = p.kapiModeli[d];

    // The UHF readers work through the panel's master relays only.
    if (p.kapiModeli[d] == 3 || p.kapiModeli[d] == 4) {
        p.kapiRoleSecimi[d] = 2;
        c.opsRelayOption = 2;
        c.opsRelayOptionEnabled = {false, false, true};
    } else {
        // For the other models, a relay choice of 2 or more is reset to 0; a negative choice stays
        // stored and selects no option (kKeep).
        if (p.kapiRoleSecimi[d] >= 2)
            p.kapiRoleSecimi[d] = 0;
        c.opsRelayOption = p.kapiRoleSecimi[d] >= 0 ? p.kapiRoleSecimi[d] : kKeep;
        c.opsRelayOptionEnabled = {true, true, false};
    }

    const int roleNo = p.kapiRoleNo[d];
    // For the relay number, a negative value keeps the group's choice and a value above 4 falls
    // back to the door's own number, so door index 2 with relay 7 selects 3.
    c.opsRelayNo = roleNo < 0 ? kKeep : roleNo > 4 ? n : roleNo;

    c.opsReaderButtonLoop = p.kapiButtonLoop[d] > 0 ? 1 : 0;

    const int local = p.kapiLokalBolge[d];
    int chosen = shownLocalGroup;
    // A stored local group of 0, 1 or 2 selects combo index -1, 0 or 1. Any other value leaves the
    // combo as it is and uses shownLocalGroup instead.
    if (local >= 0 && local <= 2) {
        chosen = local - 1;
        c.cmbLocalGroup = chosen;
    }
    // The label names the panel zone for the chosen index, so local group 2 picks
    // panelGlobalBolge[1]; an index of -1 or one outside 0..1 gives an empty label.
    c.lblGlobalZone = chosen == 0 || chosen == 1 ? globalZoneName(zones, p.panelGlobalBolge[std::size_t(chosen)])
                                                 : QString();
    return out;
}

void ReplaceReaderSettings(PanelRecord &to, const PanelRecord &from)
{
    to.ipText = fixedText(from.ipText, PanelRecord::kIpTextWidth);
    to.connectPort = from.connectPort;
    to.panelModel = from.panelModel;
    to.kontrolModu = from.kontrolModu;
    to.panelAdi = fixedText(from.panelAdi, kName);
    to.panelSameTagBlock = from.panelSameTagBlock;
    to.panelSameTagBlockType = from.panelSameTagBlockType;
    to.panelSameTagBlockMinSec = from.panelSameTagBlockMinSec;
    to.globalAccessCountControl = from.globalAccessCountControl;
    to.globalMaxInCountControl = from.globalMaxInCountControl;
    to.globalCapacityControl = from.globalCapacityControl;
    to.panelLocalCapacity = from.panelLocalCapacity;
    to.panelLocalCapacityValue = from.panelLocalCapacityValue;
    to.panelLocalCapacityClear = from.panelLocalCapacityClear;
    to.panelIp = from.panelIp;
    to.panelSubnet = from.panelSubnet;
    to.panelTcpPort = from.panelTcpPort;
    // For each door, only the active flag, name, type, relay time, working mode, access mode and
    // model are copied; relay choice, relay number, button loop and local group stay as they are
    // in to.
    for (int d = 0; d < 4; ++d) {
        to.kapiAktif[d] = from.kapiAktif[d];
        to.kapiAdi[d] = fixedText(from.kapiAdi[d], kName);
        to.kapiKapiTipi[d] = from.kapiKapiTipi[d];
        to.kapiRole[d] = from.kapiRole[d];
        to.kapiCalismaModu[d] = from.kapiCalismaModu[d];
        to.kapiGecisModu[d] = from.kapiGecisModu[d];
        to.kapiModeli[d] = from.kapiModeli[d];
    }
}

} // namespace vt::panels
