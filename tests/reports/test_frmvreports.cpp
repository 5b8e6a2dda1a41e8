// frmVReports offscreen: on the real main window (what it opens on, its one
// instance, the boxes' cascades, the picks through a scripted dialog, one
// export read back, one print to PDF) and over the program's objects for a
// CLIENT station.

#include "reportwindowfixture.h"
#include "visitorfixture.h"

#include "../platform/pdftext.h"
#include "widgets/bandprint.h"
#include "platform/workbookreader.h"
#include "reports/frmvreports.h"
#include "reports/reportdata.h"
#include "reports/reportsmodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>

using namespace vt;
using namespace vt::mainwindow;
using namespace vt::reports;

namespace {

// Drives the visitor-report window offscreen and checks what it opens on, how its filter boxes
// interact, what the pick lists offer and return, and what it exports and prints. The
// VisitorWindow fixture seeds the main database with groups, a renamed zone, two staff users,
// tagged records and visitor data, then opens the window through the main window's menu, so every
// test works on the one instance the reports module holds. Dialogs and outputs are scripted:
// ScriptedPick records each pick-list request and answers with a chosen value, a scripted backup
// dialog answers a path, a scripted opener collects exported files, and a preview callback
// captures the print design and writes a PDF. Results are compared by the card tags of the
// report's rows. ClientVisitorWindow builds the window directly from a config, panel table,
// messages and data environment, and calls Form_Load before reading any control.
QList<int> windowTags(frmVReports &w)
{
    // Reads the tags from the report's record set in its current order, so a sort made through the
    // sort box shows up here as well as a new report.
    return test::cardTags(w.report().mReportRS());
}

using test::child;
using test::ScriptedOpener;

// The pick-list dialog as a script: what it was offered, and the value of
// the returned field in the row the test chooses (none: closed).
struct ScriptedPick
{
    // Counts every call, including ones that return no choice, so a closed dialog still adds one.
    int shown = 0;
    QString title;
    QStringList columns;
    QStringList hidden;
    QStringList searchFields;
    QString returnedField;
    // An empty optional makes the scripted dialog answer as if it had been closed without a
    // choice.
    std::optional<QVariant> choose;

    PickDialog dialog()
    {
        // The lambda keeps a pointer to this ScriptedPick, so the script must outlive the window's
        // use of the dialog; each call overwrites what the previous one recorded.
        return [this](db::RowSet &rows, const PickRequest &r) -> std::optional<QVariant> {
            ++shown;
            title = r.title;
            columns = rows.columns();
            // Rebuilt on every call so it names only the columns hidden in the latest request's
            // layout.
            hidden.clear();
            for (int c = 0; c < r.layout.columnCount(); ++c)
                if (r.layout.column(c).hidden)
                    hidden << r.layout.column(c).name;
            searchFields = r.searchFields;
            returnedField = r.returnedField;
            offered.clear();
            for (int row = 0; row < rows.rowCount(); ++row)
                offered << rows.value(row, r.returnedField).toInt();
            return choose;
        };
    }
    // Filled at call time, so tests can read it after a click.
    QList<int> offered;
};

// Tags of the granted passages on the main database, in the order the window opens on; tests also
// use positions in it, such as 205 at index 2, to find a row.
const QList<int> kGrantedVisitorsNewestFirst{209, 110, 205, 202, 201};

class VisitorWindow : public test::ReportMainWindow
{
protected:
    // Zone 7 gets the name "Depo" that the print test expects after choosing entry 6 of the zone
    // box; user 2, Mehmet Demir in group 1, is the host the pick test chooses.
    void seed(db::Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (4, 'Yonetim')"));
        db.exec(QStringLiteral("UPDATE GlobalZones SET [Global Bolge Adi] = 'Depo' WHERE [Global Bolge No] = 7"));
        db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (1, 101, 'Ayse', "
                               "'Yilmaz', 4), (2, 103, 'Mehmet', 'Demir', 1)"));
        for (const test::TaggedRecord &r : test::reportRecords())
            test::insertTaggedRecord(db, r);
        test::insertVisitorData(db);
    }

