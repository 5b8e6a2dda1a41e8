// The save of a slot: the form into the slot and the slot into its
// PanelSettings row, on a real database file.

#include "panels/panelloader.h"
#include "panels/panelrebuild.h"
#include "panels/paneltable.h"
#include "panelsettings/settingssave.h"
#include "schemafixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::panelsettings;

namespace {

// Checks how SaveSettingsNEW carries a SaveForm into the current PanelRecord of a PanelTable, and
// from there into that slot's PanelSettings row, which the tests read back by column name with
// plain SQL. The fixture copies the schema into a new file and rebuilds the PanelSettings rows. It
// then loads the table, selects slot 3 and door index 1, and fills the form from SelectPanelNEW,
// so form and slot start equal to what was read. Table-driven cases change the form or the slot,
// save, then check the slot, the form (the save rewrites boxes whose values it repairs) and the
// row. Other tests cover untouched columns, a missing row, a refused write, which stored row a
// save compares with, multi-column settings, a table never read, and inRange.
constexpr int kSlot = 3;

class SaveSettings : public ::testing::Test
{
protected:
    // SetUp only calls prepare, so the table-driven tests can call prepare again at the start of
    // each case and get the same starting state.
    void SetUp() override { prepare(); }

    // A fresh database and a form as the window shows slot 3, door 2.
    void prepare()
    {
        ASSERT_TRUE(dir.isValid());
        // The counter gives each prepare its own file, main-1.db, main-2.db and so on, so a case
        // never sees rows an earlier case saved.
        db = test::copySchemaDatabase(dir.filePath(QStringLiteral("main-%1.db").arg(++m_files)));
        // Table and form are reset before loading, so nothing the previous case set on them
        // survives into the next one.
        table = PanelTable();
        form = SaveForm();
        // The rebuild must create the slot rows, because the save only updates an existing row and
        // reports NoRow otherwise.
        ASSERT_TRUE(panels::rebuildPanelSettings(db, {}).ok);
        ASSERT_TRUE(panels::loadPanelTable(db, table).opened);
        table.setCurrentPanel(kSlot);
        // Door index 1 is door 2, so the form's reader name and relay time belong to the Kapi2
        // columns that the cases check.
        table.setCurrentDoor(1);
        // A form as the window shows the slot.
        const panels::PanelLoad load = panels::SelectPanelNEW(table.current(), 1, {});
        // The slot takes the record SelectPanelNEW returns, so slot and form hold the same read
        // before a case edits either.
        table.current() = load.record;
        form.panel = load.controls;
        form.txtReaderName = load.door.txtReaderName;
        form.txtRelayTime = load.door.txtRelayTime;
        // An old ID of 3 and a four-character serial give the form valid values; the serial cases
        // replace txtPanelMAC with their own.
        form.panel.txtOldID = QStringLiteral("3");
        form.panel.txtPanelMAC = QStringLiteral("1A2B");
    }

    // Reads one column of a slot's row by name; it returns an invalid QVariant when the query
    // fails or no row has that Sira No, which toInt turns into 0 and toString into an empty
    // string.
    QVariant column(const QString &name, int slot = kSlot) const
    {
        QSqlQuery q(db.connection());
        q.prepare(QStringLiteral("SELECT * FROM PanelSettings WHERE [Sira No] = ?"));
        q.addBindValue(slot);
        if (!q.exec() || !q.next())
            return {};
        return q.value(name);
    }

    // Every database file of the fixture lives here and goes when the directory object is
    // destroyed.
    QTemporaryDir dir;
    int m_files = 0;
    db::Database db;
    PanelTable table;
    SaveForm form;
};

} // namespace

