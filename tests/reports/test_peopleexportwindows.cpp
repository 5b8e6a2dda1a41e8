// The export buttons of the people-report windows (attendance, staff list,
// inside/outside) offscreen over a small database: the workbook follows the
// report on show, in its order; the attendance window is busy while it is
// written, the staff list window is not.

#include "peoplefixture.h"

#include "platform/fileopener.h"
#include "widgets/gridview.h"
#include "platform/workbookreader.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frminoutreport.h"
#include "reports/frmpersonellistreports.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::reports;

namespace {

// Takes the file as the desktop would, noting how the window stood then.
class WatchingOpener final : public FileOpener
{
public:
    // Called with the written workbook. It records the path and how the window stood at that
    // moment. Returning true reports the file as opened.
    bool openFile(const QString &path) override
    {
        opened << path;
        windowEnabled = window->isEnabled();
        // The cursor pointer is checked for null before its shape is read, because no override
        // cursor may be set.
        waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        gridVisible = grid->isVisible();
        return true;
    }
    // Both must be set before the first export, because openFile dereferences them without a
    // check.
    QWidget *window = nullptr;
    QWidget *grid = nullptr;
    QStringList opened;
    // These defaults are what the tests read if openFile never ran. The later checks of
    // gridVisible, and of the attendance window's state, expect the opposite values, so they fail
    // when the opener was not called.
    bool windowEnabled = true;
    bool waitCursor = false;
    bool gridVisible = true;
};

// A workbook the opener took, with a few readers.
struct Exported
{
    WorkbookReader book;
    // Everything is read from the first sheet, which is the only one an export writes.
    QString text(int row, int column) const { return book.cell(0, row, column).value.toString(); }
    // Columns 1 to columns of row r, as text. An empty cell gives an empty string.
    QStringList row(int r, int columns) const
    {
        QStringList out;
        for (int c = 1; c <= columns; ++c)
            out << text(r, c);
        return out;
    }
};

// Presses the window's export button and opens the workbook that reached the opener.
Exported pressExport(QWidget *window, WatchingOpener &opener)
{
    // Counting paths before the click tells a new export apart from earlier ones in the same test.
    const qsizetype before = opener.opened.size();
    auto *button = window->findChild<QPushButton *>(QStringLiteral("cmdExportExcel"));
    // A missing or disabled button fails here. A disabled QPushButton ignores click(), so the
    // count check below fails as well.
    EXPECT_TRUE(button && button->isEnabled());
    if (button)
        button->click();
    Exported out;
    EXPECT_EQ(opener.opened.size(), before + 1);
    // The reader is opened only when exactly one new path came in. Otherwise an empty reader is
    // returned, and the caller's checks fail on it.
    if (opener.opened.size() == before + 1) {
        EXPECT_TRUE(out.book.open(opener.opened.last())) << out.book.errorString().toStdString();
    }
    return out;
}

class AttendanceExport : public test::PeopleWindowTest<frmGelmeyenFirstLastReports>
{
protected:
    void SetUp() override
    {
        // The database is set up and the config adjusted before the window is built from the
        // services.
        ReportDatabase::SetUp();
        config.StationMode = 1;
        w = std::make_unique<frmGelmeyenFirstLastReports>(services(backupFolder()));
        ASSERT_TRUE(out.isValid());
        // Set before load, so every export in these tests writes into the temporary folder and
        // hands its path to the opener.
        w->setExportTarget(out.path(), &opener);
        opener.window = w.get();
        // The grid the opener checks for visibility is the window's grdReports view.
        opener.grid = child<QTableView>("grdReports");
        load(*w);
    }