    // The main window is opened only once per test; each call reopens the menu entry and returns
    // the module's instance, so a second call returns the same pointer while the window is still
    // open.
    frmVReports *openVisitors()
    {
        // A test may call this more than once, and opening the main window again would rebuild it.
        if (!window)
            open();
        window->openMenuWindow(MenuWindow::VisitorReports);
        // Lets the menu's show and load run before the caller reads any control.
        test::settleEvents();
        return module<ReportsModule>(*window).visitorReports();
    }

    void addVisit(const QString &sql)
    {
        // Writes through its own connection to the main database file, so the change lands after
        // the window has loaded; the connection closes when this helper returns.
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        opened.value().exec(sql);
    }
};

TEST_F(VisitorWindow, OpensOnEveryGrantedVisitorPassageOfEveryPanel)
{
    // Opens with the default filters: every date, every panel, granted passages only.
    frmVReports *w = openVisitors();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ziyaretçi Raporları"));
    EXPECT_EQ(windowTags(*w), kGrantedVisitorsNewestFirst);
    // The count label shows the number of rows, here the five granted passages.
    EXPECT_EQ(child<QLabel>(*w, "lblRecordCount")->text(), QStringLiteral("5"));

    auto *panels = child<QListWidget>(*w, "lstPanel");
    // A main station lists all 64 panels; the list stays disabled while "every station" is ticked.
    ASSERT_EQ(panels->count(), 64);
    EXPECT_EQ(panels->item(63)->text(), QStringLiteral("Panel: 64"));
    EXPECT_EQ(panels->currentRow(), 0);
    EXPECT_FALSE(panels->isEnabled());

    EXPECT_EQ(child<QListWidget>(*w, "lstFields")->count(), 15);
    EXPECT_EQ(child<QComboBox>(*w, "cmbSearchCriter")->count(), 15);
    EXPECT_EQ(child<QComboBox>(*w, "cmbSearchCriter")->currentIndex(), -1);
    // The name list holds one more entry than the 15 shown in the field list and sort box.
    EXPECT_EQ(w->report().mFieldNames().size(), 16);
    EXPECT_EQ(child<QComboBox>(*w, "cmbGroups")->currentText(), QStringLiteral("Genel"));
    EXPECT_EQ(child<QComboBox>(*w, "cmbZones")->currentText(), QStringLiteral("Global Bölge 1"));
    auto *grid = child<QTableView>(*w, "grdReports");
    // Columns 13 and 14 are hidden on opening while column 12 is shown.
    EXPECT_TRUE(grid->isColumnHidden(13));
    EXPECT_TRUE(grid->isColumnHidden(14));
    EXPECT_FALSE(grid->isColumnHidden(12));
    // Each of these controls waits for its "every ..." box to be unticked or its option to be
    // chosen before it becomes usable.
    for (const char *name : {"cmdAra", "cmdAraUsers", "cmbGroups", "cmbZones", "lblAllZones", "lblZoneInfo",
                             "chkReaders(0)", "opsType(0)", "chkTwoDate", "dateStart", "dateEnd", "chkTwoHour",
                             "dtHourStart", "dtHourEnd", "cmdSelectDB"})
        EXPECT_FALSE(child<QWidget>(*w, name)->isEnabled()) << name;
    for (const char *name : {"cmdMakeReport", "cmdPrint", "cmdExportExcel", "cmdClose"})
        EXPECT_TRUE(child<QWidget>(*w, name)->isEnabled()) << name;
    EXPECT_TRUE(child<QRadioButton>(*w, "opsAccessResult(1)")->isChecked());
    // The result options stop before index 4.
    EXPECT_EQ(w->findChild<QRadioButton *>(QStringLiteral("opsAccessResult(4)")), nullptr);
    EXPECT_EQ(child<QTimeEdit>(*w, "dtHourStart")->time(), QTime(8, 15));
    EXPECT_EQ(child<QTimeEdit>(*w, "dtHourEnd")->time(), QTime(18, 0));
    EXPECT_EQ(child<QDateEdit>(*w, "dateStart")->date(), QDate::currentDate());
    EXPECT_EQ(child<QLabel>(*w, "lblCurrentDB")->text(), s->context.gDbPath);

    // The sort box orders the rows on show by the stored column its entry
    // names; the next report comes in the statement's order again.
    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    // Sorting by "Tarih" puts the oldest passage first, the reverse of the opening order: 201,
    // 202, 205, 110, 209.
    sort->setCurrentIndex(sort->findText(QStringLiteral("Tarih")));
    w->cmbSearchCriter_Click();
    EXPECT_EQ(windowTags(*w), (QList<int>{201, 202, 205, 110, 209}));
    child<QPushButton>(*w, "cmdMakeReport")->click();
    // Making a report clears the sort choice, which is why the rows come back newest first.
    EXPECT_EQ(sort->currentIndex(), -1);
    EXPECT_EQ(windowTags(*w), kGrantedVisitorsNewestFirst);

    // The grid grows both ways from its left edge; a size it cannot take
    // leaves the last one it took, and a larger window fits it again.
    const QSize before = grid->size();
    const QSize opened = w->size();
    // Worked numbers: 60 wider and 100 taller gives a grid larger by exactly 60 by 100, with its
    // left edge still at 0.
    w->resize(w->width() + 60, w->height() + 100);
    EXPECT_EQ(grid->size(), before + QSize(60, 100));
    EXPECT_EQ(grid->x(), 0);
    // 10 pixels wide is too small, so the grid keeps the size it last took.
    w->resize(10, 200);
    EXPECT_EQ(grid->size(), before + QSize(60, 100));
    // A window 1000 by 500 larger than on opening gives a grid 1000 by 500 larger than its opening
    // size.
    w->resize(opened + QSize(1000, 500));
    EXPECT_EQ(grid->size(), before + QSize(1000, 500));
    w->close();
}