TEST_F(SaveSettings, TheFormReachesTheSlotAndTheRow)
{
    // set edits the form or the slot before the save; check receives the form and slot after it,
    // plus a lookup of the saved row by column name.
    struct Case
    {
        const char *what;
        std::function<void(SaveForm &, PanelRecord &)> set;
        std::function<void(const SaveForm &, const PanelRecord &, const std::function<QVariant(const char *)> &)> check;
    };
    const Case cases[] = {
        {"serial 12AB", [](SaveForm &f, PanelRecord &) { f.panel.txtPanelMAC = "12AB"; },
         [](const SaveForm &, const PanelRecord &p, auto col) {
             // 12AB is read as two hex bytes, 0x12 = 18 and 0xAB = 171, and the column holds 18 *
             // 256 + 171 = 4779.
             EXPECT_EQ(p.serialHigh, 18);
             EXPECT_EQ(p.serialLow, 171);
             EXPECT_EQ(col("Seri No").toInt(), 4779);
         }},
        {"serial 1A is padded", [](SaveForm &f, PanelRecord &) { f.panel.txtPanelMAC = "1A"; },
         [](const SaveForm &, const PanelRecord &p, auto col) {
             // 1A is padded on the left to 001A, giving a high byte of 0 and a low byte of 0x1A =
             // 26, so the column holds 26.
             EXPECT_EQ(p.serialHigh, 0);
             EXPECT_EQ(p.serialLow, 26);
             EXPECT_EQ(col("Seri No").toInt(), 26);
         }},
        {"serial FFFF", [](SaveForm &f, PanelRecord &) { f.panel.txtPanelMAC = "FFFF"; },
         [](const SaveForm &, const PanelRecord &, auto col) { EXPECT_EQ(col("Seri No").toInt(), 65535); }},
        {"serial of five characters", [](SaveForm &f, PanelRecord &) { f.panel.txtPanelMAC = "12345"; },
         [](const SaveForm &, const PanelRecord &p, auto col) {
             // Five characters are not taken as a serial: both bytes and the column come out 0.
             EXPECT_EQ(p.serialHigh, 0);
             EXPECT_EQ(p.serialLow, 0);
             EXPECT_EQ(col("Seri No").toInt(), 0);
         }},
        {"master relay 31 is repaired to 1",
         [](SaveForm &f, PanelRecord &) { f.panel.txtRelayTime[1] = "31"; },
         [](const SaveForm &f, const PanelRecord &p, auto col) {
             // 31 is above the master relay's top of 30, so the slot, the form's box index 1 and
             // the Panel M2 Role column all get the default 1.
             EXPECT_EQ(p.panelMRole[1], 1);
             EXPECT_EQ(f.panel.txtRelayTime[1], "1");
             EXPECT_EQ(col("Panel M2 Role").toInt(), 1);
         }},
        {"master relay 30 stays", [](SaveForm &f, PanelRecord &) { f.panel.txtRelayTime[1] = "30"; },
         [](const SaveForm &, const PanelRecord &, auto col) { EXPECT_EQ(col("Panel M2 Role").toInt(), 30); }},
        {"master relay 0 gives 1", [](SaveForm &f, PanelRecord &) { f.panel.txtRelayTime[1] = "0"; },
         [](const SaveForm &, const PanelRecord &, auto col) { EXPECT_EQ(col("Panel M2 Role").toInt(), 1); }},
        {"master relay 0.5 rounds to 0 and takes the default",
         [](SaveForm &f, PanelRecord &) { f.panel.txtRelayTime[2] = "0.5"; },
         [](const SaveForm &f, const PanelRecord &, auto col) {
             // 0.5 rounds to 0, which is below 1, so Panel M3 Role gets the default 1 and the box
             // at index 2 is rewritten to show it.
             EXPECT_EQ(col("Panel M3 Role").toInt(), 1);
             EXPECT_EQ(f.panel.txtRelayTime[2], "1");
         }},
        {"door relay 0.5 takes the default",
         [](SaveForm &f, PanelRecord &) { f.txtRelayTime = "0.5"; },
         [](const SaveForm &f, const PanelRecord &p, auto col) {
             // The form's single txtRelayTime belongs to the current door, index 1, so the
             // repaired value lands in kapiRole[1] and Kapi2 Role.
             EXPECT_EQ(p.kapiRole[1], 1);
             EXPECT_EQ(col("Kapi2 Role").toInt(), 1);
             EXPECT_EQ(f.txtRelayTime, "1");
         }},
        {"door relay 2.5 rounds to even", [](SaveForm &f, PanelRecord &) { f.txtRelayTime = "2.5"; },
         [](const SaveForm &, const PanelRecord &, auto col) { EXPECT_EQ(col("Kapi2 Role").toInt(), 2); }},
        {"capacity 0 and 10000", [](SaveForm &f, PanelRecord &) {
             f.panel.txtLocalCapacityValue[0] = "0";
             f.panel.txtLocalCapacityValue[1] = "10000";
         },
         [](const SaveForm &f, const PanelRecord &, auto col) {
             // Both 0 and 10000 fall outside 1 to 9999, and both columns get 9999; box index 1 is
             // rewritten to match.
             EXPECT_EQ(col("Panel Local Capacity Value1").toInt(), 9999);
             EXPECT_EQ(col("Panel Local Capacity Value2").toInt(), 9999);
             EXPECT_EQ(f.panel.txtLocalCapacityValue[1], "9999");
         }},
        {"capacity 9999 stays", [](SaveForm &f, PanelRecord &) { f.panel.txtLocalCapacityValue[1] = "9999"; },
         [](const SaveForm &, const PanelRecord &, auto col) {
             EXPECT_EQ(col("Panel Local Capacity Value2").toInt(), 9999);
         }},
        {"loop trigger 10 and 9", [](SaveForm &f, PanelRecord &) { f.panel.txtLoopTriggerTime = "10"; },
         [](const SaveForm &f, const PanelRecord &, auto col) {
             // Only 10 is set: it is above the loop trigger's top of 9, so the column and the box
             // get 1.
             EXPECT_EQ(col("Loop Trigger Time").toInt(), 1);
             EXPECT_EQ(f.panel.txtLoopTriggerTime, "1");
         }},
        {"global zones 65 and 64", [](SaveForm &f, PanelRecord &) {
             f.panel.txtGroupNo[0] = "65";
             f.panel.txtGroupNo[1] = "64";
         },
         [](const SaveForm &, const PanelRecord &, auto col) {
             // 65 is above the top of 64 and is stored as 1; 64 is the top itself and stays.
             EXPECT_EQ(col("Panel Global Bolge1").toInt(), 1);
             EXPECT_EQ(col("Panel Global Bolge2").toInt(), 64);
         }},
        {"address and port", [](SaveForm &f, PanelRecord &) {
             f.panel.txtLocalIPAddress = {"192", "168", "1", "10"};
             f.panel.txtLocalTCPPort = "5600";
         },
         [](const SaveForm &, const PanelRecord &p, auto col) {
             EXPECT_EQ(p.ipText, QStringLiteral("192.168.1.10     "));
             EXPECT_EQ(p.panelTcpPort, 5600);
             EXPECT_EQ(p.connectPort, 5600);
             EXPECT_EQ(col("Panel TCP Port").toInt(), 5600);
             EXPECT_EQ(col("Panel IP1").toInt(), 192);
         }},
        {"a port above 32767 stays positive", [](SaveForm &f, PanelRecord &) { f.panel.txtLocalTCPPort = "40000"; },
         [](const SaveForm &, const PanelRecord &p, auto col) {
             // 40000 is above 32767, the largest signed 16-bit value, yet the slot and the column
             // keep 40000.
             EXPECT_EQ(p.connectPort, 40000);
             EXPECT_EQ(col("Panel TCP Port").toInt(), 40000);
         }},
        {"names: the panel keeps its blanks, the door loses them", [](SaveForm &f, PanelRecord &) {
             f.panel.txtPanelName = " Ana Giriş ";
             f.txtReaderName = " Turnike ";
         },
         [](const SaveForm &, const PanelRecord &, auto col) {
             // Names are fixed to 16 characters with trailing blanks. The panel name keeps its
             // blanks: 11 characters plus 5. The door name is trimmed first: Turnike has 7
             // characters plus 9.
             EXPECT_EQ(col("Panel Adi").toString(), QStringLiteral(" Ana Giriş      "));
             EXPECT_EQ(col("Kapi2 Adi").toString(), QStringLiteral("Turnike         "));
         }},
        {"names of 20 characters are cut", [](SaveForm &f, PanelRecord &) {
             f.panel.txtPanelName = "ABCDEFGHIJKLMNOPQRST";
             f.txtReaderName = "abcdefghijklmnopqrst";
         },
         [](const SaveForm &, const PanelRecord &, auto col) {
             // Twenty characters are cut to their first 16.
             EXPECT_EQ(col("Panel Adi").toString(), QStringLiteral("ABCDEFGHIJKLMNOP"));
             EXPECT_EQ(col("Kapi2 Adi").toString(), QStringLiteral("abcdefghijklmnop"));
         }},
        {"no status option chosen", [](SaveForm &f, PanelRecord &) { f.panel.opsStatusDataUpdate = -1; },
         [](const SaveForm &, const PanelRecord &, auto col) { EXPECT_EQ(col("Status Data Update").toInt(), 0); }},
        {"a UHF panel stores UHF readers; the slot keeps its own",
         [](SaveForm &f, PanelRecord &p) {
             f.panel.opsPanelModel = 2;
             p.kapiModeli = {1, 4, 0, 2};
         },
         [](const SaveForm &, const PanelRecord &p, auto col) {
             // With panel model 2, slot values 1 and 2 are written as 3 and 4 is written as 4. The
             // slot's own kapiModeli[0] stays 1.
             EXPECT_EQ(col("Kapi1 Modeli").toInt(), 3);
             EXPECT_EQ(col("Kapi2 Modeli").toInt(), 4);
             EXPECT_EQ(col("Kapi4 Modeli").toInt(), 3);
             EXPECT_EQ(p.kapiModeli[0], 1);
         }},
        {"a standard panel stores no UHF reader",
         [](SaveForm &f, PanelRecord &p) {
             f.panel.opsPanelModel = 0;
             p.kapiModeli = {4, 2, 3, 0};
         },
         [](const SaveForm &, const PanelRecord &, auto col) {
             // With panel model 0, slot values 4 and 3 are written as 0 and 2 is written as 2.
             EXPECT_EQ(col("Kapi1 Modeli").toInt(), 0);
             EXPECT_EQ(col("Kapi2 Modeli").toInt(), 2);
             EXPECT_EQ(col("Kapi3 Modeli").toInt(), 0);
         }},
        {"a master-relay-only door gets its own master relay",
         [](SaveForm &, PanelRecord &p) {
             p.kapiRoleSecimi = {2, 1, 2, 0};
             p.kapiRoleNo = {0, 0, 4, 0};
         },
         [](const SaveForm &, const PanelRecord &p, auto col) {
             // Door 1 has relay option 2 and no master relay, so it gets master relay 1 in the
             // slot and the column. Door 2, with option 1, keeps 0, and door 3 keeps its own 4.
             EXPECT_EQ(p.kapiRoleNo[0], 1);
             EXPECT_EQ(col("Kapi1 Role No").toInt(), 1);
             EXPECT_EQ(col("Kapi2 Role No").toInt(), 0);
             EXPECT_EQ(col("Kapi3 Role No").toInt(), 4);
         }},
        {"yes/no columns", [](SaveForm &f, PanelRecord &p) {
             f.panel.chkButtonActive = true;
             f.panel.chkGlobalCapacityControl = true;
             p.kapiAktif = {1, 2, 0, 1};
         },
         [](const SaveForm &, const PanelRecord &p, auto col) {
             // A checked box and a kapiAktif of 1 store -1, a kapiAktif of 2 stores 0, while
             // Global Capacity Control stores 1 in both the column and the slot.
             EXPECT_EQ(col("Buton Aktif").toInt(), -1);
             EXPECT_EQ(col("Kapi1 Aktif").toInt(), -1);
             EXPECT_EQ(col("Kapi2 Aktif").toInt(), 0);
             EXPECT_EQ(col("Global Capacity Control").toInt(), 1);
             EXPECT_EQ(p.globalCapacityControl, 1);
         }},
        {"the capacity frame's own store", [](SaveForm &f, PanelRecord &) {
             // When storeCapacities is set, the save takes the capacity values from this callback,
             // so the columns get 120 and 1 from it.
             f.storeCapacities = [](PanelRecord &p) {
                 p.panelLocalCapacityValue = {120, 7};
                 p.panelLocalCapacity = {1, 0};
             };
         },
         [](const SaveForm &, const PanelRecord &, auto col) {
             EXPECT_EQ(col("Panel Local Capacity Value1").toInt(), 120);
             EXPECT_EQ(col("Panel Local Capacity1").toInt(), 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new database and a new form, so cases cannot depend on one another.
        prepare();
        PanelRecord &slot = table.current();
        c.set(form, slot);
        const SaveResult r = SaveSettingsNEW(db, table, form);
        // The case stops here, printing the save's error, because the checks would otherwise read
        // a row this save never wrote.
        ASSERT_EQ(r.outcome, SaveOutcome::Saved) << r.error.toStdString();
        // Adapts column, which takes a QString, to the const char * lookup the check functions
        // expect.
        c.check(form, table.current(), [this](const char *name) { return column(QString::fromUtf8(name)); });
        // What the row holds is what a reload of the table gives back.
        PanelTable reloaded;
        // Loading the file again into a separate table shows the row and the slot agree after the
        // save.
        ASSERT_TRUE(panels::loadPanelTable(db, reloaded).opened);
        // The slot's name is fixed to 16 characters before comparing, because the row holds the
        // padded or cut form that the reload returns.
        EXPECT_EQ(reloaded.slot(kSlot).panelAdi, fixedText(table.current().panelAdi, 16));
        EXPECT_EQ(reloaded.slot(kSlot).panelMRole, table.current().panelMRole);
    }
}

TEST_F(SaveSettings, ColumnsItNeverWritesKeepTheirValues)
{
    // Two columns get values the save would not produce, so any write to them would show.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel Remote TCP Port] = 7777, [Global APB Grup] = 9 "
                                       "WHERE [Sira No] = 3")));
    ASSERT_EQ(SaveSettingsNEW(db, table, form).outcome, SaveOutcome::Saved);
    EXPECT_EQ(column(QStringLiteral("Panel Remote TCP Port")).toInt(), 7777);
    EXPECT_EQ(column(QStringLiteral("Global APB Grup")).toInt(), 9);
    // Row 4 still has Panel ID 0, so the save touched only slot 3's row.
    EXPECT_EQ(column(QStringLiteral("Panel ID"), 4).toInt(), 0) << "another row";
}

