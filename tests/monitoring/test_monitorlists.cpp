/*
 * Exercises MonitorLists, which lists the passage records the fixture adds either as the monitor
 * grid (columns, captions, widths, background) or as the colour list, and keeps a detail pane in
 * step with the current record. Tests add records, then drive the lists with RefreshMonitorGrid,
 * which lists a given mode without storing it, or with TabMonitoring_Click, which also writes the
 * chosen mode into the shared mode integer. The fixture gives MonitorLists the addresses of its
 * own mode and filling integers and hooks onRecordChanged. That way each test can read which rows
 * became current, the filling flag at each move and the card each move showed.
 */
#include "accessdatasfixture.h"
#include "monitoring/monitorlists.h"
#include "panels/panelstation.h"

#include <gtest/gtest.h>

// Makes gtest failure messages print QString values as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::monitoring;

namespace {

// Translation function handed to MonitorLists; the EN: prefix makes every translated text visible
// in the expected strings, so an untranslated caption such as ID stands out.
QString english(const QString &text) { return QStringLiteral("EN:") + text; }

class MonitorListsTest : public test::AccessDatasFixture
{
protected:
    void SetUp() override
    {
        AccessDatasFixture::SetUp();
        // MonitorLists gets the addresses of gMonitorMode and gFilling, so the tests read the mode
        // a tab click stores and the filling flag straight from these fields.
        lists = std::make_unique<MonitorLists>(db, station, english, &gMonitorMode, &gFilling);
        // Logs each current-row change: the row, the filling flag at that moment, and the row's
        // Kart ID, or an empty string when the row is negative.
        lists->onRecordChanged = [this](const db::RowSet &rows, int row) {
            moves << row;
            fillingAtMove << gFilling;
            movedCard << (row >= 0 ? rows.value(row, "Kart ID").toString() : QString());
        };
    }

    QStringList visible() const { return lists->monitorLayout().visibleColumns(); }

    panels::StationAccess station = panels::StationAccess::serverStation();
    // Starts at 1, the granted-passages mode, which several tests expect to find again after a
    // click.
    int gMonitorMode = 1;
    // Expected back at 0 once any fill finishes; a move logged while it holds -1 means the handler
    // ran during a fill.
    int gFilling = 0;
    std::unique_ptr<MonitorLists> lists;
    QList<int> moves;
    QList<int> fillingAtMove;
    QStringList movedCard;
};

} // namespace

// Mode 1 with details on shows 15 columns and with details off shows 11, while the stored mode is
// left as it was.
TEST_F(MonitorListsTest, TheGrantedListShowsFifteenColumnsWithDetailsAndElevenWithout)
{
    add({.kod = 1});
    lists->setAllDetails(true);
    lists->RefreshMonitorGrid(1);
    // 18 is the 15 visible columns plus Kod, Resim and Canli Resim, which the grid keeps but
    // hides.
    EXPECT_EQ(lists->records().columnCount(), 18);
    EXPECT_EQ(visible(), (QStringList{"ID", "Kart ID", "Adi", "Soyadi", "Sirket", "Departman", "TCKimlik", "Plaka",
                                      "Blok", "Daire", "Grup Adi", "Panel", "Kapi", "Gecis", "Tarih"}));
    lists->setAllDetails(false);
    // The click handler is what lays the grid out again for the new switch state; gMonitorMode
    // must still be 1 afterwards.
    lists->chkAllDetails_Click();
    EXPECT_EQ(visible(), (QStringList{"ID", "Kart ID", "Adi", "Soyadi", "Sirket", "Plaka", "Blok", "Panel", "Kapi",
                                      "Gecis", "Tarih"}));
    EXPECT_EQ(gMonitorMode, 1);

    const grid::GridLayout &l = lists->monitorLayout();
    // ID keeps its caption untranslated, while Kart ID and Tarih pass through the translation
    // function.
    EXPECT_EQ(l.find("ID")->caption, "ID");
    EXPECT_EQ(l.find("Kart ID")->caption, "EN:Kart ID");
    EXPECT_EQ(l.find("Tarih")->caption, "EN:Tarih");
    // Layout widths are twip widths divided by 15 with integer division: 825 gives 55 and 1600
    // gives 106.
    EXPECT_EQ(l.find("Kart ID")->width, 825 / 15);
    EXPECT_EQ(l.find("Tarih")->width, 1600 / 15);
    EXPECT_FALSE(l.find("Kart ID")->button);
    EXPECT_FALSE(lists->cardButtonOn());
    // The direction column shows the translated texts.
    const int gecis = l.indexOf("Gecis");
    // displayText maps 0 to the translated Giriş and both 1 and 7 to Çıkış, so any value other
    // than 0 counts as an exit.
    EXPECT_EQ(l.displayText(gecis, 0), "EN:Giriş");
    EXPECT_EQ(l.displayText(gecis, 1), "EN:Çıkış");
    EXPECT_EQ(l.displayText(gecis, 7), "EN:Çıkış");
}