TEST_F(VisitorWindow, OneWindowBroughtForwardAndFreshAtEachOpening)
{
    frmVReports *w = openVisitors();
    ASSERT_TRUE(w);
    // These changes are kept when the menu opens the same, still-open window again.
    child<QCheckBox>(*w, "chkAllDates")->setChecked(false);
    child<QRadioButton>(*w, "opsAccessResult(0)")->setChecked(true);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    // The second opening returns the same instance rather than a new window.
    EXPECT_EQ(openVisitors(), w);
    EXPECT_FALSE(child<QCheckBox>(*w, "chkAllDates")->isChecked());

    // A report from a backup copy: its rows, the print's connection on it,
    // and no connection to it kept by the window.
    const QString backup = QDir(s->context.folder().backupFolder()).filePath(QStringLiteral("Yedek-01.db"));
    QDir().mkpath(s->context.folder().backupFolder());
    {
        db::Database copy = test::copySchemaDatabase(backup);
        test::insertVisitorData(copy);
    }
    test::ScriptedBackupDialog dialog;
    dialog.answer = backup;
    w->setFileDialog(&dialog);
    child<QCheckBox>(*w, "chkAllDates")->setChecked(true);
    // Choosing the backup option enables the button that asks for a file.
    child<QRadioButton>(*w, "opsDBType(1)")->click();
    child<QPushButton>(*w, "cmdSelectDB")->click();
    EXPECT_EQ(child<QLabel>(*w, "lblCurrentDB")->text(), backup);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    // The backup holds only the visitor data, so tag 110 from the tagged records is absent; with
    // every result kind chosen earlier, denied passages show too.
    EXPECT_EQ(windowTags(*w), (QList<int>{209, 208, 207, 206, 205, 204, 203, 202, 201}));
    // The shared data environment points at the backup for printing, while the window itself keeps
    // no open backup connection, only the source's path.
    ReportDataEnvironment &env = module<ReportsModule>(*window).dataEnvironment();
    EXPECT_EQ(env.dataSource(), backup);
    EXPECT_FALSE(w->report().databaseChoice().mBackupDb().has_value());
    EXPECT_EQ(w->report().mReportSource(), backup);
    w->setFileDialog(nullptr);

    // Waiting until the window is destroyed makes the next opening build a fresh one with default
    // controls.
    ASSERT_TRUE(closeAndWaitGone(*w));
    frmVReports *again = openVisitors();
    ASSERT_TRUE(again);
    // The fresh window resets the shared environment to the main database.
    EXPECT_EQ(env.dataSource(), env.mainDatabasePath());
    EXPECT_TRUE(child<QRadioButton>(*again, "opsDBType(0)")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*again, "chkAllDates")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*again, "opsAccessResult(1)")->isChecked());
    EXPECT_EQ(child<QComboBox>(*again, "cmbSearchCriter")->count(), 15);
    EXPECT_EQ(windowTags(*again), kGrantedVisitorsNewestFirst);
    again->close();
}