TEST_F(SaveSettings, WithoutARowTheSlotChangesAndTheTableDoesNot)
{
    // With the row gone, the update matches nothing: the outcome is NoRow while the slot in memory
    // still takes the new name.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM PanelSettings WHERE [Sira No] = 3")));
    form.panel.txtPanelName = QStringLiteral("Yeni");
    const SaveResult r = SaveSettingsNEW(db, table, form);
    EXPECT_EQ(r.outcome, SaveOutcome::NoRow);
    EXPECT_EQ(table.current().panelAdi.trimmed(), QStringLiteral("Yeni"));
    // No row anywhere in the table holds the new name.
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PanelSettings WHERE [Panel Adi] LIKE 'Yeni%'"))
                     .value()
                     .toInt());
}

TEST_F(SaveSettings, AWriteThatFailsChangesNothingOfTheRowAndSaysSo)
{
    // The trigger aborts every update of PanelSettings, so the save's write fails inside the
    // database.
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON PanelSettings "
                                       "BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    form.panel.txtPanelName = QStringLiteral("Yeni");
    const SaveResult r = SaveSettingsNEW(db, table, form);
    EXPECT_EQ(r.outcome, SaveOutcome::WriteFailed);
    EXPECT_FALSE(r.error.isEmpty());
    // The name column stays as empty as the rebuild left it, and the failure comes with a
    // non-empty error text.
    EXPECT_EQ(column(QStringLiteral("Panel Adi")).toString().trimmed(), QString());
}