    // Picks report type opsReportType(type), sets the day and makes the report. In these tests
    // type 0 is present, 1 is absent and 2 is first in / last out, as the titles they expect show.
    void report(int type, const QDate &day)
    {
        child<QRadioButton>(QStringLiteral("opsReportType(%1)").arg(type).toLatin1().constData())->setChecked(true);
        child<QDateEdit>("dateGelmeyen")->setDate(day);
        child<QPushButton>("cmdMakeReport")->click();
    }
    // Presses the button and opens the one new workbook.
    WorkbookReader exported()
    {
        const qsizetype before = opener.opened.size();
        child<QPushButton>("cmdExportExcel")->click();
        WorkbookReader book;
        EXPECT_EQ(opener.opened.size(), before + 1);
        if (opener.opened.size() == before + 1) {
            EXPECT_TRUE(book.open(opener.opened.last())) << book.errorString().toStdString();
        }
        return book;
    }
    static QStringList row(const WorkbookReader &book, int r, int columns)
    {
        QStringList out;
        for (int c = 1; c <= columns; ++c)
            out << book.cell(0, r, c).value.toString();
        return out;
    }

    // Every workbook of a test goes into this folder, which is removed with the fixture.
    QTemporaryDir out;
    WatchingOpener opener;
};

TEST_F(AttendanceExport, FollowsTheReportOnShowNotTheBoxesAtTheClick)
{
    // With no report made there is nothing to export, so the button starts disabled.
    EXPECT_FALSE(child<QPushButton>("cmdExportExcel")->isEnabled()) << "nothing to export before a report";

    // First in / last out over every zone; then the type and the zone box
    // change without a new report.
    report(2, QDate(2024, 5, 1));
    ASSERT_EQ(w->report().ReportRS().rowCount(), 3);
    EXPECT_TRUE(child<QPushButton>("cmdExportExcel")->isEnabled());
    // Both boxes change after the report. The workbook must still match the first/last report for
    // every zone.
    child<QRadioButton>("opsReportType(0)")->setChecked(true);
    child<QCheckBox>("chkAllZones")->setChecked(false);
    {
        const WorkbookReader book = exported();
        EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("İlk Giriş - Son Çıkış Raporu")});
        EXPECT_EQ(book.cell(0, 1, 1).value.toString(), QStringLiteral("İlk Giriş - Son Çıkış Raporu"));
        // The eleventh column is empty, because the first/last layout has ten columns.
        EXPECT_EQ(row(book, 3, 11), (QStringList{"ID", "Kart ID", "Adı", "Soyadı", "Şirket", "Departman", "Blok",
                                                 "Grup", "İlk Kayıt", "Son Kayıt", ""}));
        // Row 4, column 9 is the first record's first entry. It must come back as a date-time on
        // the report's day.
        const auto first = book.dateTime(0, 4, 9);
        ASSERT_TRUE(first.has_value()) << "the first record a date-time";
        EXPECT_EQ(first->date(), QDate(2024, 5, 1));
        // Three records put the count on row 3 + 6 = 9.
        EXPECT_EQ(book.cell(0, 9, 4).value.toDouble(), 3.0);
    }

    // Who came, in a zone; the zone box ticked again before the export.
    report(0, QDate(2024, 5, 1));
    // The zone the report was made for, read while the box still shows it.
    const QString zone = child<QComboBox>("cmbZones")->currentText();
    ASSERT_FALSE(zone.isEmpty());
    // Ticking "all zones" after the report must not drop the zone column.
    child<QCheckBox>("chkAllZones")->setChecked(true);
    {
        const WorkbookReader book = exported();
        EXPECT_EQ(book.cell(0, 1, 1).value.toString(),
                  QStringLiteral("Gelen Personel Raporu - Global Bölge: ") + zone);
        // Column 12 is the zone column, after the eleven list columns. Both record rows carry the
        // chosen zone.
        EXPECT_EQ(book.cell(0, 3, 12).value.toString(), QStringLiteral("Global Bölge Adı"));
        EXPECT_EQ(book.cell(0, 4, 12).value.toString(), zone);
        EXPECT_EQ(book.cell(0, 5, 12).value.toString(), zone);
        // Two records, so the count is on row 8.
        EXPECT_EQ(book.cell(0, 8, 4).value.toDouble(), 2.0);
    }

    // And over every zone again: no zone column, no suffix.
    report(0, QDate(2024, 5, 1));
    // Unticking after the report must not bring back the zone column.
    child<QCheckBox>("chkAllZones")->setChecked(false);
    {
        const WorkbookReader book = exported();
        EXPECT_EQ(book.cell(0, 1, 1).value.toString(), QStringLiteral("Gelen Personel Raporu"));
        EXPECT_EQ(book.cell(0, 3, 12).type, CellType::Empty);
        EXPECT_EQ(book.cell(0, 4, 12).type, CellType::Empty);
    }
    // No message box appeared during any of the three exports.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(AttendanceExport, InTheGridsOrderWhileTheWindowWaits)
{
    // Nobody came on a day without records: everybody absent.
    report(1, QDate(2024, 6, 1));
    db::RowSet &rows = w->report().ReportRS();
    ASSERT_EQ(rows.rowCount(), 2);
    auto *sort = child<QComboBox>("cmbSearchCriter");
    // Setting the combo does not reorder the rows by itself. The handler call applies the sort.
    sort->setCurrentIndex(sort->findText(QStringLiteral("Soyadi")));
    w->cmbSearchCriter_Click();
    ASSERT_EQ(rows.value(0, QStringLiteral("Soyadi")).toString(), QStringLiteral("Demir"));
    // The second record current, the surname unticked.
    auto *grid = child<QTableView>("grdReports");
    // Row 1 is made current so the test can see the grid return to row 0 afterwards.
    grid::selectRow(grid, 1);
    // Position 3 of the field list is the surname.
    child<QListWidget>("lstFields")->item(3)->setCheckState(Qt::Unchecked);

    const WorkbookReader book = exported();
    // The surname is gone and the next heading moves up into its place.
    EXPECT_EQ(row(book, 3, 3), (QStringList{"ID", "Kart ID", "Adı"}));
    EXPECT_EQ(book.cell(0, 3, 4).value.toString(), QStringLiteral("TCKimlik")) << "the surname closed up";
    // The records appear in the grid's sorted order, not in the order of their IDs.
    EXPECT_EQ(row(book, 4, 3), (QStringList{"2", "103", "Mehmet"}));
    EXPECT_EQ(row(book, 5, 3), (QStringList{"1", "101", "Ayse"}));
    // Two records, so the count row is 2 + 6 = 8.
    EXPECT_EQ(book.lastRow(0), 8);

    // Meanwhile the window was disabled and waiting, the grid hidden.
    EXPECT_FALSE(opener.windowEnabled);
    EXPECT_TRUE(opener.waitCursor);
    EXPECT_FALSE(opener.gridVisible);
    // Afterwards all back, the grid on its first row, the rows unchanged.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(grid->isVisible());
    // Afterwards the grid shows again, on its first row.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The sort survives the export.
    EXPECT_EQ(rows.value(0, QStringLiteral("Soyadi")).toString(), QStringLiteral("Demir"));
    EXPECT_EQ(grid->model()->rowCount(), 2);
}