// Modes 5, 6, 8 and 9 share six operation columns, all visible; Panel ID and Kapi ID stay
// untranslated with width -1. Mode 4, the undefined-card list, turns Kart ID into a button.
TEST_F(MonitorListsTest, OperationListsKeepTheirPanelAndDoorTitlesAndTheUndefinedCardsGetTheCardButton)
{
    // Operation records carry their operation code in ID, so id and kod are set alike.
    add({.id = 5, .kod = 5});
    add({.id = 6, .kod = 6});
    add({.kod = 4});
    for (int mode : {5, 6, 8, 9}) {
        SCOPED_TRACE(mode);
        lists->RefreshMonitorGrid(mode);
        const grid::GridLayout &l = lists->monitorLayout();
        EXPECT_EQ(l.columnNames(), (QStringList{"ID", "Panel ID", "Kapi ID", "Gecis", "Operasyon", "Tarih"}));
        EXPECT_EQ(l.find("Panel ID")->caption, "Panel ID");
        EXPECT_EQ(l.find("Kapi ID")->caption, "Kapi ID");
        EXPECT_EQ(l.find("Panel ID")->width, -1);
        EXPECT_EQ(l.find("Operasyon")->caption, "EN:Operasyon");
        EXPECT_EQ(l.find("Operasyon")->width, 2000 / 15);
        EXPECT_EQ(l.visibleColumns().size(), 6);
    }
    lists->RefreshMonitorGrid(5);
    // Only the Operasyon caption gets translated; the cell keeps the text stored for the
    // operation.
    EXPECT_EQ(lists->records().value(0, "Operasyon").toString(), "Operatör Tetikleme");

    lists->RefreshMonitorGrid(4);
    EXPECT_TRUE(lists->cardButtonOn());
    EXPECT_TRUE(lists->monitorLayout().find("Kart ID")->button);
    // In mode 4 Kart ID is 1400 twips, giving 93, wider than its 55 in mode 1.
    EXPECT_EQ(lists->monitorLayout().find("Kart ID")->width, 1400 / 15);
    EXPECT_EQ(lists->monitorLayout().visibleColumns(), (QStringList{"ID", "Kart ID", "Panel", "Kapi", "Gecis", "Tarih"}));
    // Leaving mode 4 must switch the card button off again.
    lists->RefreshMonitorGrid(1);
    EXPECT_FALSE(lists->cardButtonOn());
}

TEST_F(MonitorListsTest, BackgroundsFollowTheModeAndTheAllListsLeaveItAsItWas)
{
    // Modes 20 and 21 set no background of their own, so each keeps the colour of the mode listed
    // before it: 20 follows 2 and 21 follows 0. The order of these cases matters.
    const struct
    {
        int mode;
        QColor colour;
    } cases[] = {{2, QColor(255, 128, 128)}, {20, QColor(255, 128, 128)}, {0, QColor(255, 255, 128)},
                 {21, QColor(255, 255, 128)}, {7, QColor(128, 255, 128)}, {9, QColor(255, 224, 192)},
                 {8, QColor(192, 192, 255)},  {6, QColor(192, 255, 255)}, {5, QColor(255, 192, 255)},
                 {4, QColor(224, 224, 224)}};
    for (const auto &c : cases) {
        lists->RefreshMonitorGrid(c.mode);
        EXPECT_EQ(lists->monitorBackground(), c.colour) << c.mode;
    }
}