// Between the window's saves another station changes the row; this
// station does not read it again (its reload failed). The next save
// compares with what the file held after the last save that committed:
// the other station's change of a column the first save wrote stands, and
// a change whose write failed is still the window's to write.
TEST_F(SaveSettings, TheRowASaveComparesWithFollowsWhatCommittedAndNotWhatFailed)
{
    form.panel.txtPanelName = QStringLiteral("Birinci");
    ASSERT_EQ(SaveSettingsNEW(db, table, form).outcome, SaveOutcome::Saved);
    // The other station's write, which this table never reads back.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel Adi] = 'Baska' WHERE [Sira No] = 3")));
    form.txtReaderName = QStringLiteral("Turnike");
    // Only the reader name differs from the compared row, so Panel Adi is not written and Baska
    // stands.
    ASSERT_EQ(SaveSettingsNEW(db, table, form).outcome, SaveOutcome::Saved);
    EXPECT_EQ(column(QStringLiteral("Panel Adi")).toString().trimmed(), QStringLiteral("Baska"));
    EXPECT_EQ(column(QStringLiteral("Kapi2 Adi")).toString().trimmed(), QStringLiteral("Turnike"));

    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON PanelSettings "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    form.panel.txtRelayTime[0] = QStringLiteral("9");
    // The failed save must not move the compared row on, so the relay change still counts as the
    // window's to write.
    ASSERT_EQ(SaveSettingsNEW(db, table, form).outcome, SaveOutcome::WriteFailed);
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TRIGGER refuse")));
    // With the trigger gone, the same form saves again: M1 Role gets 9 and the other station's
    // name still stands.
    ASSERT_EQ(SaveSettingsNEW(db, table, form).outcome, SaveOutcome::Saved);
    EXPECT_EQ(column(QStringLiteral("Panel M1 Role")).toInt(), 9);
    EXPECT_EQ(column(QStringLiteral("Panel Adi")).toString().trimmed(), QStringLiteral("Baska"));
}