TEST_F(AttendanceExport, AnEmptyReportGivesHeadingsAndACountOfNought)
{
    report(0, QDate(2024, 6, 1));
    ASSERT_EQ(w->report().ReportRS().rowCount(), 0);
    const WorkbookReader book = exported();
    EXPECT_EQ(book.cell(0, 3, 1).value.toString(), QStringLiteral("ID"));
    EXPECT_EQ(book.cell(0, 3, 11).value.toString(), QStringLiteral("Geçiş Grubu"));
    // No record row. The count label and a zero follow on row 0 + 6 = 6.
    EXPECT_EQ(book.cell(0, 4, 1).type, CellType::Empty);
    EXPECT_EQ(book.cell(0, 6, 2).value.toString(), QStringLiteral("Kayıt Sayısı:"));
    EXPECT_EQ(book.cell(0, 6, 4).value.toDouble(), 0.0);
    EXPECT_EQ(book.lastRow(0), 6);
}

class StaffListExport : public test::PeopleWindowTest<frmPersonelListReports>
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        // Groups get their zones before the window is built, so a zone report can find a record.
        giveGroupsZones();
        ASSERT_TRUE(out.isValid());
        w = std::make_unique<frmPersonelListReports>(services(backupFolder()));
        w->setExportTarget(out.path(), &opener);
        opener.window = w.get();
        opener.grid = w->grid();
        load(*w);
    }

    QTemporaryDir out;
    WatchingOpener opener;
};