TEST_F(VisitorWindow, BoxesCascadeAndTheReportFollowsTheControls)
{
    frmVReports *w = openVisitors();
    ASSERT_TRUE(w);
    auto *zones = child<QCheckBox>(*w, "chkAllZones");
    auto *stations = child<QCheckBox>(*w, "chkAllStations");
    auto *readers = child<QCheckBox>(*w, "chkAllReaders");
    auto *panels = child<QListWidget>(*w, "lstPanel");
    // With stations unticked, panels 1 and 3 are ticked before the zone choice is tried.
    stations->setChecked(false);
    panels->item(0)->setCheckState(Qt::Checked);
    panels->item(2)->setCheckState(Qt::Checked);
    // Zones and stations exclude each other: unticking one ticks the other again and disables its
    // list, but the panel ticks are kept.
    zones->setChecked(false);
    EXPECT_TRUE(stations->isChecked());
    EXPECT_FALSE(panels->isEnabled());
    EXPECT_EQ(panels->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(child<QComboBox>(*w, "cmbZones")->isEnabled());
    stations->setChecked(false);
    EXPECT_TRUE(zones->isChecked());
    EXPECT_FALSE(child<QComboBox>(*w, "cmbZones")->isEnabled());

    // Panels 1 and 3, door 2, granted passages.
    readers->setChecked(false);
    for (int d : {0, 2, 3})
        child<QCheckBox>(*w, QStringLiteral("chkReaders(%1)").arg(d).toLatin1().constData())->setChecked(false);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(windowTags(*w), QList<int>{202});
    readers->setChecked(true);
    stations->setChecked(true);

    // Dates: one day enables the start only, two dates the end too; the
    // hour box is cleared with "every date" and stays so.
    auto *dates = child<QCheckBox>(*w, "chkAllDates");
    auto *twoDates = child<QCheckBox>(*w, "chkTwoDate");
    auto *twoHours = child<QCheckBox>(*w, "chkTwoHour");
    dates->setChecked(false);
    EXPECT_TRUE(child<QWidget>(*w, "dateStart")->isEnabled());
    EXPECT_FALSE(child<QWidget>(*w, "dateEnd")->isEnabled());
    twoDates->setChecked(true);
    EXPECT_TRUE(child<QWidget>(*w, "dateEnd")->isEnabled());
    twoHours->setChecked(true);
    EXPECT_TRUE(child<QWidget>(*w, "dtHourStart")->isEnabled());
    // Ticking and unticking "every date" clears the two-hour choice and disables the hour boxes.
    dates->setChecked(true);
    dates->setChecked(false);
    EXPECT_FALSE(twoHours->isChecked());
    EXPECT_FALSE(child<QWidget>(*w, "dtHourStart")->isEnabled());
    twoDates->setChecked(false);
    // A single day with every result kind gives the two passages of 2 May 2024.
    child<QDateEdit>(*w, "dateStart")->setDate(QDate(2024, 5, 2));
    child<QRadioButton>(*w, "opsAccessResult(0)")->setChecked(true);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(windowTags(*w), (QList<int>{204, 203}));
    dates->setChecked(true);

    // Directions, groups, every result kind.
    child<QCheckBox>(*w, "chkAllTypes")->setChecked(false);
    // Direction option 1 with every date and every result gives 209, 204 and 202.
    child<QRadioButton>(*w, "opsType(1)")->setChecked(true);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(windowTags(*w), (QList<int>{209, 204, 202}));
    child<QCheckBox>(*w, "chkAllTypes")->setChecked(true);
    child<QCheckBox>(*w, "chkAllGroups")->setChecked(false);
    // Calls the group handler directly with entry 1, as a choice in the box would.
    w->cmbGroups_Click(1);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(windowTags(*w), (QList<int>{205, 204, 203}));

    // The column choice is left out of a new report's layout; the ticks
    // stay and apply again at the next click in the list.
    auto *grid = child<QTableView>(*w, "grdReports");
    auto *fields = child<QListWidget>(*w, "lstFields");
    // Unticking a field hides its column at once.
    fields->item(4)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->isColumnHidden(4));
    // A new report shows every column again while the tick stays off.
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_FALSE(grid->isColumnHidden(4));
    EXPECT_EQ(fields->item(4)->checkState(), Qt::Unchecked);
    // Any later tick change applies every tick again, so column 4 is hidden once more.
    fields->item(5)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->isColumnHidden(4));
    // None of these steps shows a message.
    EXPECT_TRUE(s->messages.shown().isEmpty());
    w->close();
}