// The panel takes each address's four bytes, the panel model with the
// same-tag block time and its unit, and a door's reader with its relay
// option and master relay, as one setting: a save that changed any part
// writes every part (another station's change of another part gives way),
// one that changed none writes none. A door's reader is not tied to the
// panel model nor to another door's.
TEST_F(SaveSettings, ASettingOfSeveralColumnsIsWrittenWholeOrNotAtAll)
{
    struct Case
    {
        const char *what;
        // A SET clause run on the row after prepare has read it, so the table does not see this
        // change.
        const char *othersSave; // between this station's reading and its save
        // The window's change: its boxes, or a door option its rules wrote
        // into the slot (door index 0 is door 1).
        std::function<void(SaveForm &, PanelRecord &)> edit;
        // The column read afterwards; it belongs to the other station's change.
        const char *column;     // the other station's column
        // The expected value afterwards. It is 0 where the edit touched that column's setting and
        // the whole setting is written back from this station's read; otherwise it is the other
        // station's value.
        int stored;
    };
    const Case cases[] = {
        {"address", "[Panel IP4] = 77",
         [](SaveForm &f, PanelRecord &) { f.panel.txtLocalIPAddress = {"10", "0", "5", "0"}; }, "Panel IP4", 0},
        {"mask", "[Panel Subnet1] = 128", [](SaveForm &f, PanelRecord &) { f.panel.txtLocalSubnetMask[3] = "255"; },
         "Panel Subnet1", 0},
        {"gateway", "[Panel GW2] = 9", [](SaveForm &f, PanelRecord &) { f.panel.txtLocalGateway[0] = "10"; },
         "Panel GW2", 0},
        {"remote address", "[Panel Remote IP3] = 9",
         [](SaveForm &f, PanelRecord &) { f.panel.txtRemoteIPAddress[1] = "1"; }, "Panel Remote IP3", 0},
        {"same-tag time", "[Panel Same Tag Block MinSec] = 1",
         [](SaveForm &f, PanelRecord &) { f.panel.txtSameTag = "45"; }, "Panel Same Tag Block MinSec", 0},
        {"same-tag unit", "[Panel Same Tag Block] = 2",
         [](SaveForm &f, PanelRecord &) { f.panel.opsSameTagBlockMinSec = 1; }, "Panel Same Tag Block", 0},
        {"same-tag time where the panel model changed", "[Panel Model] = 2",
         [](SaveForm &f, PanelRecord &) { f.panel.txtSameTag = "1"; }, "Panel Model", 0},
        {"panel model where the same-tag time changed", "[Panel Same Tag Block] = 9",
         [](SaveForm &f, PanelRecord &) { f.panel.opsPanelModel = 2; }, "Panel Same Tag Block", 0},
        {"relay option where the master relay changed", "[Kapi1 Role No] = 3",
         [](SaveForm &, PanelRecord &p) { p.kapiRoleSecimi[0] = 1; }, "Kapi1 Role No", 0},
        {"master relay where the relay option changed", "[Kapi1 Role Secimi] = 2, [Kapi1 Modeli] = 3",
         [](SaveForm &, PanelRecord &p) { p.kapiRoleNo[0] = 4; }, "Kapi1 Role Secimi", 0},
        {"reader model where the relay option changed", "[Kapi4 Role Secimi] = 1",
         [](SaveForm &, PanelRecord &p) { p.kapiModeli[3] = 2; }, "Kapi4 Role Secimi", 0},
        {"none of the address", "[Panel IP4] = 77", [](SaveForm &f, PanelRecord &) { f.panel.txtPanelName = "Yeni"; },
         "Panel IP4", 77},
        {"neither the time nor the unit", "[Panel Same Tag Block] = 2, [Panel Same Tag Block MinSec] = 1",
         [](SaveForm &f, PanelRecord &) { f.panel.opsSameTagBlockType = 1; }, "Panel Same Tag Block", 2},
        {"another door's reader", "[Kapi2 Role No] = 3", [](SaveForm &, PanelRecord &p) { p.kapiRoleSecimi[0] = 1; },
         "Kapi2 Role No", 3},
        {"a door's reader where the same-tag time changed", "[Kapi1 Role No] = 4",
         [](SaveForm &f, PanelRecord &) { f.panel.txtSameTag = "7"; }, "Kapi1 Role No", 4},
        {"the same-tag time where a door's reader changed", "[Panel Same Tag Block] = 9",
         [](SaveForm &, PanelRecord &p) { p.kapiRoleNo[2] = 2; }, "Panel Same Tag Block", 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prepare();
        // The other station's change goes straight into the file after the read, in the SET clause
        // of the case.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET %1 WHERE [Sira No] = 3")
                                .arg(QLatin1String(c.othersSave))));
        c.edit(form, table.current());
        ASSERT_EQ(SaveSettingsNEW(db, table, form).outcome, SaveOutcome::Saved);
        // One column per case decides whether the whole setting was written or none of it.
        EXPECT_EQ(column(QString::fromLatin1(c.column)).toInt(), c.stored);
    }
}