// The colour list's fill stops at 500 data rows, and row 0 and column 0 are a header row and a
// blank leading column.
TEST_F(MonitorListsTest, TheColourListFillsAtMostFiveHundredRowsEachInItsCodesColour)
{
    // 501 passages, the newest five of codes 3, 0, 2, 4 and 1.
    for (int i = 0; i < 496; ++i)
        add({.kod = 1});
    const int codes[] = {3, 0, 2, 4, 1};
    for (int kod : codes)
        add({.card = 7000 + kod, .kod = kod});
    // Mode 20 is limited to 100 records, so the 500-row cap is tested on a hand-built row set
    // below.
    lists->RefreshMonitorGrid(20);
    // Only the newest 100 are listed; the fill itself is tried on more below.
    EXPECT_EQ(lists->records().rowCount(), 100);

    QList<db::Row> rows;
    // Cycles the 100 listed rows into 501, one more than the fill's cap.
    for (int i = 0; i < 501; ++i)
        rows << lists->records().row(i % 100);
    db::RowSet many;
    many.setRows(lists->records().columns(), rows);
    ColourList list;
    // fill returns the 500 rows it filled; rowCount counts those plus header row 0, giving 501.
    EXPECT_EQ(list.fill(many, false, english), 500);
    EXPECT_EQ(list.rowCount(), 501);
    // 20 columns: the blank first column plus mode 20's 19 (the 18 card-holder columns and Kayit
    // No), each shifted right by one.
    EXPECT_EQ(list.columnCount(), 20);
    EXPECT_EQ(list.text(0, 0), "");
    EXPECT_EQ(list.text(0, 1), "EN:ID");
    EXPECT_EQ(list.text(0, 19), "EN:Kayit No");
    EXPECT_EQ(list.columnWidthTwips(0), 300);

    // Newest first: 1, 4, 2, 0, 3 in their colours; 3 is white.
    const ColourList &shown = lists->colourList();
    // Rows 1 to 5 hold the newest five records in reverse insertion order, so row r shows codes[5
    // - r]. Column 16 is Kod (index 15 plus the blank column) and column 14 is Gecis.
    const QColor expected[] = {QColor(128, 255, 128), QColor(224, 224, 224), QColor(255, 128, 128),
                               QColor(255, 255, 128), QColor(Qt::white)};
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(shown.text(r, 16), QString::number(codes[5 - r]));
        // Every cell except the blank column 0 takes the row's code colour.
        for (int c = 1; c < shown.columnCount(); ++c)
            EXPECT_EQ(shown.background(r, c), expected[r - 1]);
        EXPECT_EQ(shown.text(r, 14), "EN:Giriş");
    }
}

TEST_F(MonitorListsTest, DoorOperationColoursAndWidthsByTheDetailsSwitch)
{
    for (int kod = 5; kod <= 10; ++kod)
        add({.id = kod, .direction = kod == 9 ? 2 : 0, .kod = kod});
    lists->RefreshMonitorGrid(21);
    const ColourList &list = lists->colourList();
    // Seven rows: the header plus the six operation records of codes 5 to 10.
    ASSERT_EQ(list.rowCount(), 7);
    // Newest first: 10 white, 9 as 6, 8, 7 white, 6, 5.
    const QColor expected[] = {Qt::white, QColor(192, 255, 255), QColor(192, 192, 255), Qt::white,
                               QColor(192, 255, 255), QColor(255, 192, 255)};
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(list.background(r, 3), expected[r - 1]) << r;
    // Row 2 is the code 9 record, whose direction is 2, and it still reads as an exit.
    EXPECT_EQ(list.text(2, 4), "EN:Çıkış");   // direction 2
    EXPECT_EQ(list.text(0, 2), "EN:Panel ID");
    EXPECT_EQ(list.columnWidthTwips(2), -1);   // not in the width table

    const struct
    {
        const char *field;
        int ticked;
    } details[] = {{"Departman", 1000}, {"TCKimlik", 800}, {"Daire", 500}, {"Grup Adi", 1100}};
    for (const auto &d : details) {
        EXPECT_EQ(ColourList::fieldWidthTwips(d.field, true), d.ticked) << d.field;
        EXPECT_EQ(ColourList::fieldWidthTwips(d.field, false), 0) << d.field;
    }
    for (const char *hidden : {"Resim", "Kod", "Kayit No", "Canli Resim"})
        EXPECT_EQ(ColourList::fieldWidthTwips(hidden, true), 0) << hidden;
}

