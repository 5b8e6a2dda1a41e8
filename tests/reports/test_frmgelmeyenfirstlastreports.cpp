// The attendance window offscreen over a small database: its opening, the
// "all" boxes, the lookups' first rows, the backup choice, the zone column,
// the column choice, a report the database refuses, and the grid's size.

#include "peoplefixture.h"

#include "reports/frmgelmeyenfirstlastreports.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace vt;
using namespace vt::reports;

namespace {

class AttendanceWindow : public test::PeopleWindowTest<frmGelmeyenFirstLastReports>
{
protected:
    // The base database fixture is set up first, and the station mode is set on config before the
    // window is built from the services. The scripted dialog is attached before load, so every
    // later file choice comes from dialog.answer and never from a real dialog.
    void SetUp() override
    {
        ReportDatabase::SetUp();
        config.StationMode = 1;
        w = std::make_unique<frmGelmeyenFirstLastReports>(services(backupFolder()));
        w->setFileDialog(&dialog);
        load(*w);
    }

    // Checks one of the four report-kind radios, sets the day and clicks the make button. Any type
    // other than 0, 1 or 2 selects opsReportType(3); for example, report(2, day) checks
    // opsReportType(2).
    void report(int type, const QDate &day)
    {
        child<QRadioButton>(type == 0 ? "opsReportType(0)" : type == 1 ? "opsReportType(1)"
                                        : type == 2                     ? "opsReportType(2)"
                                                                        : "opsReportType(3)")
            ->setChecked(true);
        child<QDateEdit>("dateGelmeyen")->setDate(day);
        child<QPushButton>("cmdMakeReport")->click();
    }

    // Answers the window's file dialog; a test sets answer before calling cmdSelectDB_Click so the
    // selection needs no user.
    test::ScriptedBackupDialog dialog;
};

// Checks the state right after load. The first report kind and today's date are chosen, and all
// four all-boxes are ticked. The days field is hidden but already holds 45. The main database is
// named, and its chooser button is disabled. The counter, field list and sort box are empty. Print
// is enabled, while export stays disabled until a report exists.
TEST_F(AttendanceWindow, OpensFreshWithEveryFilterOff)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gelen-Gelmeyen ve Ilk Giriş-Son Çıkış Raporları"));
    EXPECT_TRUE(child<QRadioButton>("opsReportType(0)")->isChecked());
    EXPECT_EQ(child<QDateEdit>("dateGelmeyen")->date(), QDate::currentDate());
    for (const char *box : {"chkAllSirket", "chkAllDepartman", "chkAllZones", "chkAllGroups"})
        EXPECT_TRUE(child<QCheckBox>(box)->isChecked()) << box;
    EXPECT_FALSE(child<QLabel>("lblLastDay")->isVisible());
    EXPECT_FALSE(child<QLineEdit>("txtLastDay")->isVisible());
    EXPECT_EQ(child<QLineEdit>("txtLastDay")->text(), QStringLiteral("45"));
    EXPECT_TRUE(child<QRadioButton>("opsDBType(0)")->isChecked());
    EXPECT_EQ(child<QLabel>("lblCurrentDB")->text(), path());
    EXPECT_FALSE(child<QPushButton>("cmdSelectDB")->isEnabled());
    EXPECT_EQ(child<QLabel>("lblRecordCount")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QListWidget>("lstFields")->count(), 0);
    EXPECT_EQ(child<QComboBox>("cmbSearchCriter")->count(), 0);
    EXPECT_EQ(child<QComboBox>("cmbSirket")->currentText(), QStringLiteral("Acme"));
    EXPECT_EQ(child<QComboBox>("cmbDepartman")->currentText(), QStringLiteral("Muhasebe"));
    EXPECT_EQ(child<QComboBox>("cmbGroups")->currentText(), QStringLiteral("Genel"));
    EXPECT_TRUE(child<QPushButton>("cmdPrint")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdExportExcel")->isEnabled());

    // Only the passive list asks for its days; the typed number stays.
    child<QLineEdit>("txtLastDay")->setText(QStringLiteral("12"));
    // The order 3, 1, 3, 0 shows and hides the days field twice, so both directions are covered
    // from each state. The final text check proves the clicks never reset the typed value.
    for (int type : {3, 1, 3, 0}) {
        w->opsReportType_Click(type);
        EXPECT_EQ(child<QLineEdit>("txtLastDay")->isVisible(), type == 3);
        EXPECT_EQ(child<QLabel>("lblLastDay")->isVisible(), type == 3);
    }
    EXPECT_EQ(child<QLineEdit>("txtLastDay")->text(), QStringLiteral("12"));
}

// Each all-box is paired with the widgets it enables and disables. The group box's entry holds
// only its combo, because lblGroups stays enabled; that label is checked separately in every
// round.
TEST_F(AttendanceWindow, EachAllBoxGovernsItsChooser)
{
    const struct
    {
        const char *box;
        QList<const char *> follow;
    } cases[] = {{"chkAllSirket", {"lblSirket", "cmbSirket"}},
                 {"chkAllDepartman", {"lblDepartman", "cmbDepartman"}},
                 {"chkAllZones", {"lblAllZones", "cmbZones"}},
                 {"chkAllGroups", {"cmbGroups"}}};
    // For every box the followers are disabled while it is ticked, enabled after unticking and
    // disabled again after re-ticking.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        for (const char *control : c.follow)
            EXPECT_FALSE(child<QWidget>(control)->isEnabled()) << control;
        tick(c.box, false);
        for (const char *control : c.follow)
            EXPECT_TRUE(child<QWidget>(control)->isEnabled()) << control;
        tick(c.box, true);
        for (const char *control : c.follow)
            EXPECT_FALSE(child<QWidget>(control)->isEnabled()) << control;
        // The group's label is never disabled.
        EXPECT_TRUE(child<QLabel>("lblGroups")->isEnabled());
    }
}