// A table no read of the file ever filled has nothing to tell the
// operator's changes by: nothing is written, the caller is told why.
TEST_F(SaveSettings, ASlotNoReadGaveIsNotWrittenFromDefaults)
{
    // A default table that no load has filled, with only the current slot chosen.
    table = PanelTable();
    table.setCurrentPanel(kSlot);
    form.panel.txtPanelName = QStringLiteral("Yeni");
    // The row gets values no save from defaults would write, so any write would show.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel ID] = 3, [Kapi1 Adi] = 'Kapi A' "
                                       "WHERE [Sira No] = 3")));
    EXPECT_EQ(SaveSettingsNEW(db, table, form).outcome, SaveOutcome::NotRead);
    // Neither the door name written by the other SQL nor the panel name has changed.
    EXPECT_EQ(column(QStringLiteral("Kapi1 Adi")).toString(), QStringLiteral("Kapi A"));
    EXPECT_EQ(column(QStringLiteral("Panel Adi")).toString().trimmed(), QString());
    // The clear writes the whole row all the same.
    EXPECT_EQ(SaveSettingsNEW(db, table, kSlot, 0, form, SaveScope::WholeRow).outcome, SaveOutcome::Saved);
    EXPECT_EQ(column(QStringLiteral("Panel Adi")).toString().trimmed(), QStringLiteral("Yeni"));
}

// inRange reads the leading number of the text, rounds halves to the even neighbour, and returns
// nothing when the result is outside 1 to max.
TEST(SaveRules, RangeRuleRefusesWhatRoundsToNothing)
{
    struct Case
    {
        const char *text;
        int max;
        std::optional<int> stored;
    };
    // 1.5 and 2.5 both round to 2, 0.5 rounds to 0 and is refused, 12ab keeps its leading 12,
    // while -3, abc and an empty text give nothing.
    const Case cases[] = {{"1", 30, 1},   {"30", 30, 30},        {"31", 30, std::nullopt}, {"0", 30, std::nullopt},
                          {"0.5", 30, std::nullopt}, {"1.5", 30, 2}, {"2.5", 30, 2}, {"-3", 30, std::nullopt},
                          {"abc", 30, std::nullopt}, {"12ab", 30, 12}, {"", 9, std::nullopt}, {"9999", 9999, 9999}};
    for (const Case &c : cases)
        EXPECT_EQ(inRange(QString::fromLatin1(c.text), c.max), c.stored) << c.text;
}