TEST_F(MonitorListsTest, AFillRewritesEveryCellAndHiddenColumnsKeepTheirTexts)
{
    add({.snapshot = QStringLiteral("eski.jpg")});
    add({.snapshot = QStringLiteral("eski2.jpg")});
    lists->RefreshMonitorGrid(20);
    // Row 1 is the newest record and column 18 is Canli Resim; its width is 0, yet its text is
    // still filled.
    ASSERT_EQ(lists->colourList().text(1, 18), "eski2.jpg");   // Canli Resim
    EXPECT_EQ(lists->colourList().columnWidthTwips(18), 0);
    // Resim, Kod and Kayit No are hidden too but must still carry their values.
    EXPECT_EQ(lists->colourList().text(1, 17), "ali.jpg");     // Resim
    EXPECT_EQ(lists->colourList().text(1, 16), "1");           // Kod
    EXPECT_FALSE(lists->colourList().text(1, 19).isEmpty());   // Kayit No

    // A newer record without a snapshot and without a card holder.
    add({.id = 99, .card = 0});
    lists->RefreshMonitorGrid(20);
    const ColourList &list = lists->colourList();
    EXPECT_EQ(list.text(1, 18), "");
    EXPECT_EQ(list.text(1, 3), "");   // Adi
    EXPECT_EQ(list.text(1, 2), "0");
    // The older rows move down one and keep their own snapshots.
    EXPECT_EQ(list.text(2, 18), "eski2.jpg");
    EXPECT_EQ(list.text(3, 18), "eski.jpg");
}

TEST_F(MonitorListsTest, AfterAFillTheNewestRecordIsCurrentAndTheRecordHandlerSkippedTheFill)
{
    for (int i = 0; i < 3; ++i)
        add({.card = 100 + i});
    // Tab 5 selects mode 20 and stores it.
    lists->TabMonitoring_Click(5);
    EXPECT_EQ(gMonitorMode, 20);
    EXPECT_EQ(gFilling, 0);
    // After the fill the newest record (card 102) is current, and exactly that move is the last
    // one logged.
    EXPECT_EQ(lists->currentRecord(), 0);
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last(), 0);
    EXPECT_EQ(movedCard.last(), "102");
    // Any move logged while gFilling was -1 would mean the record handler fired mid-fill.
    EXPECT_FALSE(fillingAtMove.contains(-1)) << "the handler ran during the fill";
    // Detail field 0 holds the card ID of the current record.
    EXPECT_EQ(lists->detail().values[0], "102");
    EXPECT_TRUE(lists->colourListVisible());
    EXPECT_FALSE(lists->monitorGridVisible());
}

TEST_F(MonitorListsTest, AnEmptyListLeavesTheHeaderAloneAndTheDetailPaneAsItWas)
{
    // Tab 10 selects mode 21, which has no records yet, so only the header row is filled.
    lists->TabMonitoring_Click(10);   // no door operations yet
    EXPECT_EQ(lists->colourList().rowCount(), 1);
    EXPECT_EQ(lists->colourList().text(0, 1), "EN:ID");
    const DetailPane before = lists->detail();

    // A refresh with nothing to list must leave the detail pane's visibility, captions and picture
    // untouched, keep no current record (-1) and leave gFilling at 0.
    lists->RefreshMonitorGrid(21);
    EXPECT_EQ(lists->colourList().rowCount(), 1);
    EXPECT_EQ(lists->detail().captionVisible, before.captionVisible);
    EXPECT_EQ(lists->detail().valueVisible, before.valueVisible);
    EXPECT_EQ(lists->detail().captions, before.captions);
    EXPECT_EQ(lists->detail().pictureVisible, before.pictureVisible);
    EXPECT_EQ(lists->currentRecord(), -1);
    EXPECT_EQ(gFilling, 0);
}

