/*
 * Checks the loaders that turn a stored PanelRecord into the values shown by the panel settings
 * controls. SelectPanelNEW covers panel-wide values, SelectReaderNEW one door, and
 * RefreshReaderListNEW the reader list. ReplaceReaderSettings copies settings between slots, and
 * loadGlobalZoneNames reads zone names from the database. The loaders return the control values
 * together with a corrected copy of the record. Per field, the cases check whether an out-of-range
 * value is only shown differently, also rewritten in the returned copy, or kept as is, and that
 * the slot passed in stays unchanged.
 */
#include "panels/panelloader.h"
#include "panels/settingsloaders.h"
#include "test_panelfixture.h"

using namespace vt;
using namespace vt::panels;

namespace {

// A slot as the loader gives it to a panel without a row.
PanelRecord defaultSlot()
{
    // Every case starts from the same defaulted record and changes only the fields it tests.
    PanelRecord p;
    applySlotDefaults(p);
    return p;
}

// Zone names keyed by zone number, with gaps: zone 3 has no entry, so it shows an empty name.
const GlobalZoneNames kZones{{1, "Bina"}, {2, "Otopark"}, {5, "Depo"}};

} // namespace

TEST(PanelSettingsLoaders, PanelWideValuesAndTheirCorrections)
{
    struct Case {
        const char *what;
        std::function<void(PanelRecord &)> set;
        std::function<void(const PanelControls &, const PanelRecord &)> check;
    };
    // Each case's set changes the slot and check receives both the controls and the corrected
    // record, so display and storage are checked separately.
    const Case cases[] = {
        {"Kontrol Modu 7 shows Stand-Alone and becomes 0",
         [](PanelRecord &p) { p.kontrolModu = 7; },
         [](const PanelControls &c, const PanelRecord &p) { EXPECT_EQ(c.opsPanelWorkingMode, 0); EXPECT_EQ(p.kontrolModu, 0); }},
        {"Panel Model 1 shows VT-480 without UHF and becomes 0",
         [](PanelRecord &p) { p.panelModel = 1; },
         [](const PanelControls &c, const PanelRecord &p) {
             // Only in-range models pass through: model 1 shows index 0, disables UHF and is
             // stored as 0, while model 2 below keeps index 2 and enables UHF.
             EXPECT_EQ(c.opsPanelModel, 0); EXPECT_FALSE(c.uhfControlsEnabled); EXPECT_EQ(p.panelModel, 0); }},
        {"Panel Model 2 enables the UHF controls",
         [](PanelRecord &p) { p.panelModel = 2; },
         [](const PanelControls &c, const PanelRecord &p) {
             EXPECT_EQ(c.opsPanelModel, 2); EXPECT_TRUE(c.uhfControlsEnabled); EXPECT_EQ(p.panelModel, 2); }},
        {"an octet above 255 shows 0 and is kept",
         [](PanelRecord &p) { p.panelIp = {10, 1, 300, 7}; },
         [](const PanelControls &c, const PanelRecord &p) {
             // The octet 300 is only shown as 0; the returned record still holds 300.
             EXPECT_EQ(c.txtLocalIPAddress, (std::array<QString, 4>{"10", "1", "0", "7"})); EXPECT_EQ(p.panelIp[2], 300); }},
        {"Loop Trigger Time 0 shows 1 and is kept",
         [](PanelRecord &p) { p.loopTriggerTime = 0; },
         [](const PanelControls &c, const PanelRecord &p) { EXPECT_EQ(c.txtLoopTriggerTime, "1"); EXPECT_EQ(p.loopTriggerTime, 0); }},
        {"master relay 2 of 45 shows 1 and becomes 1",
         [](PanelRecord &p) { p.panelMRole = {5, 45, 30, 0}; },
         [](const PanelControls &c, const PanelRecord &p) {
             // In {5, 45, 30, 0} both 45 and 0 become 1, shown and stored alike, while 5 and 30
             // are kept.
             EXPECT_EQ(c.txtRelayTime, (std::array<QString, 4>{"5", "1", "30", "1"}));
             EXPECT_EQ(p.panelMRole, (std::array<int, 4>{5, 1, 30, 1})); }},
        {"global zone 70 shows 1 with zone 1's name and becomes 1",
         [](PanelRecord &p) { p.panelGlobalBolge = {5, 70}; },
         [](const PanelControls &c, const PanelRecord &p) {
             // Zone 5 names "Depo". Zone 70 falls back to 1 and takes zone 1's name "Bina".
             EXPECT_EQ(c.txtGroupNo, (std::array<QString, 2>{"5", "1"}));
             EXPECT_EQ(c.txtGroupAdi, (std::array<QString, 2>{"Depo", "Bina"}));
             EXPECT_EQ(p.panelGlobalBolge[1], 1); }},
        {"a zone number with no zone shows no name",
         [](PanelRecord &p) { p.panelGlobalBolge = {3, 2}; },
         [](const PanelControls &c, const PanelRecord &) {
             // Zone 3 has no entry in kZones, so its name is empty, while zone 2 still names
             // "Otopark".
             EXPECT_EQ(c.txtGroupAdi, (std::array<QString, 2>{"", "Otopark"})); }},
        {"Status Data Update 5 selects İptal and is kept",
         [](PanelRecord &p) { p.statusDataUpdate = 5; },
         [](const PanelControls &c, const PanelRecord &p) { EXPECT_EQ(c.opsStatusDataUpdate, 0); EXPECT_EQ(p.statusDataUpdate, 5); }},
        {"SingleUart: only 1 is the single port",
         [](PanelRecord &p) { p.singleUart = 2; },
         [](const PanelControls &c, const PanelRecord &) { EXPECT_EQ(c.opsSingleUart, 1); }},
        {"SingleUart 1",
         [](PanelRecord &p) { p.singleUart = 1; },
         [](const PanelControls &c, const PanelRecord &) { EXPECT_EQ(c.opsSingleUart, 0); }},
        {"identity, name and flags",
         [](PanelRecord &p) {
             // The MAC text is serialHigh then serialLow in hex, 0x1A and 0x2B giving "1A2B".
             p.panelId = 12; p.serialHigh = 0x1A; p.serialLow = 0x2B; p.panelAdi = "Kapı A";
             p.panelSameTagBlockType = 3; p.globalCapacityControl = 1; p.panelLocalCapacity = {0, 1};
             p.yanginYayinAktif = 1; p.butonAktif = 2; p.panelTcpPort = 40000; },
         [](const PanelControls &c, const PanelRecord &) {
             EXPECT_EQ(c.txtOldID, "12"); EXPECT_EQ(c.txtPanelMAC, "1A2B");
             // "Kapı A" is six characters, so ten spaces pad the name to 16. Block type 3 maps to
             // option index 1.
             EXPECT_EQ(c.txtPanelName, "Kapı A          "); EXPECT_EQ(c.opsSameTagBlockType, 1);
             EXPECT_TRUE(c.chkGlobalCapacityControl); EXPECT_EQ(c.chkLocalCapacityActive, (std::array<bool, 2>{false, true}));
             // The fire broadcast value 1 shows checked, but the button value 2 shows unchecked.
             EXPECT_TRUE(c.chkFireBroadcast); EXPECT_FALSE(c.chkButtonActive); EXPECT_EQ(c.txtLocalTCPPort, "40000"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PanelRecord slot = defaultSlot();
        c.set(slot);
        // The snapshot proves corrections appear only in load.record and never in the slot the
        // loader read.
        const PanelRecord before = slot;
        // Door index 0 is passed as the current door.
        const PanelLoad load = SelectPanelNEW(slot, 0, kZones);
        c.check(load.controls, load.record);
        EXPECT_EQ(slot, before); // the loader itself changes nothing
    }
}

TEST(PanelSettingsLoaders, DoorValuesAndTheirCorrections)
{
    struct Case {
        const char *what;
        int door;
        std::function<void(PanelRecord &)> set;
        std::function<void(const DoorControls &, const PanelRecord &)> check;
    };
    // Door cases carry their own door index (0 to 3), and each sets fields only at that index.
    const Case cases[] = {
        {"Kapi Tipi 0 shows Giriş and becomes 1", 0,
         [](PanelRecord &p) { p.kapiKapiTipi[0] = 0; },
         [](const DoorControls &c, const PanelRecord &p) { EXPECT_EQ(c.opsReaderDoorType, 0); EXPECT_EQ(p.kapiKapiTipi[0], 1); }},
        {"Kapi Tipi 2 shows Çıkış", 1,
         [](PanelRecord &p) { p.kapiKapiTipi[1] = 2; },
         [](const DoorControls &c, const PanelRecord &p) { EXPECT_EQ(c.opsReaderDoorType, 1); EXPECT_EQ(p.kapiKapiTipi[1], 2); }},
        {"a UHF reader forces the master relay only", 0,
         [](PanelRecord &p) { p.kapiModeli[0] = 3; p.kapiRoleSecimi[0] = 0; },
         [](const DoorControls &c, const PanelRecord &p) {
             // Reader model 3 forces relay option 2, both shown and stored, and enables only the
             // third option.
             EXPECT_EQ(c.opsRelayOption, 2); EXPECT_EQ(p.kapiRoleSecimi[0], 2);
             EXPECT_EQ(c.opsRelayOptionEnabled, (std::array<bool, 3>{false, false, true})); }},
        {"another reader may not use master relay only", 2,
         [](PanelRecord &p) { p.kapiModeli[2] = 1; p.kapiRoleSecimi[2] = 2; },
         [](const DoorControls &c, const PanelRecord &p) {
             // Any other model stored with option 2 falls back to option 0, and only the first two
             // options stay enabled.
             EXPECT_EQ(c.opsRelayOption, 0); EXPECT_EQ(p.kapiRoleSecimi[2], 0);
             EXPECT_EQ(c.opsRelayOptionEnabled, (std::array<bool, 3>{true, true, false})); }},
        {"Role No 9 on door 3 selects its own master relay and is kept", 2,
         [](PanelRecord &p) { p.kapiRoleNo[2] = 9; },
         [](const DoorControls &c, const PanelRecord &p) { EXPECT_EQ(c.opsRelayNo, 3); EXPECT_EQ(p.kapiRoleNo[2], 9); }},
        {"negative option values select nothing", 0,
         [](PanelRecord &p) { p.kapiRoleNo[0] = -1; p.kapiRoleSecimi[0] = -1; },
         [](const DoorControls &c, const PanelRecord &) { EXPECT_EQ(c.opsRelayNo, kKeep); EXPECT_EQ(c.opsRelayOption, kKeep); }},
        {"out-of-range active, access mode and model are put right", 3,
         [](PanelRecord &p) { p.kapiAktif[3] = 2; p.kapiGecisModu[3] = 5; p.kapiModeli[3] = 9; },
         [](const DoorControls &c, const PanelRecord &p) {
             // A value out of range for active, access mode or model is reset to 0 in both the
             // controls and the record.
             EXPECT_FALSE(c.chkReaderActive); EXPECT_EQ(p.kapiAktif[3], 0);
             EXPECT_EQ(c.opsAccessMode, 0); EXPECT_EQ(p.kapiGecisModu[3], 0);
             EXPECT_EQ(c.opsReaderModel, 0); EXPECT_EQ(p.kapiModeli[3], 0); }},
        {"showing a door sets its working mode to 1", 1,
         [](PanelRecord &p) { p.kapiCalismaModu[1] = 0; },
         [](const DoorControls &c, const PanelRecord &p) { EXPECT_EQ(p.kapiCalismaModu[1], 1); EXPECT_EQ(c.highlightedReaderRow, 2); }},
        {"local zone 2 names the panel's second global zone", 0,
         [](PanelRecord &p) { p.kapiLokalBolge[0] = 2; p.panelGlobalBolge = {1, 5}; },
         [](const DoorControls &c, const PanelRecord &) { EXPECT_EQ(c.cmbLocalGroup, 1); EXPECT_EQ(c.lblGlobalZone, "Depo"); }},
        {"local zone 0 chooses no item and names no zone", 0,
         [](PanelRecord &p) { p.kapiLokalBolge[0] = 0; },
         [](const DoorControls &c, const PanelRecord &) { EXPECT_EQ(c.cmbLocalGroup, -1); EXPECT_EQ(c.lblGlobalZone, ""); }},
        {"local zone 3 keeps the shown choice", 0,
         [](PanelRecord &p) { p.kapiLokalBolge[0] = 3; p.panelGlobalBolge = {2, 5}; },
         [](const DoorControls &c, const PanelRecord &) { EXPECT_FALSE(c.cmbLocalGroup.has_value()); EXPECT_EQ(c.lblGlobalZone, "Otopark"); }},
        {"name all 16, button loop", 0,
         [](PanelRecord &p) { p.kapiAdi[0] = "Giriş"; p.kapiButtonLoop[0] = 4; p.kapiRole[0] = 7; },
         [](const DoorControls &c, const PanelRecord &) {
             // The door name is padded to 16 characters. Button loop 4 shows option index 1, and
             // kapiRole 7 fills the relay time text.
             EXPECT_EQ(c.txtReaderName, "Giriş           "); EXPECT_EQ(c.opsReaderButtonLoop, 1); EXPECT_EQ(c.txtRelayTime, "7"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PanelRecord slot = defaultSlot();
        c.set(slot);
        // SelectReaderNEW gets the case's door index; load.record is the corrected copy and the
        // slot itself is not reused.
        const DoorLoad load = SelectReaderNEW(slot, c.door, kZones);
        c.check(load.controls, load.record);
    }
}

TEST(PanelSettingsLoaders, SelectPanelEndsWithTheCurrentDoor)
{
    PanelRecord slot = defaultSlot();
    slot.kontrolModu = 4;
    slot.kapiModeli[1] = 4;
    // With current door 1, the panel load also carries that door's controls. Door index 1
    // highlights reader row 2, as in the door cases.
    const PanelLoad load = SelectPanelNEW(slot, 1, kZones);
    EXPECT_EQ(load.door.highlightedReaderRow, 2);
    EXPECT_EQ(load.door.opsRelayOption, 2);
    // Both the panel's and the door's corrections are in the record.
    EXPECT_EQ(load.record.kontrolModu, 0);
    // The model 4 set on door 1 forces relay option 2 in the same returned record that carries the
    // panel's kontrolModu correction from 4 to 0.
    EXPECT_EQ(load.record.kapiRoleSecimi[1], 2);
}

TEST(PanelSettingsLoaders, ReaderList)
{
    PanelRecord slot = defaultSlot();
    slot.kapiAktif = {1, 0, 2, 1};
    // The translator wraps text in angle brackets, showing which strings pass through it: the ID
    // header does not.
    const ReaderList list = RefreshReaderListNEW(slot, [](const QString &t) { return "<" + t + ">"; });
    EXPECT_EQ(list.idHeader, "ID");
    EXPECT_EQ(list.activeHeader, "<Aktif>");
    const char *want[] = {"<Evet>", "<Hayır>", "<Hayır>", "<Evet>"};
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(list.rows[d].id, QString::number(d + 1));
        EXPECT_EQ(list.rows[d].active, QString::fromUtf8(want[d]));
        // With kapiAktif {1, 0, 2, 1}, only value 1 shows as active and bold; value 2 counts as
        // not active.
        EXPECT_EQ(list.rows[d].bold, d == 0 || d == 3);
    }
}

TEST(PanelSettingsLoaders, ReplaceReaderSettingsCopiesAddressNameAndDoors)
{
    PanelRecord from = defaultSlot(), to = defaultSlot();
    from.ipText = "10.0.0.2";
    from.panelAdi = "Kaynak";
    from.kapiAdi[3] = "Arka";
    from.panelGw = {10, 0, 0, 1};
    from.kapiRoleNo[0] = 4;
    to.panelId = 5;
    to.serialLow = 9;
    to.panelGw = {192, 168, 0, 1};
    to.panelGlobalBolge = {7, 8};
    // ReplaceReaderSettings copies the address, the panel name and the door names. The target
    // keeps its own id, serial, gateway and global zones, and the source's relay number 4 does not
    // reach door 1.
    ReplaceReaderSettings(to, from);
    // The copied text fields are padded, so they are compared after trimming.
    EXPECT_EQ(to.ipText.trimmed(), "10.0.0.2");
    EXPECT_EQ(to.panelAdi.trimmed(), "Kaynak");
    EXPECT_EQ(to.kapiAdi[3].trimmed(), "Arka");
    EXPECT_EQ(to.panelId, 5);
    EXPECT_EQ(to.serialLow, 9);
    EXPECT_EQ(to.panelGw, (std::array<int, 4>{192, 168, 0, 1}));
    EXPECT_EQ(to.panelGlobalBolge, (std::array<int, 2>{7, 8}));
    EXPECT_EQ(to.kapiRoleNo[0], 0);
}

// Provides the database and the exec helper used below.
class GlobalZoneLookup : public vt::test::PanelDbFixture
{
};

TEST_F(GlobalZoneLookup, NamesAreFoundByZoneNumberNotByRowPosition)
{
    // Zones 1 and 2 are missing: by row position zone 3 would be the third
    // row, which does not exist, and zone 1 the row of zone 3.
    exec("INSERT INTO GlobalZones VALUES (3, 'Üçüncü'), (7, 'Yedinci'), (9, 'Dokuzuncu')");
    // Names are keyed by zone number as read from the rows, so gaps in the numbering do not shift
    // them.
    const GlobalZoneNames zones = loadGlobalZoneNames(database);
    PanelRecord slot = defaultSlot();
    slot.panelGlobalBolge = {7, 1};
    const PanelLoad load = SelectPanelNEW(slot, 0, zones);
    // Zone 7 finds "Yedinci". Zone 1 has no row, so its name is empty, rather than the name of
    // whichever row comes first.
    EXPECT_EQ(load.controls.txtGroupAdi, (std::array<QString, 2>{"Yedinci", ""}));
}