TEST_F(StaffListExport, TheOpeningListInItsSortedOrderWithoutBusyingTheWindow)
{
    // The staff list fills on load, without a click on the report button.
    db::RowSet &rows = w->report().ReportRS();
    ASSERT_EQ(rows.rowCount(), 2);
    w->sortBox()->setCurrentIndex(w->sortBox()->findText(QStringLiteral("Soyadi")));
    // As in the attendance window, the handler call applies the chosen sort.
    w->cmbSearchCriter_Click();
    grid::selectRow(w->grid(), 1);

    const Exported x = pressExport(w.get(), opener);
    EXPECT_EQ(x.book.sheetNames(), QStringList{QStringLiteral("Personel Listesi")});
    EXPECT_EQ(x.text(1, 1), QStringLiteral("Personel Listesi"));
    EXPECT_EQ(x.row(3, 12), (QStringList{"ID", "Kart ID", "Adı", "Soyadı", "TC Kimlik", "Şirket", "Departman",
                                         "Plaka_Sicil", "Blok", "Daire", "Geçiş Grubu", ""}));
    // The sorted order again: ID 2 before ID 1.
    EXPECT_EQ(x.row(4, 4), (QStringList{"2", "103", "Mehmet", "Demir"}));
    EXPECT_EQ(x.row(5, 4), (QStringList{"1", "101", "Ayse", "Yilmaz"}));
    // Two records, so the count is on row 8.
    EXPECT_EQ(x.text(8, 2), QStringLiteral("Kayıt Sayısı:"));
    EXPECT_EQ(x.book.cell(0, 8, 4).value.toDouble(), 2.0);

    // The window stays enabled and shows no wait cursor, but the grid is still hidden while the
    // file is opened.
    EXPECT_TRUE(opener.windowEnabled) << "the staff list window is not disabled";
    EXPECT_FALSE(opener.waitCursor);
    EXPECT_FALSE(opener.gridVisible);
    EXPECT_TRUE(w->grid()->isVisible());
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(StaffListExport, TheZoneOfTheListOnShowNotOfTheBoxes)
{
    auto *zones = w->findChild<QComboBox *>(QStringLiteral("cmbZones"));
    w->findChild<QCheckBox *>(QStringLiteral("chkAllZones"))->setChecked(false);
    // Zone index 1 returns a single staff member.
    zones->setCurrentIndex(1);
    w->cmdMakeReport_Click();
    ASSERT_EQ(w->report().ReportRS().rowCount(), 1);
    const QString zone = zones->currentText();
    // The boxes change; no new report.
    zones->setCurrentIndex(0);
    w->findChild<QCheckBox *>(QStringLiteral("chkAllZones"))->setChecked(true);
    {
        const Exported x = pressExport(w.get(), opener);
        // The staff list title puts a space before the colon, unlike the attendance title.
        EXPECT_EQ(x.text(1, 1), QStringLiteral("Personel Listesi - Global Bölge : ") + zone);
        EXPECT_EQ(x.text(3, 12), QStringLiteral("Global Bölge Adı"));
        EXPECT_EQ(x.row(4, 3), (QStringList{"1", "101", "Ayse"}));
        EXPECT_EQ(x.text(4, 12), zone);
        // One record, so the count is on row 7.
        EXPECT_EQ(x.book.cell(0, 7, 4).value.toDouble(), 1.0);
    }
    // The zone's field unticked: no zone column, the title keeps its zone.
    w->fieldList()->item(11)->setCheckState(Qt::Unchecked);
    {
        const Exported x = pressExport(w.get(), opener);
        EXPECT_EQ(x.text(1, 1), QStringLiteral("Personel Listesi - Global Bölge : ") + zone);
        // Geçiş Grubu is now the last heading, with nothing after it.
        EXPECT_EQ(x.text(3, 11), QStringLiteral("Geçiş Grubu"));
        EXPECT_EQ(x.book.cell(0, 3, 12).type, CellType::Empty);
        EXPECT_EQ(x.book.cell(0, 4, 12).type, CellType::Empty);
    }
}

class InOutExport : public test::PeopleWindowTest<frmInOutReport>
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        // Two named zones, so the zone box has an index 1 to switch to.
        nameTwoZones();
        ASSERT_TRUE(out.isValid());
        w = std::make_unique<frmInOutReport>(services(QString()));
        w->setExportTarget(out.path(), &opener);
        opener.window = w.get();
        opener.grid = w->grid();
        load(*w);
    }
    // Clicks the radio button with the given object name.
    void option(const char *name) { w->findChild<QRadioButton *>(QString::fromLatin1(name))->click(); }

    QTemporaryDir out;
    WatchingOpener opener;
};