TEST_F(VisitorWindow, PicksNarrowTheReportToTheChosenVisitAndHost)
{
    frmVReports *w = openVisitors();
    ASSERT_TRUE(w);
    ScriptedPick pick;
    // The script lives for the whole test, longer than any use the window makes of it.
    w->setPickDialog(pick.dialog());
    auto *allVisitors = child<QCheckBox>(*w, "chkAllVisitors");
    auto *lblVisitor = child<QLabel>(*w, "lblVisitor");
    allVisitors->setChecked(false);
    ASSERT_TRUE(child<QPushButton>(*w, "cmdAra")->isEnabled());
    // Every result kind, so a visitor's denied passages count too.
    child<QRadioButton>(*w, "opsAccessResult(0)")->setChecked(true);

    pick.choose = 57;
    child<QPushButton>(*w, "cmdAra")->click();
    // The visitor search returns "Kayit No", hides only "Resim" yet still searches it, and
    // searches every column it shows.
    EXPECT_EQ(pick.title, QStringLiteral("Ziyaretçi Arama"));
    EXPECT_EQ(pick.returnedField, QStringLiteral("Kayit No"));
    EXPECT_EQ(pick.hidden, QStringList{QStringLiteral("Resim")});
    EXPECT_TRUE(pick.searchFields.contains(QStringLiteral("Resim")));
    EXPECT_EQ(pick.searchFields, pick.columns);
    // Only visits that exist at this point are offered, in row order.
    EXPECT_EQ(pick.offered, (QList<int>{5, 57}));
    EXPECT_EQ(lblVisitor->text(), QStringLiteral("Zeynep Kaya"));
    child<QPushButton>(*w, "cmdMakeReport")->click();
    // Visit 57's passages: 205, 204 and 203.
    EXPECT_EQ(windowTags(*w), (QList<int>{205, 204, 203}));

    // Ticking "every visitor" empties the label; the pick stays.
    allVisitors->setChecked(true);
    EXPECT_TRUE(lblVisitor->text().isEmpty());
    allVisitors->setChecked(false);
    EXPECT_TRUE(lblVisitor->text().isEmpty());
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(windowTags(*w), (QList<int>{205, 204, 203}));

    // A second pick replaces the first; closing without a choice empties
    // the label and keeps the visit.
    pick.choose = 5;
    child<QPushButton>(*w, "cmdAra")->click();
    EXPECT_EQ(lblVisitor->text(), QStringLiteral("Ali Veli"));
    // Closing the dialog without a choice counts as the third showing, clears the label and keeps
    // the last chosen visit, 5.
    pick.choose.reset();
    child<QPushButton>(*w, "cmdAra")->click();
    EXPECT_EQ(pick.shown, 3);
    EXPECT_TRUE(lblVisitor->text().isEmpty());
    child<QPushButton>(*w, "cmdMakeReport")->click();
    // Visit 5's passages: 207, 206, 202 and 201.
    EXPECT_EQ(windowTags(*w), (QList<int>{207, 206, 202, 201}));

    // A visit added after the opening is offered, has no name in the
    // window's list, and still narrows the report.
    addVisit(QStringLiteral("INSERT INTO Visitors ([Kayit No], Adi, Soyadi, ID) VALUES (80, 'Yeni', 'Gelen', 1)"));
    addVisit(QStringLiteral("UPDATE AccessDatas SET [Visitor No] = 80 WHERE [Kart ID] = 110"));
    pick.choose = 80;
    child<QPushButton>(*w, "cmdAra")->click();
    // The dialog is filled from the database at each click, so the new visit 80 is offered.
    EXPECT_EQ(pick.offered, (QList<int>{5, 57, 80}));
    // The label is empty because the window's name list was read at opening and has no entry for
    // 80.
    EXPECT_TRUE(lblVisitor->text().isEmpty());
    child<QPushButton>(*w, "cmdMakeReport")->click();
    // Only the passage reassigned to visit 80 remains.
    EXPECT_EQ(windowTags(*w), QList<int>{110});
    allVisitors->setChecked(true);

    // Hosts: staff only, no visitor card.
    child<QCheckBox>(*w, "chkAllUsers")->setChecked(false);
    pick.choose = 2;
    child<QPushButton>(*w, "cmdAraUsers")->click();
    EXPECT_EQ(pick.title, QStringLiteral("Personel Arama"));
    EXPECT_EQ(pick.returnedField, QStringLiteral("ID"));
    EXPECT_TRUE(pick.hidden.isEmpty());
    EXPECT_EQ(pick.offered, (QList<int>{1, 2}));
    EXPECT_EQ(child<QLabel>(*w, "lblUser")->text(), QStringLiteral("Mehmet Demir"));
    child<QPushButton>(*w, "cmdMakeReport")->click();
    // Host 2's visitors' passages: 205, 204 and 203.
    EXPECT_EQ(windowTags(*w), (QList<int>{205, 204, 203}));
    child<QCheckBox>(*w, "chkAllUsers")->setChecked(true);
    // Ticking "every host" clears the host label.
    EXPECT_TRUE(child<QLabel>(*w, "lblUser")->text().isEmpty());
    w->close();
}

