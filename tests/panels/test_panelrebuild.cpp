/*
 * Checks that rebuildPanelSettings replaces PanelSettings with 64 slot rows, numbered 1 to 64.
 * Each found panel goes into the row whose number is its panel ID, and every other row gets
 * default values. Each test builds PanelRecord values with foundPanel and passes them to
 * rebuildPanelSettings on the fixture's database. It then checks the returned RebuildReport and
 * reads the table back through the fixture's cell, value and rowCount helpers. One test also loads
 * the rebuilt rows into a PanelTable, and the last one shows that a refused write leaves the
 * earlier rows untouched.
 */
#include "panels/panelloader.h"
#include "panels/panelrebuild.h"
#include "panels/paneltable.h"
#include "test_panelfixture.h"

using namespace vt;
using namespace vt::panels;

namespace {

class PanelRebuild : public vt::test::PanelDbFixture
{
};

PanelRecord foundPanel(int panelId, int serialHigh, int serialLow, const QString &name = QStringLiteral("Panel"))
{
    PanelRecord p;
    p.panelId = panelId;
    p.serialHigh = serialHigh;
    p.serialLow = serialLow;
    p.panelAdi = name;
    p.panelIp = {127, 0, 0, 1};
    p.panelTcpPort = 5600;
    p.loopTriggerTime = 3;
    p.panelGlobalBolge = {2, 3};
    for (int d = 0; d < 4; ++d) {
        p.kapiAdi[d] = QStringLiteral("Kapı %1").arg(d + 1);
        p.kapiKapiTipi[d] = 2;
        p.kapiLokalBolge[d] = 2;
    }
    return p;
}

} // namespace

TEST_F(PanelRebuild, SixtyFourRowsWithEachFoundPanelInItsOwnRow)
{
    // Ten configured panels before the search; it finds two others.
    for (int n = 1; n <= 10; ++n)
        insertRow({{"Sira No", n}, {"Panel ID", n}, {"Seri No", 100 + n}, {"Panel Adi", "Eski"}});

    // The name is shorter than its column, so it comes back padded with spaces to 16 characters,
    // as the door names do.
    PanelRecord seven = foundPanel(7, 0x12, 0x0A, QStringLiteral("Depo "));
    seven.butonAktif = 1;
    seven.kapiAktif = {1, 0, 2, 1};
    seven.panelTcpPort = 40000;
    // Panel 7 carries the changed flags and port; panel 20 keeps the defaults from foundPanel.
    const RebuildReport report = rebuildPanelSettings(database, {seven, foundPanel(20, 0xFF, 0xFF)});
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_EQ(report.slotsWritten, (QList<int>{7, 20}));
    EXPECT_TRUE(report.dropped.isEmpty());

    EXPECT_EQ(rowCount(), 64);
    EXPECT_EQ(value("SELECT COUNT(*) FROM PanelSettings WHERE [Panel ID] <> 0").toInt(), 2);
    EXPECT_EQ(value("SELECT MIN([Sira No]) || '-' || MAX([Sira No]) FROM PanelSettings").toString(), "1-64");
    // The serial bytes combine as high * 256 + low: 0x12 * 256 + 0x0A = 4608 + 10 = 4618, and
    // 0xFF, 0xFF gives 65535.
    EXPECT_EQ(cell(7, "Seri No").toInt(), 4618);
    EXPECT_EQ(cell(20, "Seri No").toInt(), 65535);
    EXPECT_EQ(cell(7, "Panel Adi").toString(), "Depo            ");
    EXPECT_EQ(cell(7, "Kapi1 Adi").toString(), "Kapı 1          ");
    // A flag of 1 is stored as -1, while 0 and 2 (door 3's value) are both stored as 0.
    EXPECT_EQ(cell(7, "Buton Aktif").toInt(), -1);
    EXPECT_EQ(cell(7, "Kapi1 Aktif").toInt(), -1);
    EXPECT_EQ(cell(7, "Kapi3 Aktif").toInt(), 0);
    EXPECT_EQ(cell(7, "Panel TCP Port").toInt(), 40000);
    EXPECT_EQ(cell(7, "Panel Global Bolge2").toInt(), 3);
    EXPECT_EQ(cell(7, "Kapi4 Lokal Bolge").toInt(), 2);
    // A column the found record has no field for keeps 0 in a written row.
    EXPECT_EQ(cell(7, "Global APB Grup").toInt(), 0);

    // What the panel table loads back from the rebuilt rows.
    PanelTable panels;
    loadPanelTable(database, panels);
    EXPECT_TRUE(panels.isPanelConfigured(7));
    EXPECT_EQ(panels.slot(7).ipText.trimmed(), "127.0.0.1");
    EXPECT_EQ(panels.slot(7).connectPort, 40000);
    // Slot 3 had an old row with Panel ID 3, but the rebuild replaced it with an empty slot row.
    EXPECT_FALSE(panels.isPanelConfigured(3));
}

// Row 33 holds no found panel, so it shows what an empty slot row holds after a rebuild.
TEST_F(PanelRebuild, DefaultRow)
{
    ASSERT_TRUE(rebuildPanelSettings(database, {foundPanel(1, 0, 1)}).ok);
    struct Expect { const char *column; int value; };
    const Expect expected[] = {
        {"Panel ID", 0}, {"Seri No", 0}, {"Panel Local Capacity Value1", 1000}, {"Panel Local Capacity Value2", 1000},
        {"Loop Trigger Time", 1}, {"Kapi2 Role", 1}, {"Kapi2 Kapi Tipi", 1}, {"Kapi2 Gecis Modu", 1},
        {"Kapi2 Calisma Modu", 0}, {"Kapi2 Aktif", 0}, {"Buton Aktif", 0}, {"Panel M1 Role", 0},
        // Left to the table's own defaults.
        {"Panel Global Bolge1", 1}, {"Kapi3 Lokal Bolge", 1}, {"Kapi8 Button Loop", 1},
    };
    for (const auto &e : expected)
        EXPECT_EQ(cell(33, e.column).toInt(), e.value) << e.column;
    EXPECT_EQ(cell(33, "Panel Adi").toString(), "");
}

