/*
 * Checks how RefreshPanelList reads the PanelSettings rows of a real-schema database into a
 * PanelTable and writes the PanelListModel from it. Each test stores the rows it needs in a table
 * that starts empty, calls refresh, and then compares slots, list cells and the returned
 * PanelLoadReport: whether the query opened, how many rows loaded, which keys were skipped and
 * what error was met. The list model is watched by QAbstractItemModelTester in fatal mode, so a
 * model signal that breaks the model's rules during a refresh aborts the test. The last test
 * checks headers, alignment and column widths without a database.
 */
#include "panels/panellistmodel.h"
#include "panels/panelloader.h"
#include "panels/paneltable.h"
#include "platform/wincolor.h"
#include "test_panelfixture.h"
#include "brokentable.h"

#include <QAbstractItemModelTester>

using namespace vt;
using namespace vt::panels;
using vt::test::PanelDbFixture;

namespace {

// The table and the list live as long as the test, so a second refresh starts from whatever the
// first one left in them.
class PanelLoading : public PanelDbFixture
{
protected:
    // Server station by default; the callback counts monitor rebuilds, so a test can tell how many
    // refreshes reached that step.
    PanelLoadReport refresh(const StationAccess &station = StationAccess::serverStation())
    {
        return RefreshPanelList(database, panels, lists, station, [this] { ++monitorRebuilds; });
    }