TEST_F(VisitorWindow, ExportsTheVisitorColumnsAndPrintsTheLastReport)
{
    frmVReports *w = openVisitors();
    ASSERT_TRUE(w);
    QTemporaryDir out;
    ScriptedOpener opener;
    // Exports go into the temporary folder, and the scripted opener records each file the window
    // would open instead of opening it.
    w->setExportTarget(out.path(), &opener);
    child<QPushButton>(*w, "cmdExportExcel")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    WorkbookReader book;
    // Row 3 holds the headings and data starts at row 4 in the window's order, so 209 is the first
    // data row.
    ASSERT_TRUE(book.open(opener.opened.at(0)));
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Ziyaretçi Raporu")});
    EXPECT_EQ(book.cell(0, 3, 6).value.toString(), QStringLiteral("Ziyaret Sebebi"));
    EXPECT_EQ(book.cell(0, 3, 13).value.toString(), QStringLiteral("Personel Soyadı"));
    EXPECT_EQ(book.cell(0, 4, 2).value.toString(), QStringLiteral("209"));
    // 205 sits at index 2 of the opening order, so its row is 4 + 2 = 6.
    const int zeynep = 4 + int(kGrantedVisitorsNewestFirst.indexOf(205));
    EXPECT_EQ(book.cell(0, zeynep, 3).value.toString(), QStringLiteral("Zeynep"));
    EXPECT_EQ(book.cell(0, zeynep, 12).value.toString(), QStringLiteral("Mehmet"));
    EXPECT_EQ(book.cell(0, 5 + 6, 4).value.toDouble(), 5.0);

    // The print of a zone report: its rows, title and zone column, to PDF.
    child<QCheckBox>(*w, "chkAllZones")->setChecked(false);
    // Entry 6 is the zone renamed "Depo"; every result kind is chosen for the zone report.
    child<QComboBox>(*w, "cmbZones")->setCurrentIndex(6);
    child<QRadioButton>(*w, "opsAccessResult(0)")->setChecked(true);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(w->report().mZoneName(), QStringLiteral("Depo"));
    print::BandDesign printed;
    QList<int> printedTags;
    QString pdf = QDir(out.path()).filePath(QStringLiteral("visitors.pdf"));
    print::RenderResult rendered;
    // The callback captures locals by reference, so it must run before this test ends; it keeps
    // the design, the row tags, and the result of writing the PDF.
    w->setPreview([&](const print::BandDesign &design, const db::RowSet &rows) {
        printed = design;
        for (int r = 0; r < rows.rowCount(); ++r)
            printedTags << rows.value(r, QStringLiteral("Kart ID")).toInt();
        rendered = print::writePdf(design, rows, pdf);
    });
    child<QPushButton>(*w, "cmdPrint")->click();
    // The print receives the window's rows in the same order.
    EXPECT_EQ(printedTags, windowTags(*w));
    EXPECT_EQ(printed.name, QStringLiteral("GenelRaporV"));
    // The title joins the report name, the every-record part and the chosen zone's name.
    EXPECT_EQ(printed.title, QStringLiteral("Ziyaretçi Raporu - Tüm Kayıtlar - Depo"));
    ASSERT_TRUE(rendered.ok) << rendered.error.toStdString();
    const QString page = test::pdfPages(pdf).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Ziyaretçi Raporu - Tüm Kayıtlar - Depo"))) << page.toStdString();
    // A value from the zone report's rows appears in the PDF's text as well as the title.
    EXPECT_TRUE(page.contains(QStringLiteral("Teslimat"))) << page.toStdString();
    EXPECT_TRUE(s->messages.shown().isEmpty());
    w->close();
}