TEST_F(MonitorListsTest, TheTabsChooseModeListDetailsSwitchAndDetailPane)
{
    add({.id = 8, .card = 5678, .kod = 1});
    add({.id = 7, .kod = 1});
    add({.panel = 4, .door = 3, .id = 6, .direction = 1, .kod = 6});

    lists->setAllDetails(true);
    // Tab 10 selects mode 21, which shows the colour list and both disables and clears the details
    // switch, even though it was just set.
    lists->TabMonitoring_Click(10);
    EXPECT_EQ(gMonitorMode, 21);
    EXPECT_FALSE(lists->monitorGridVisible());
    EXPECT_TRUE(lists->colourListVisible());
    EXPECT_FALSE(lists->allDetailsEnabled());
    EXPECT_FALSE(lists->allDetails());
    const DetailPane &d = lists->detail();
    for (int i = 0; i < DetailPane::kFields; ++i) {
        // In mode 21 only detail fields 8 to 11 are shown.
        EXPECT_EQ(d.captionVisible[size_t(i)], i >= 8 && i <= 11) << i;
        EXPECT_EQ(d.valueVisible[size_t(i)], i >= 8 && i <= 11) << i;
    }
    EXPECT_FALSE(d.pictureVisible);
    // Caption 9 joins two labels: the untranslated Panel: padded with 27 spaces, then the
    // translated Kapı:. Values 9 and 10 hold the panel and door, and value 11 the direction.
    EXPECT_EQ(d.captions[9], QStringLiteral("Panel:") + QString(27, u' ') + "EN:Kapı:");
    EXPECT_EQ(d.values[9], "4");
    EXPECT_EQ(d.values[10], "3");
    EXPECT_EQ(d.values[11], "EN:Çıkış");

    // RefreshMonitorGrid lists the mode it is given and never stores it.
    lists->RefreshMonitorGrid(1);
    EXPECT_EQ(gMonitorMode, 21);

    // Tab 1 shows the grid again, enables the switch, shows every field and the picture, and
    // translates each caption on its own.
    lists->TabMonitoring_Click(1);
    EXPECT_EQ(gMonitorMode, 1);
    EXPECT_TRUE(lists->monitorGridVisible());
    EXPECT_FALSE(lists->colourListVisible());
    EXPECT_TRUE(lists->allDetailsEnabled());
    for (int i = 0; i < DetailPane::kFields; ++i)
        EXPECT_TRUE(d.captionVisible[size_t(i)] && d.valueVisible[size_t(i)]) << i;
    EXPECT_TRUE(d.pictureVisible);
    EXPECT_EQ(d.captions[9], "EN:Panel:");
    EXPECT_EQ(d.captions[4], "EN:Bölüm:");
    // The newest granted record is current; moving the grid's row moves it.
    EXPECT_EQ(d.values[1], "Ali");
    EXPECT_EQ(d.values[12], "11111111111");
    EXPECT_EQ(d.values[11], "EN:Giriş");
    moves.clear();
    // Moving to row 1 shows the ID 8 holder with card 5678 and logs exactly one move.
    lists->setCurrentRecord(1);
    EXPECT_EQ(d.values[1], "Zeynep");
    EXPECT_EQ(d.values[0], "5678");
    EXPECT_EQ(moves, QList<int>{1});

    // Tab 7 selects mode 6: the grid stays, but details and the picture are off.
    lists->TabMonitoring_Click(7);
    EXPECT_EQ(gMonitorMode, 6);
    EXPECT_TRUE(lists->monitorGridVisible());
    EXPECT_FALSE(lists->allDetailsEnabled());
    EXPECT_FALSE(d.pictureVisible);

    // Tab 4 selects mode 4, which turns on the card button and enables details again.
    lists->TabMonitoring_Click(4);
    EXPECT_EQ(gMonitorMode, 4);
    EXPECT_TRUE(lists->cardButtonOn());
    EXPECT_TRUE(lists->allDetailsEnabled());

    lists->TabMonitoring_Click(11);   // no such tab: granted passages
    EXPECT_EQ(gMonitorMode, 1);
}