    PanelTable panels;
    PanelListModel lists;
    // Declared after lists, so the tester is built over a model that already exists.
    QAbstractItemModelTester tester{&lists, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // One refresh of an empty table gives 1. Two refreshes, the second on a dropped table, give 2,
    // so the rebuild also runs when the read fails.
    int monitorRebuilds = 0;
};

QList<QPair<QString, QVariant>> panelRow(int sira, int panelId, qint64 serial, const QString &name = {})
{
    return {{"Sira No", sira},       {"Panel ID", panelId}, {"Seri No", serial},   {"Panel Adi", name},
            {"Panel IP1", 10},       {"Panel IP2", 0},      {"Panel IP3", 0},      {"Panel IP4", sira},
            {"Panel TCP Port", 5600}};
}

} // namespace

// Each case empties the table, stores one row at [Sira No] 1 with only its own columns, and checks
// slot 1 and list row 1. Any column a case leaves out takes the table's default.
TEST_F(PanelLoading, RowConversions)
{
    // Nulls as a file from an older tool may hold them.
    dropConstraints(QStringLiteral("PanelSettings"));
    struct Case {
        const char *what;
        QList<QPair<QString, QVariant>> columns;
        std::function<void(const PanelRecord &, const PanelListModel &)> check;
    };
    const Case cases[] = {
        {"serial 6699 is 1A2B",
         {{"Seri No", 6699}},
         [](const PanelRecord &p, const PanelListModel &l) {
             // 6699 is 0x1A2B: the high byte 0x1A is 26 and the low byte 0x2B is 43, shown as four
             // hex digits.
             EXPECT_EQ(p.serialHigh, 26);
             EXPECT_EQ(p.serialLow, 43);
             EXPECT_EQ(l.cellText(1, 0), "1A2B");
         }},
        {"serial 65536 shows 0000 but is kept",
         {{"Seri No", 65536}},
         [](const PanelRecord &p, const PanelListModel &l) {
             // 65536 is 0x10000, so both bytes are 0. The list shows "0000" while seriNo keeps the
             // whole value.
             EXPECT_EQ(p.seriNo, 65536);
             EXPECT_EQ(p.serialHigh, 0);
             EXPECT_EQ(p.serialLow, 0);
             EXPECT_EQ(l.cellText(1, 0), "0000");
         }},
        {"serial -1 shows 0000",
         {{"Seri No", -1}},
         [](const PanelRecord &p, const PanelListModel &l) {
             EXPECT_EQ(p.seriNo, -1);
             EXPECT_EQ(l.cellText(1, 0), "0000");
         }},
        {"octets give the dotted address, 17 wide",
         {{"Panel IP1", 192}, {"Panel IP2", 168}, {"Panel IP3", 1}, {"Panel IP4", 15}},
         [](const PanelRecord &p, const PanelListModel &l) {
             EXPECT_EQ(p.ipText, "192.168.1.15     ");
             EXPECT_EQ(l.cellText(1, 3), "192.168.1.15     ");
         }},
        {"Null octets give 0.0.0.0",
         {{"Panel IP1", QVariant()}},
         [](const PanelRecord &p, const PanelListModel &) { EXPECT_EQ(p.ipText.trimmed(), "0.0.0.0"); }},
        {"Yes/No: True, 1, Null and 0",
         {{"Buton Aktif", -1}, {"Kapi1 Aktif", 1}, {"Kapi2 Aktif", QVariant()}, {"Kapi3 Aktif", 0}},
         [](const PanelRecord &p, const PanelListModel &) {
             // -1, as True is stored, and 1 both read as 1. Null and 0 read as 0.
             EXPECT_EQ(p.butonAktif, 1);
             EXPECT_EQ(p.kapiAktif[0], 1);
             EXPECT_EQ(p.kapiAktif[1], 0);
             EXPECT_EQ(p.kapiAktif[2], 0);
         }},
        {"whole numbers round half to even; too big for 16 bits reads 0",
         {{"Kart Sayisi", 2.5}, {"Panel Same Tag Block", 3.5}, {"Panel GW1", 40000}, {"Panel Model", "2"}},
         [](const PanelRecord &p, const PanelListModel &) {
             // 2.5 rounds down to 2 and 3.5 rounds up to 4, both to the even neighbour. The text
             // "2" reads as the number 2, and 40000 reads 0.
             EXPECT_EQ(p.kartSayisi, 2);
             EXPECT_EQ(p.panelSameTagBlock, 4);
             EXPECT_EQ(p.panelGw[0], 0);
             EXPECT_EQ(p.panelModel, 2);
         }},
        {"names are 16 wide, cut or filled; the list trims",
         {{"Panel Adi", "Ana Giriş Kapısı Batı"}, {"Kapi1 Adi", "Otopark"}, {"Kapi2 Adi", QVariant()}},
         [](const PanelRecord &p, const PanelListModel &l) {
             // The first 16 characters are kept. "Otopark" gets 9 trailing spaces, and Null
             // becomes 16 spaces.
             EXPECT_EQ(p.panelAdi, "Ana Giriş Kapısı");
             EXPECT_EQ(p.kapiAdi[0], "Otopark         ");
             EXPECT_EQ(p.kapiAdi[1], QString(16, u' '));
             EXPECT_EQ(l.cellText(1, 2), "Ana Giriş Kapısı");
         }},
        {"a port is 1..65535: 40000 is kept",
         {{"Panel TCP Port", 40000}},
         [](const PanelRecord &p, const PanelListModel &) {
             EXPECT_EQ(p.panelTcpPort, 40000);
             EXPECT_EQ(p.connectPort, 40000);
         }},
        {"port 70000 or 0 is no port",
         {{"Panel TCP Port", 70000}},
         [](const PanelRecord &p, const PanelListModel &) {
             // The stored port and the port used to connect both become 0.
             EXPECT_EQ(p.panelTcpPort, 0);
             EXPECT_EQ(p.connectPort, 0);
         }},
        {"missing upgrade values read as the table's defaults",
         {},
         [](const PanelRecord &p, const PanelListModel &) {
             // No columns beyond [Sira No]: these values come from the column defaults.
             EXPECT_EQ(p.loopTriggerTime, 1);
             EXPECT_EQ(p.kapiButtonLoop[3], 1);
             EXPECT_EQ(p.panelGlobalBolge[1], 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM PanelSettings");
        auto columns = c.columns;
        // Every case's row goes to slot 1, which is what the checks read.
        columns.prepend({"Sira No", 1});
        insertRow(columns);
        const PanelLoadReport report = refresh();
        ASSERT_TRUE(report.opened) << report.error.toStdString();
        EXPECT_EQ(report.rowsLoaded, 1);
        c.check(panels.slot(1), lists);
    }
}

// An empty table still gives 64 list rows and a configured flag for each slot, all false, with
// every slot holding the defaults.
TEST_F(PanelLoading, EmptyTableGivesEverySlotTheDefaults)
{
    const PanelLoadReport report = refresh();
    ASSERT_TRUE(report.opened);
    EXPECT_EQ(report.rowsLoaded, 0);
    EXPECT_EQ(lists.rowCount(), 64);
    EXPECT_EQ(monitorRebuilds, 1);
    for (int n = 1; n <= 64; ++n) {
        SCOPED_TRACE(n);
        const PanelRecord &p = panels.slot(n);
        EXPECT_FALSE(panels.isPanelConfigured(n));
        EXPECT_EQ(p.ipText, QString(17, u' '));
        EXPECT_EQ(lists.cellText(n, 0), "0000");
        EXPECT_EQ(lists.cellText(n, 1), "0");
        EXPECT_EQ(lists.cellText(n, 2), "");
        EXPECT_EQ(lists.cellText(n, 3).trimmed(), "");
    }
    // Slot 9 stands for any slot; kapiAdi[2] is "Kapi 3" padded to 16.
    const PanelRecord &p = panels.slot(9);
    EXPECT_EQ(p.statusDataUpdate, 1);
    EXPECT_EQ(p.panelMRole, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(p.kapiAdi[2], "Kapi 3          ");
    EXPECT_EQ(p.kapiLokalBolge, (std::array<int, 4>{1, 1, 2, 2}));
    EXPECT_EQ(p.kapiGecisModu, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(p.panelGlobalBolge, (std::array<int, 2>{1, 1}));
}

TEST_F(PanelLoading, RowsLandInTheSlotOfTheirSiraNo)
{
    // Ten slots spread over 1..64, including both ends.
    const int sira[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 64};
    // Inserted out of order: the table's order is not the slot order.
    for (int i = 9; i >= 0; --i)
        insertRow(panelRow(sira[i], sira[i], 0x1000 + sira[i], QStringLiteral("Panel %1").arg(sira[i])));

    const PanelLoadReport report = refresh();
    EXPECT_EQ(report.rowsLoaded, 10);
    EXPECT_TRUE(report.skippedRows.isEmpty());
    for (int n = 1; n <= 64; ++n) {
        SCOPED_TRACE(n);
        const bool hasRow = std::find(std::begin(sira), std::end(sira), n) != std::end(sira);
        EXPECT_EQ(panels.isPanelConfigured(n), hasRow);
        EXPECT_EQ(panels.slot(n).panelId, hasRow ? n : 0);
        EXPECT_EQ(lists.cellText(n, 2), hasRow ? QStringLiteral("Panel %1").arg(n) : QString());
    }
    // Slot 13 holds serial 0x1000 + 13 = 0x100D.
    EXPECT_EQ(lists.cellText(13, 0), "100D");
    EXPECT_EQ(panels.slot(13).ipText.trimmed(), "10.0.0.13");
}

// The rows loaded are the first slot-4 row (Panel ID 4, not the duplicate's 9) and slot 70. Slot
// 0, slot 300 and the second slot 4 are reported as 0, 4, 300, which is not the order they were
// stored in.
TEST_F(PanelLoading, RowsThatNameNoSlotAreReportedNotLoaded)
{
    // A file from an older tool, without the key on [Sira No] and with a
    // Null in it.
    dropConstraints(QStringLiteral("PanelSettings"));
    insertRow(panelRow(4, 4, 0x1111));
    insertRow(panelRow(4, 9, 0x2222)); // the same slot again
    insertRow(panelRow(0, 7, 0x3333));
    insertRow(panelRow(300, 8, 0x4444));
    // Slot 70 is kept in the table but the list still has 64 rows.
    insertRow(panelRow(70, 70, 0x5555)); // slots past 64 are held, not shown

    const PanelLoadReport report = refresh();
    EXPECT_EQ(report.rowsLoaded, 2);
    EXPECT_EQ(report.skippedRows, (QList<QString>{"0", "4", "300"}));
    EXPECT_EQ(panels.slot(4).panelId, 4);
    EXPECT_EQ(panels.slot(70).panelId, 70);
    EXPECT_EQ(lists.rowCount(), 64);
}

// A refresh resets a slot that has no row, so values set by an earlier load do not survive.
TEST_F(PanelLoading, ASlotWithoutItsRowKeepsNothingOfThePanelBefore)
{
    auto row = panelRow(5, 5, 0x1A2B);
    // Fields outside panelRow, so that their reset is checked too.
    row << qMakePair(QStringLiteral("Panel GW1"), QVariant(192)) << qMakePair(QStringLiteral("Global Capacity Control"), QVariant(1))
        << qMakePair(QStringLiteral("Panel Local Capacity Value1"), QVariant(250));
    insertRow(row);
    refresh();
    ASSERT_EQ(panels.slot(5).panelGw[0], 192);

    exec("DELETE FROM PanelSettings");
    refresh();
    const PanelRecord &p = panels.slot(5);
    EXPECT_EQ(p.panelGw[0], 0);
    EXPECT_EQ(p.globalCapacityControl, 0);
    EXPECT_EQ(p.panelLocalCapacityValue[0], 0);
    EXPECT_EQ(p.panelId, 0);
}

// A client watching slots 3 and 7 sees all four columns of those rows only, with the other 62 rows
// left blank. The PanelTable is still loaded in full.
TEST_F(PanelLoading, AClientShowsItsWatchedPanelsOnly)
{
    for (int n = 1; n <= 10; ++n)
        insertRow(panelRow(n, n, 0x100 + n, QStringLiteral("P%1").arg(n)));
    refresh(StationAccess::clientStation({3, 7}));

    EXPECT_EQ(lists.rowCount(), 64);
    for (int n = 1; n <= 64; ++n) {
        SCOPED_TRACE(n);
        const bool shown = n == 3 || n == 7;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(lists.cellText(n, c).isEmpty(), !shown);
    }
    EXPECT_EQ(lists.cellText(7, 2), "P7");
    // The table itself is loaded in full: other subsystems skip by the rule.
    EXPECT_TRUE(panels.isPanelConfigured(5));
}

// With the table dropped, the report says the query did not open and gives an error. Slot 2 and
// its list row stay as the first refresh left them, and the rebuild callback still runs, making
// the count 2.
TEST_F(PanelLoading, AQueryThatCannotRunLeavesTheTableAsItWas)
{
    insertRow(panelRow(2, 2, 0x0102));
    refresh();
    ASSERT_TRUE(panels.isPanelConfigured(2));

    exec("DROP TABLE PanelSettings");
    const PanelLoadReport report = refresh();
    EXPECT_FALSE(report.opened);
    EXPECT_FALSE(report.error.isEmpty());
    EXPECT_TRUE(panels.isPanelConfigured(2));
    EXPECT_EQ(lists.cellText(2, 0), "0102");
    EXPECT_EQ(monitorRebuilds, 2);
}

// A row that cannot be read (a damaged page, another station's lock met
// in the middle of the read) fails the load: no slot takes a default or a
// zero in place of a row the read did not reach, the rows read before it
// do not replace the table's, and what a save compares with stays too.
TEST_F(PanelLoading, ARowThatCannotBeReadLeavesTheTableAsItWas)
{
    // The row after the first, and the last.
    for (const int broken : {2, 4}) {
        SCOPED_TRACE(broken);
        // The case before left PanelSettings as a view over PanelSettings_rows. Dropping the view
        // and renaming the table back gives a plain table again.
        if (database.hasTable(QStringLiteral("PanelSettings_rows"))) { // the case before broke it
            exec("DROP VIEW PanelSettings");
            exec("ALTER TABLE PanelSettings_rows RENAME TO PanelSettings");
        }
        exec("DELETE FROM PanelSettings");
        for (int n = 1; n <= 4; ++n)
            insertRow(panelRow(n, n, 0x1A00 + n, QStringLiteral("Eski %1").arg(n)));
        // A fresh table, so the rowAsRead copied below comes from this case's load only.
        panels = PanelTable();
        ASSERT_TRUE(refresh().opened);
        ASSERT_NE(panels.rowAsRead(2), nullptr);
        // A copy of slot 2's row as read, compared again after the failed load.
        const PanelTable::RowAsRead asRead = *panels.rowAsRead(2);

        // After this change, any slot the failed load did replace would show 'Yeni' and an ID 10
        // higher.
        exec("UPDATE PanelSettings SET [Panel Adi] = 'Yeni', [Panel ID] = [Panel ID] + 10");
        // Breaks [Panel ID] in one row: the second of four, or the last.
        test::breakColumn(database.connection(), QStringLiteral("PanelSettings"), QStringLiteral("Panel ID"),
                          QStringLiteral("[Sira No] = %1").arg(broken));
        // Read in [Sira No] order through an index, a row at a time: the
        // rows before the broken one come before the failure.
        exec("CREATE INDEX PanelSettingsRowsOrder ON PanelSettings_rows ([Sira No])");
        const PanelLoadReport report = refresh();
        EXPECT_FALSE(report.opened);
        EXPECT_FALSE(report.error.isEmpty());
        EXPECT_NE(report.errorKind, db::ErrorKind::None);
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(panels.slot(n).panelAdi.trimmed(), QStringLiteral("Eski %1").arg(n));
            EXPECT_EQ(panels.slot(n).panelId, n);
            EXPECT_TRUE(panels.isPanelConfigured(n));
        }
        ASSERT_NE(panels.rowAsRead(2), nullptr);
        EXPECT_EQ(*panels.rowAsRead(2), asRead);
    }
}

// Builds the list from an empty table with no database. Then the header texts go through the
// translation function, where only "Adı" becomes "Name".
TEST(PanelListModel, HeadersColoursAndAlignment)
{
    PanelTable panels;
    PanelListModel lists;
    QAbstractItemModelTester tester(&lists, QAbstractItemModelTester::FailureReportingMode::Fatal);
    lists.writeRows(panels, StationAccess::serverStation());

    lists.InitAllFlexPanelLists([](const QString &t) { return t == "Adı" ? QStringLiteral("Name") : t; });
    EXPECT_EQ(lists.headerData(2, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(lists.headerData(0, Qt::Horizontal).toString(), "Seri.No");
    // Header 1 is right aligned, while header 3 has no alignment of its own.
    EXPECT_EQ(lists.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(lists.headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).isValid());

    // Cells: column 0 is right aligned, column 1 has no alignment and column 2 is left aligned.
    EXPECT_EQ(lists.data(lists.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(lists.data(lists.index(0, 1), Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(lists.data(lists.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));

    // The two list kinds differ only in column 2's width: 1000 against 1050 twips.
    EXPECT_EQ(panelListColumnWidthsTwips(PanelList::FlexPanel), (std::array<int, 4>{550, 700, 1000, 1200}));
    EXPECT_EQ(panelListColumnWidthsTwips(PanelList::FlexPanelGate), (std::array<int, 4>{550, 700, 1050, 1200}));
}