// Unticking the company box without touching its combo filters by whatever entry the combo already
// shows after load.
TEST_F(AttendanceWindow, AnUntouchedListFiltersByItsFirstRow)
{
    tick("chkAllSirket", false);
    report(2, QDate(2024, 5, 1));
    // Acme is Ayse's company: her two cards of the day, not Mehmet's.
    db::RowSet &rows = w->report().ReportRS();
    // Both rows carry ID 1, so no other person's cards passed the company filter.
    ASSERT_EQ(rows.rowCount(), 2);
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_EQ(rows.value(r, QStringLiteral("ID")).toInt(), 1);
    // The filter text starts with the chosen company name followed by " - ".
    EXPECT_TRUE(w->report().ReportFilterText().startsWith(QStringLiteral("Acme - ")));
    EXPECT_EQ(child<QLabel>("lblRecordCount")->text(), QStringLiteral("2"));

    // The group list moves only by its own click.
    tick("chkAllSirket", true);
    // Unticking the group box filters by the group combo's current entry, which leaves one row
    // with card 103. The group handler called with index 1 then changes the filter, so the next
    // report has two rows.
    tick("chkAllGroups", false);
    report(2, QDate(2024, 5, 1));
    ASSERT_EQ(w->report().ReportRS().rowCount(), 1);
    EXPECT_EQ(w->report().ReportRS().value(0, QStringLiteral("Kart ID")).toInt(), 103);
    w->cmbGroups_Click(1);
    report(2, QDate(2024, 5, 1));
    EXPECT_EQ(w->report().ReportRS().rowCount(), 2);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Backup mode clears the shown path and enables the selector. A file that is not a database is
// still accepted and named. The report then shows one message, reads from the main database and
// switches the window back to main mode.
TEST_F(AttendanceWindow, ANonDatabaseBackupFallsBackToTheMainDatabase)
{
    w->opsDBType_Click(1);
    EXPECT_TRUE(child<QLabel>("lblCurrentDB")->text().isEmpty());
    EXPECT_TRUE(child<QPushButton>("cmdSelectDB")->isEnabled());

    // The file holds plain text, so opening it as a database must fail.
    const QString text = filePath(QStringLiteral("notes.db"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database\n");
    }
    dialog.answer = text;
    w->cmdSelectDB_Click();
    EXPECT_EQ(child<QLabel>("lblCurrentDB")->text(), text);

    report(0, QDate(2024, 5, 1));
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(w->report().ReportRS().rowCount(), 2) << "read from the main database";
    // The window names the main database the rows came from.
    EXPECT_FALSE(child<QPushButton>("cmdSelectDB")->isEnabled());
    EXPECT_EQ(child<QLabel>("lblCurrentDB")->text(), path());
    EXPECT_TRUE(child<QRadioButton>("opsDBType(0)")->isChecked());
}

// The main database first yields two rows, so the zero that follows proves the refused report
// cleared the earlier result instead of keeping it.
TEST_F(AttendanceWindow, ARefusedReportIsToldAndLeavesNothing)
{
    // A backup of an older make: Users without the placeholder column.
    const QString backup = filePath(QStringLiteral("old.db"));
    // The copy is taken from the main database, and its Users table is then altered to drop the
    // Tmp column.
    ASSERT_TRUE(QFile::copy(path(), backup));
    {
        auto old = db::Database::open(backup);
        ASSERT_TRUE(old.ok());
        ASSERT_TRUE(old.value().exec(QStringLiteral("ALTER TABLE Users DROP COLUMN Tmp")).ok());
    }
    report(0, QDate(2024, 5, 1));
    ASSERT_EQ(child<QLabel>("lblRecordCount")->text(), QStringLiteral("2"));

    w->opsDBType_Click(1);
    dialog.answer = backup;
    w->cmdSelectDB_Click();
    report(0, QDate(2024, 5, 1));
    // Exactly one message is shown, and it names the missing column. The counter, grid, field list
    // and sort box are all emptied, and the window stays enabled.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().first().text.contains(QStringLiteral("Tmp"))) << "the reason is told";
    EXPECT_EQ(child<QLabel>("lblRecordCount")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QTableView>("grdReports")->model()->rowCount(), 0);
    EXPECT_EQ(child<QListWidget>("lstFields")->count(), 0);
    EXPECT_EQ(child<QComboBox>("cmbSearchCriter")->count(), 0);
    EXPECT_TRUE(w->isEnabled());
}

// Without a zone, 11 fields are listed while the result holds 12 names, and grid column 11 is
// hidden: the zone column exists but is neither shown nor listed. With the zone box unticked, that
// column is listed and shown. Each row then carries the combo's zone name, which ReportZoneName
// also returns.
TEST_F(AttendanceWindow, TheZoneColumnIsListedAndFilledOnlyWithAZone)
{
    const QString zoneColumn = QStringLiteral("Global Bolge Adi");
    report(0, QDate(2024, 5, 1));
    EXPECT_EQ(fieldItems().size(), 11);
    EXPECT_FALSE(fieldItems().contains(zoneColumn));
    EXPECT_EQ(w->report().ReportFieldNames().size(), 12);
    EXPECT_TRUE(child<QTableView>("grdReports")->isColumnHidden(11));

    // No configured panel carries the zone: every panel counts.
    tick("chkAllZones", false);
    report(0, QDate(2024, 5, 1));
    EXPECT_TRUE(fieldItems().contains(zoneColumn));
    EXPECT_FALSE(child<QTableView>("grdReports")->isColumnHidden(11));
    db::RowSet &rows = w->report().ReportRS();
    ASSERT_EQ(rows.rowCount(), 2);
    const QString zone = child<QComboBox>("cmbZones")->currentText();
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_EQ(rows.value(r, zoneColumn).toString(), zone);
    EXPECT_EQ(w->report().ReportZoneName(), zone);
    // Counts Users rows with a non-null Tmp; zero shows the zone name was filled only into the
    // result rows.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Tmp IS NOT NULL")).toInt(), 0)
        << "the name is shown, never stored";
}

// Field list items map one to one onto grid columns: unchecking item 2 hides column 2 and leaves
// column 3 visible, and checking it again shows column 2.
TEST_F(AttendanceWindow, UntickingAFieldHidesItsColumn)
{
    report(1, QDate(2024, 5, 2));
    auto *list = child<QListWidget>("lstFields");
    auto *grid = child<QTableView>("grdReports");
    // More than three items guarantees that items 2 and 3, and columns 2 and 3, exist.
    ASSERT_GT(list->count(), 3);
    list->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_FALSE(grid->isColumnHidden(3));
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_FALSE(grid->isColumnHidden(2));

    // A sort orders by the stored column; a text naming none leaves it.
    db::RowSet &rows = w->report().ReportRS();
    ASSERT_EQ(rows.rowCount(), 2);
    ASSERT_EQ(rows.value(0, QStringLiteral("ID")).toInt(), 1);
    // A sort by a stored column returns true and puts the row with surname Demir first. A text
    // with a bracket and comment marks that names no column returns false and keeps that order.
    EXPECT_TRUE(w->report().cmbSearchCriter_Click(QStringLiteral("Soyadi")));
    EXPECT_EQ(rows.value(0, QStringLiteral("Soyadi")).toString(), QStringLiteral("Demir"));
    EXPECT_FALSE(w->report().cmbSearchCriter_Click(QStringLiteral("Soyadi] DESC --")));
    EXPECT_EQ(rows.value(0, QStringLiteral("Soyadi")).toString(), QStringLiteral("Demir"));
}

// The grid's height grows by exactly the 150 added to the window, and its width comes within 20
// pixels of the window's width.
TEST_F(AttendanceWindow, TheGridFollowsTheWindow)
{
    auto *grid = child<QTableView>("grdReports");
    const int before = grid->height();
    w->resize(w->width() + 200, w->height() + 150);
    // processEvents delivers the resize so the grid has followed it before it is measured.
    QApplication::processEvents();
    EXPECT_EQ(grid->height(), before + 150);
    EXPECT_GT(grid->width(), w->width() - 20);
}

} // namespace

#include "reports/reportsmodule.h"

namespace {

using namespace vt::mainwindow;

// On the real main window with every module, in English.
class AttendanceFromMenu : public test::PeopleMenuTest
{
protected:
    // The language database gets three users and no access records, so a no-show report for today
    // lists all three.
    void SetUp() override
    {
        prepare(QStringLiteral(VT_LANG_DB),
                {QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (1, 101, 'Zeynep', 'Kaya'), "
                                "(2, 102, 'Ali', 'Celik'), (3, 103, 'Mert', 'Aksoy')")});
    }
};

TEST_F(AttendanceFromMenu, OneWindowAndASortByTheStoredColumnInEnglish)
{
    // ASSERT_NO_FATAL_FAILURE ends the test if starting the main window fails.
    ASSERT_NO_FATAL_FAILURE(startWindow(true));

    // Opening from the menu twice must return the same window pointer, and that window has no
    // parent widget.
    window->openMenuWindow(MenuWindow::GelmeyenFirstLast);
    QApplication::processEvents();
    auto &reports = module<ReportsModule>(*window);
    frmGelmeyenFirstLastReports *w = reports.attendanceReports();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr) << "shown beside the main window";
    window->openMenuWindow(MenuWindow::GelmeyenFirstLast);
    QApplication::processEvents();
    EXPECT_EQ(reports.attendanceReports(), w) << "one window, brought forward";

    // Nobody came today: everybody is absent, in the statement's order.
    w->findChild<QRadioButton *>(QStringLiteral("opsReportType(1)"))->setChecked(true);
    // The handler is called directly after the radio is checked, so the report kind is read from
    // the radio.
    w->cmdMakeReport_Click();
    db::RowSet &rows = w->report().ReportRS();
    ASSERT_EQ(rows.rowCount(), 3);
    auto *sort = w->findChild<QComboBox *>(QStringLiteral("cmbSearchCriter"));
    // The sort box is searched by the English caption, while row values are still read by their
    // stored name Soyadi.
    const int surname = sort->findText(QStringLiteral("Surname"));
    ASSERT_GE(surname, 0) << "the sort box holds the translated names";
    sort->setCurrentIndex(surname);
    w->cmbSearchCriter_Click();
    // Ascending by surname, Aksoy comes first and Kaya third of the three rows.
    EXPECT_EQ(rows.value(0, QStringLiteral("Soyadi")).toString(), QStringLiteral("Aksoy"));
    EXPECT_EQ(rows.value(2, QStringLiteral("Soyadi")).toString(), QStringLiteral("Kaya"));

    // A report for one zone shows the zone's column under its English name;
    // the first-in/last-out report its group's column under the name its
    // export gives it.
    w->findChild<QCheckBox *>(QStringLiteral("chkAllZones"))->setChecked(false);
    auto *grid = w->findChild<QTableView *>(QStringLiteral("grdReports"));
    auto *fields = w->findChild<QListWidget *>(QStringLiteral("lstFields"));
    // Each report kind is listed with its stored column name and its English caption. For each
    // one, the column must exist in the rows, be visible in the grid and have the caption as its
    // header. The field list must hold the caption once and never the stored name.
    const struct
    {
        const char *type;
        QString stored;
        QString shown;
    } english[] = {
        {"opsReportType(1)", QStringLiteral("Global Bolge Adi"), QStringLiteral("Global Zone Name")},
        {"opsReportType(2)", QStringLiteral("Grup"), QStringLiteral("Group")},
    };
    for (const auto &c : english) {
        SCOPED_TRACE(c.stored.toStdString());
        w->findChild<QRadioButton *>(QString::fromLatin1(c.type))->setChecked(true);
        w->cmdMakeReport_Click();
        // indexOf returns -1 for a missing name, which the following assertion rejects.
        const int column = int(w->report().ReportRS().columns().indexOf(c.stored));
        ASSERT_GE(column, 0);
        EXPECT_FALSE(grid->isColumnHidden(column));
        EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), c.shown);
        EXPECT_EQ(fields->findItems(c.shown, Qt::MatchExactly).size(), 1);
        EXPECT_TRUE(fields->findItems(c.stored, Qt::MatchExactly).isEmpty());
    }
    w->close();
}

} // namespace