TEST_F(VisitorWindow, RowPicturesShowTheVisitorsPhoto)
{
    // Two pictures of different sizes, so the size of the shown pixmap tells which file the window
    // loaded.
    const QString photos = QDir(folder().path()).filePath(QStringLiteral("Resimler"));
    ASSERT_TRUE(QDir().mkpath(photos));
    for (const auto &[name, size] : {std::pair{"NoImage.jpg", 20}, std::pair{"ali.jpg", 10}}) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(photos + QLatin1Char('/') + QLatin1String(name), "JPG"));
    }
    frmVReports *w = openVisitors();
    ASSERT_TRUE(w);
    auto *grid = child<QTableView>(*w, "grdReports");
    auto *photo = child<QLabel>(*w, "picMonitor");
    const auto shown = [](QLabel *box) { return box->pixmap().isNull() ? QSize() : box->pixmap().size(); };
    // The first row's visit is gone: the placeholder.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The first row's visit has no record, so the 20 by 20 placeholder is shown.
    EXPECT_EQ(shown(photo), QSize(20, 20));
    // Tag 201 sits at index 4; selecting its row loads that visitor's 10 by 10 photo.
    grid->setCurrentIndex(grid->model()->index(int(kGrantedVisitorsNewestFirst.indexOf(201)), 0));
    EXPECT_EQ(shown(photo), QSize(10, 10));
    w->close();
}

// A CLIENT station's window, made over the program's objects directly.
class ClientVisitorWindow : public test::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        // Adds the visitor data to the database the fixture has already opened.
        test::insertVisitorData(db);
    }
};