TEST_F(InOutExport, TitledAsPrintedByTheReportOnShow)
{
    auto *button = w->findChild<QPushButton *>(QStringLiteral("cmdExportExcel"));
    EXPECT_FALSE(button->isEnabled()) << "nothing to export before a report";
    // The first report uses the options the window loads with.
    w->cmdReport_Click();
    const int n = w->report().ReportRS().rowCount();
    ASSERT_GT(n, 0);
    // The options change; no new report.
    option("opsInOut(1)");
    w->findChild<QComboBox *>(QStringLiteral("cmbGlobalBolgeAdi"))->setCurrentIndex(1);
    {
        const Exported x = pressExport(w.get(), opener);
        EXPECT_EQ(x.book.sheetNames(), QStringList{QStringLiteral("İçerdeki Personel")});
        EXPECT_EQ(x.text(1, 1), QStringLiteral("İçerdeki Personel / Fabrika"));
        // The headings match the in/out staff columns exactly, with nothing after them.
        EXPECT_EQ(x.row(3, 9), inOutStaffColumns() + QStringList{QString()}) << "the grid's captions";
        // Row 4 shows the report's first row, so the export keeps the report's order.
        EXPECT_EQ(x.text(4, 2), w->report().ReportRS().value(0, QStringLiteral("Kart ID")).toString());
        EXPECT_TRUE(x.book.dateTime(0, 4, 7).has_value()) << "the moment as a date-time";
        // The count lands on row n + 6, whatever the number of rows.
        EXPECT_EQ(x.book.cell(0, n + 6, 4).value.toDouble(), double(n));
    }
    EXPECT_FALSE(opener.gridVisible);
    EXPECT_TRUE(w->grid()->isVisible());
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);

    // Staff outside the second zone, then the visitors inside it.
    w->cmdReport_Click();
    EXPECT_EQ(pressExport(w.get(), opener).text(1, 1), QStringLiteral("Dışardaki Personel / Ofis"));
    // Visitors are chosen here. The title expected below reads "inside" even though the outside
    // option was the last one clicked.
    option("opsUserType(1)");
    w->cmdReport_Click();
    {
        const Exported x = pressExport(w.get(), opener);
        EXPECT_EQ(x.book.sheetNames(), QStringList{QStringLiteral("İçerdeki Ziyaretçiler")});
        EXPECT_EQ(x.text(1, 1), QStringLiteral("İçerdeki Ziyaretçiler / Ofis"));
        EXPECT_EQ(x.row(3, 7), inOutVisitorColumns() + QStringList{QString()});
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