// Each case edits a fresh record for panel 9 and rebuilds again. A column name that starts with a
// space is a door suffix, joined to "KapiN" by doorColumn. With model 2, reader models 0, 1 and 2
// become 3 and 4 stays 4. With model 0, models 3 and 4 become 0, while 0 and 2 stay.
TEST_F(PanelRebuild, FoundPanelConversions)
{
    struct Case {
        const char *what;
        std::function<void(PanelRecord &)> set;
        const char *column;
        QList<int> doors; // the column's value for doors 1..4, or one value for a panel column
    };
    const Case cases[] = {
        {"loop trigger 0 is stored as 1", [](PanelRecord &p) { p.loopTriggerTime = 0; }, "Loop Trigger Time", {1}},
        {"loop trigger 5 is kept", [](PanelRecord &p) { p.loopTriggerTime = 5; }, "Loop Trigger Time", {5}},
        {"panel model 2 makes every reader a UHF reader",
         [](PanelRecord &p) { p.panelModel = 2; p.kapiModeli = {0, 1, 2, 4}; }, " Modeli", {3, 3, 3, 4}},
        {"panel model 2 sets every door's working mode",
         [](PanelRecord &p) { p.panelModel = 2; }, " Calisma Modu", {1, 1, 1, 1}},
        {"panel model 0 has no UHF readers",
         [](PanelRecord &p) { p.panelModel = 0; p.kapiModeli = {3, 4, 2, 0}; }, " Modeli", {0, 0, 2, 0}},
        {"panel model 0 keeps the (empty) working mode", [](PanelRecord &) {}, " Calisma Modu", {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PanelRecord p = foundPanel(9, 1, 2);
        c.set(p);
        ASSERT_TRUE(rebuildPanelSettings(database, {p}).ok);
        // One expected value means a panel column rather than four door columns.
        if (c.doors.size() == 1) {
            EXPECT_EQ(cell(9, c.column).toInt(), c.doors[0]);
            continue;
        }
        for (int d = 1; d <= 4; ++d)
            EXPECT_EQ(cell(9, doorColumn(d, c.column)).toInt(), c.doors[d - 1]) << "door " << d;
    }
}

// Panel IDs 0, 65 and -4 name no slot from 1 to 64. Two panels claim slot 3, and the later one in
// the list wins. Dropped positions count from 1 in input order, and the serial is shown as four
// hex digits, high byte first: 0xA, 0xA gives "0A0A".
TEST_F(PanelRebuild, PanelsWithoutARowOfTheirOwnAreReported)
{
    const RebuildReport report = rebuildPanelSettings(
        database, {foundPanel(0, 0, 1), foundPanel(3, 0xA, 0xA, "Birinci"), foundPanel(65, 0, 2),
             foundPanel(3, 0xB, 0xB, "İkinci"), foundPanel(-4, 0, 3)});
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(cell(3, "Panel Adi").toString().trimmed(), "İkinci");
    EXPECT_EQ(cell(3, "Seri No").toInt(), 0x0B0B);
    EXPECT_EQ(report.slotsWritten, QList<int>{3});

    ASSERT_EQ(report.dropped.size(), 4);
    using R = DroppedPanel::Reason;
    const struct { int position; int panelId; const char *serial; R reason; } want[] = {
        {1, 0, "0001", R::NoSlot}, {2, 3, "0A0A", R::Overwritten}, {3, 65, "0002", R::NoSlot}, {5, -4, "0003", R::NoSlot}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(report.dropped[i].position, want[i].position);
        EXPECT_EQ(report.dropped[i].panelId, want[i].panelId);
        EXPECT_EQ(report.dropped[i].serial, want[i].serial);
        EXPECT_EQ(report.dropped[i].reason, want[i].reason);
    }
}

// The trigger refuses only the write for panel 13, which comes after panel 2's. Even so, neither
// the old rows nor their count change, and slotsWritten stays empty, so the rebuild is all or
// nothing.
TEST_F(PanelRebuild, AFailureHalfWayLeavesTheOldTableIntact)
{
    for (int n = 1; n <= 10; ++n)
        insertRow({{"Sira No", n}, {"Panel ID", n}, {"Seri No", 100 + n}, {"Panel Adi", "Eski"}});
    // The second found panel's row cannot be written.
    exec("CREATE TRIGGER refuse_13 BEFORE UPDATE ON PanelSettings WHEN NEW.[Panel ID] = 13 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    const RebuildReport report = rebuildPanelSettings(database, {foundPanel(2, 0, 1), foundPanel(13, 0, 2)});
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.error.contains("refused")) << report.error.toStdString();
    EXPECT_TRUE(report.slotsWritten.isEmpty());

    EXPECT_EQ(rowCount(), 10);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(cell(n, "Panel ID").toInt(), n);
        EXPECT_EQ(cell(n, "Seri No").toInt(), 100 + n);
    }
    // The connection is usable again: the next rebuild goes through.
    exec("DROP TRIGGER refuse_13");
    EXPECT_TRUE(rebuildPanelSettings(database, {foundPanel(13, 0, 2)}).ok);
    EXPECT_EQ(rowCount(), 64);
}