TEST_F(ClientVisitorWindow, ListsTheWatchedPanelsOnly)
{
    // Watched panel numbers, the panel list's expected texts, and the tags the window should open
    // on.
    struct Case
    {
        QList<int> watched;
        QStringList items;
        QList<int> opening;
    };
    // Panels 3 and 5 have no passages, so the window opens empty; no watched panel gives an empty
    // list; panels 1 and 9 give four granted passages.
    const QList<Case> cases{
        {{3, 5}, {QStringLiteral("Panel: 3"), QStringLiteral("Panel: 5")}, {}},
        {{}, {}, {}},
        {{1, 9}, {QStringLiteral("Panel: 1"), QStringLiteral("Panel: 9")}, {209, 110, 202, 201}},
    };
    for (const Case &c : cases) {
        // Labels each case's failures by how many panels it watches.
        SCOPED_TRACE(c.watched.size());
        ConfigRecord config;
        config.StationMode = 0;
        for (int n : c.watched)
            config.setWatchPanel(n, 1);
        PanelTable panels;
        ScriptedMessages messages;
        ReportDataEnvironment env(path());
        // Built directly from the station's objects with no main window; Form_Load must run before
        // any control is read.
        frmVReports w({db, config, panels, nullptr, messages, env, path(), filePath(QStringLiteral("Yedek"))});
        w.Form_Load();
        auto *list = w.findChild<QListWidget *>(QStringLiteral("lstPanel"));
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(windowTags(w), c.opening);
        EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(),
                  QString::number(c.opening.size()));
        EXPECT_EQ(w.findChild<QListWidget *>(QStringLiteral("lstFields"))->count(), 15);
        EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cmbSearchCriter"))->count(), 15);
        // Item 1 is "Panel: 9", so ticking it alone must report panel 9's passage rather than the
        // panel at row 1.
        if (c.watched == QList<int>{1, 9}) {
            // The ticked item stands for the number it shows.
            w.findChild<QCheckBox *>(QStringLiteral("chkAllStations"))->setChecked(false);
            list->item(1)->setCheckState(Qt::Checked);
            w.cmdMakeReport_Click();
            EXPECT_EQ(windowTags(w), QList<int>{209});
        }
        // No case shows a message.
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

TEST_F(ClientVisitorWindow, ABackupThatDoesNotOpenIsToldAndTheMainDatabaseRead)
{
    ConfigRecord config;
    config.StationMode = 1;
    PanelTable panels;
    ScriptedMessages messages;
    ReportDataEnvironment env(path());
    frmVReports w({db, config, panels, nullptr, messages, env, path(), filePath(QStringLiteral("Yedek"))});
    w.Form_Load();
    test::ScriptedBackupDialog dialog;
    // The chosen path does not exist, so opening it fails.
    dialog.answer = filePath(QStringLiteral("Yedek/none.db"));
    w.setFileDialog(&dialog);
    w.opsDBType_Click(1);
    w.cmdSelectDB_Click();
    w.cmdMakeReport_Click();
    EXPECT_EQ(windowTags(w), kGrantedVisitorsNewestFirst);
    // The failure is told once, and the report still comes from the main database with the default
    // granted filter.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().at(0).keys.contains(
        QStringLiteral("Seçilen veritabanına bağlantı sağlanamadı, Ana veritabanı kullanılacak.")));
    // After the failure the window goes back to the main-database option, which leaves the file
    // button disabled.
    EXPECT_FALSE(w.findChild<QPushButton *>(QStringLiteral("cmdSelectDB"))->isEnabled());
    // The window names the database its rows came from.
    EXPECT_TRUE(w.findChild<QRadioButton *>(QStringLiteral("opsDBType(0)"))->isChecked());
    EXPECT_FALSE(w.findChild<QRadioButton *>(QStringLiteral("opsDBType(1)"))->isChecked());
    // The label names the database the rows were read from, not the failed choice.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblCurrentDB"))->text(), path());
}

} // namespace
