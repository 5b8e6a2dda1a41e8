// frmOtherReports offscreen on the real main window with every module: what
// it opens on, the filter boxes' cascades and the operation kind kept across
// "TÜMÜ", one instance with a fresh state at each opening, the grid growing
// with the window, the sort in another language, the export read back and
// the print written to a PDF; and a CLIENT station's panel list.

#include "reportwindowfixture.h"

#include "widgets/bandprint.h"
#include "platform/workbookreader.h"
#include "reports/frmotherreports.h"
#include "reports/reportdata.h"
#include "reports/reportsmodule.h"

#include "../platform/pdftext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>

using namespace vt;
using namespace vt::mainwindow;
using namespace vt::reports;

namespace {

// Door operations known by their moment: tag, panel, door, ID, moment,
// direction, code.
const QList<test::TaggedRecord> &operations()
{
    // Built once on first call. Tags 301 to 304 fall two on each day, on panels 3, 7, 12 and 1.
    // Codes 5, 8, 9 and 8 are what the operation radios select in the tests.
    static const QList<test::TaggedRecord> ops{
        {301, 3, 1, 5, "2024-05-01 08:00:00", 0, 5},
        {302, 7, 2, 8, "2024-05-01 09:00:00", 1, 8},
        {303, 12, 4, 9, "2024-05-02 10:00:00", 0, 9},
        {304, 1, 2, 8, "2024-05-02 11:00:00", 1, 8},
    };
    return ops;
}

// People's passages are seeded next to the operations, so tests can check that only the operations
// reach this window.
void seed(db::Database &db)
{
    // The passages of people never show in this window.
    for (const test::TaggedRecord &r : test::reportRecords())
        test::insertTaggedRecord(db, r);
    for (const test::TaggedRecord &r : operations())
        test::insertTaggedRecord(db, r);
}

// Turns the window's rows into tags by matching their moments against operations(), keeping the
// rows' order.
QList<int> windowTags(frmOtherReports &w)
{
    return test::tagsByMoment(w.report().mReportRS(), operations());
}

using test::child;

// Collects a combo's item texts in index order.
QStringList comboItems(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

class OtherReportWindow : public test::ReportMainWindow
{
protected:
    // The leading :: reaches the free seed function, which this member would otherwise hide.
    void seed(db::Database &db) override { ::seed(db); }

    // Opens the window through the menu, lets events settle and returns the module's window; while
    // that window is open, another call returns the same pointer.
    frmOtherReports *openReports()
    {
        window->openMenuWindow(MenuWindow::OtherReports);
        test::settleEvents();
        return module<ReportsModule>(*window).otherReports();
    }

    void make(frmOtherReports &w) { child<QPushButton>(w, "cmdMakeReport")->click(); }
};

// Stored column names in the result's order; the sort box shows them unchanged in the default
// language.
const QStringList kStoredNames{QStringLiteral("ID"),    QStringLiteral("Panel ID"),  QStringLiteral("Kapi ID"),
                               QStringLiteral("Gecis"), QStringLiteral("Operasyon"), QStringLiteral("Tarih")};

TEST_F(OtherReportWindow, OpensOnEveryOperationNewestFirstAndTheGridFollowsTheWindow)
{
    open();
    frmOtherReports *w = openReports();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Diğer Geçiş Raporlar"));
    // Newest first: 304 at May 2 11:00 leads and 301 at May 1 08:00 ends the list.
    EXPECT_EQ(windowTags(*w), (QList<int>{304, 303, 302, 301}));
    EXPECT_EQ(child<QLabel>(*w, "lblRecordCount")->text(), QStringLiteral("4"));
    // Code 5 matches opsAccessResult(0), the option checked at opening.
    EXPECT_EQ(w->report().mOperationCode(), 5);

    auto *panels = child<QListWidget>(*w, "lstPanel");
    // A non-client window lists 64 panels labelled "Panel: n", with item i showing panel i+1, the
    // first selected and none checked.
    ASSERT_EQ(panels->count(), 64);
    EXPECT_EQ(panels->item(0)->text(), QStringLiteral("Panel: 1"));
    EXPECT_EQ(panels->item(63)->text(), QStringLiteral("Panel: 64"));
    EXPECT_EQ(panels->currentRow(), 0);
    for (int i = 0; i < panels->count(); ++i)
        EXPECT_EQ(panels->item(i)->checkState(), Qt::Unchecked);

    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    EXPECT_EQ(comboItems(sort), kStoredNames);
    // An index of -1 means no sort column is chosen at opening.
    EXPECT_EQ(sort->currentIndex(), -1);

    // Every filter governed by its ticked all-box; the door boxes cleared.
    for (const char *name : {"lstPanel", "opsAccessResult(0)", "opsAccessResult(5)", "chkReaders(0)", "chkReaders(3)",
                             "opsType(0)", "opsType(1)", "chkTwoDate", "chkTwoHour", "dateStart", "dateEnd",
                             "dtHourStart", "dtHourEnd", "cmdSelectDB"})
        EXPECT_FALSE(child<QWidget>(*w, name)->isEnabled()) << name;
    for (const char *name : {"chkAllOperations", "chkAllDates", "chkAllTypes", "chkAllStations", "chkAllReaders"})
        EXPECT_TRUE(child<QCheckBox>(*w, name)->isChecked()) << name;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(w->findChild<QCheckBox *>(QStringLiteral("chkReaders(%1)").arg(i))->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*w, "opsAccessResult(0)")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*w, "opsType(0)")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*w, "opsDBType(0)")->isChecked());
    EXPECT_EQ(child<QLabel>(*w, "lblCurrentDB")->text(), s->context.gDbPath);
    // The hour pickers open on 08:15 and 18:00, and the start date on today.
    EXPECT_EQ(child<QTimeEdit>(*w, "dtHourStart")->time(), QTime(8, 15));
    EXPECT_EQ(child<QTimeEdit>(*w, "dtHourEnd")->time(), QTime(18, 0));
    EXPECT_EQ(child<QDateEdit>(*w, "dateStart")->date(), QDate::currentDate());

    // Six columns, none hidden; the number columns captioned "Panel" and
    // "Kapi"; the direction as a word.
    auto *grid = child<QTableView>(*w, "grdReports");
    // Row 0 is tag 304, with direction 1 shown as Çıkış. Row 1 is tag 303, with direction 0 shown
    // as Giriş.
    QAbstractItemModel *model = grid->model();
    ASSERT_EQ(model->columnCount(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Panel"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kapi"));
    EXPECT_EQ(model->data(model->index(0, 3)).toString(), QStringLiteral("Çıkış"));
    EXPECT_EQ(model->data(model->index(1, 3)).toString(), QStringLiteral("Giriş"));
    EXPECT_EQ(model->data(model->index(0, 4)).toString(), QStringLiteral("Buton Tetikleme"));
    // The operation column is set wider than the ID column.
    EXPECT_GT(grid->columnWidth(4), grid->columnWidth(0));

    // The grid grows both ways and keeps to the left edge; a window lower
    // than the grid's top keeps the grid's height, and the window still
    // answers.
    const QSize before = grid->size();
    // No events are settled here, so the grid follows the resize at once: exact growth in both
    // directions, with x kept at 0.
    w->resize(w->width() + 80, w->height() + 100);
    EXPECT_EQ(grid->height(), before.height() + 100);
    EXPECT_EQ(grid->width(), before.width() + 80);
    EXPECT_EQ(grid->x(), 0);
    const QSize grown = grid->size();
    // A height of 20 is below the grid's top, so the grid keeps its height while its width shrinks
    // by 300. A report made afterwards still counts four rows.
    w->resize(w->width() - 300, 20);
    test::settleEvents();
    EXPECT_EQ(grid->height(), grown.height());
    EXPECT_EQ(grid->width(), grown.width() - 300);
    EXPECT_EQ(grid->x(), 0);
    make(*w);
    EXPECT_EQ(child<QLabel>(*w, "lblRecordCount")->text(), QStringLiteral("4"));
    w->close();
}

TEST_F(OtherReportWindow, BoxesCascadeAndTheOperationKindOutlivesTheAllBox)
{
    open();
    frmOtherReports *w = openReports();
    ASSERT_TRUE(w);
    auto *all = child<QCheckBox>(*w, "chkAllOperations");
    auto *programmedOpen = child<QRadioButton>(*w, "opsAccessResult(4)");

    // "Programlı Açma" cannot be chosen while "TÜMÜ" is ticked.
    EXPECT_FALSE(programmedOpen->isEnabled());
    // Unticking the all-box enables option 4, and clicking that option sets code 9. Re-ticking
    // disables the option but keeps the code, which the report ignores and lists all four.
    // Unticking again brings code 9 back, and only 303 is listed.
    all->click();
    EXPECT_TRUE(programmedOpen->isEnabled());
    programmedOpen->click();
    EXPECT_EQ(w->report().mOperationCode(), 9);
    all->click();
    EXPECT_FALSE(programmedOpen->isEnabled());
    make(*w);
    EXPECT_EQ(windowTags(*w), (QList<int>{304, 303, 302, 301})) << "the code waits while every kind is asked for";
    all->click();
    EXPECT_EQ(w->report().mOperationCode(), 9);
    make(*w);
    EXPECT_EQ(windowTags(*w), QList<int>{303});
    // After a report the sort box holds the names through the language.
    EXPECT_EQ(comboItems(child<QComboBox>(*w, "cmbSearchCriter")), kStoredNames);
    // Option 3 selects code 8, shared by 302 and 304.
    child<QRadioButton>(*w, "opsAccessResult(3)")->click();
    make(*w);
    EXPECT_EQ(windowTags(*w), (QList<int>{304, 302}));
    // Re-ticking the all-box makes the later filters run over every operation.
    all->click();

    // Clearing "Tüm Cihazlar" leaves the four door boxes cleared: no rows
    // until one is ticked.
    child<QCheckBox>(*w, "chkAllReaders")->click();
    for (int i = 0; i < 4; ++i) {
        auto *door = w->findChild<QCheckBox *>(QStringLiteral("chkReaders(%1)").arg(i));
        EXPECT_TRUE(door->isEnabled());
        EXPECT_FALSE(door->isChecked());
    }
    make(*w);
    EXPECT_TRUE(windowTags(*w).isEmpty());
    EXPECT_EQ(child<QLabel>(*w, "lblRecordCount")->text(), QStringLiteral("0"));
    // Door box 1 gives 304 and 302, both on door 2, so box i stands for door i+1.
    child<QCheckBox>(*w, "chkReaders(1)")->click();
    make(*w);
    EXPECT_EQ(windowTags(*w), (QList<int>{304, 302}));
    child<QCheckBox>(*w, "chkAllReaders")->click();

    // The dates: clearing "Tüm Tarihler" with "İki Tarih Arası" cleared
    // enables the start only; ticking it again clears "İki Saat Arası" and
    // its pickers stay disabled when it is cleared once more.
    auto *dates = child<QCheckBox>(*w, "chkAllDates");
    auto *twoHours = child<QCheckBox>(*w, "chkTwoHour");
    // Unticking the all-dates box enables dateStart but not dateEnd while two-dates is cleared.
    // Re-ticking it clears the two-hours box, and unticking it once more leaves both hour pickers
    // disabled.
    dates->click();
    EXPECT_TRUE(child<QWidget>(*w, "dateStart")->isEnabled());
    EXPECT_FALSE(child<QWidget>(*w, "dateEnd")->isEnabled());
    EXPECT_TRUE(twoHours->isEnabled());
    twoHours->click();
    EXPECT_TRUE(child<QWidget>(*w, "dtHourStart")->isEnabled());
    dates->click();
    EXPECT_FALSE(twoHours->isChecked());
    EXPECT_FALSE(child<QWidget>(*w, "dtHourStart")->isEnabled());
    dates->click();
    EXPECT_TRUE(twoHours->isEnabled());
    EXPECT_FALSE(child<QWidget>(*w, "dtHourStart")->isEnabled());
    EXPECT_FALSE(child<QWidget>(*w, "dtHourEnd")->isEnabled());

    // One day, then that day's morning exits only.
    child<QDateEdit>(*w, "dateStart")->setDate(QDate(2024, 5, 1));
    // The end date lies years earlier yet is ignored for a single day, so May 1 still gives 302
    // and 301.
    child<QDateEdit>(*w, "dateEnd")->setDate(QDate(2020, 1, 1));   // not read for one day
    make(*w);
    EXPECT_EQ(windowTags(*w), (QList<int>{302, 301}));
    child<QCheckBox>(*w, "chkAllTypes")->click();
    // opsType(1) keeps direction 1, which leaves only 302 of May 1.
    child<QRadioButton>(*w, "opsType(1)")->click();
    make(*w);
    EXPECT_EQ(windowTags(*w), QList<int>{302});

    // Panels by the numbers their items show.
    child<QCheckBox>(*w, "chkAllTypes")->click();
    dates->click();
    child<QCheckBox>(*w, "chkAllStations")->click();
    auto *panels = child<QListWidget>(*w, "lstPanel");
    EXPECT_TRUE(panels->isEnabled());
    // Items 2 and 11 show panels 3 and 12, which give tags 303 and 301.
    panels->item(2)->setCheckState(Qt::Checked);
    panels->item(11)->setCheckState(Qt::Checked);
    make(*w);
    EXPECT_EQ(windowTags(*w), (QList<int>{303, 301}));
    EXPECT_TRUE(s->messages.shown().isEmpty());
    w->close();
}

// Opening again while the window is open returns it unchanged, with code 7 and six sort entries.
// After the close button, a new opening starts from every default and lists all four operations.
TEST_F(OtherReportWindow, OneWindowBroughtForwardAndFreshAtEachOpening)
{
    open();
    frmOtherReports *w = openReports();
    ASSERT_TRUE(w);
    child<QCheckBox>(*w, "chkAllOperations")->click();
    child<QRadioButton>(*w, "opsAccessResult(2)")->click();
    child<QCheckBox>(*w, "chkAllReaders")->click();
    child<QCheckBox>(*w, "chkReaders(2)")->click();
    make(*w);
    EXPECT_EQ(openReports(), w);
    EXPECT_FALSE(child<QCheckBox>(*w, "chkAllOperations")->isChecked());
    EXPECT_EQ(w->report().mOperationCode(), 7);
    EXPECT_EQ(comboItems(child<QComboBox>(*w, "cmbSearchCriter")).size(), 6);

    child<QPushButton>(*w, "cmdClose")->click();
    test::settleEvents();
    frmOtherReports *again = openReports();
    ASSERT_TRUE(again);
    EXPECT_TRUE(child<QCheckBox>(*again, "chkAllOperations")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*again, "opsAccessResult(0)")->isChecked());
    EXPECT_EQ(again->report().mOperationCode(), 5);
    EXPECT_TRUE(child<QCheckBox>(*again, "chkAllReaders")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*again, "chkReaders(2)")->isChecked());
    EXPECT_EQ(windowTags(*again), (QList<int>{304, 303, 302, 301}));
    EXPECT_EQ(comboItems(child<QComboBox>(*again, "cmbSearchCriter")), kStoredNames);
    again->close();
}

TEST_F(OtherReportWindow, InAnotherLanguageTheTranslatedSortEntriesSortFromTheOpening)
{
    // open(1) starts the main window in the other language, where the title and the sort entries
    // are already translated.
    open(1);
    frmOtherReports *w = openReports();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Other Events Reports"));
    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    // Right after opening the entries are already in the language, and
    // they sort.
    EXPECT_EQ(comboItems(sort), (QStringList{QStringLiteral("ID"), QStringLiteral("Panel ID"), QStringLiteral("Door ID"),
                                             QStringLiteral("Passage"), QStringLiteral("Operation"),
                                             QStringLiteral("Date")}));
    sort->setCurrentIndex(sort->findText(QStringLiteral("Date")));
    w->cmbSearchCriter_Click();
    // Sorting by Date orders oldest first, the reverse of the opening order.
    EXPECT_EQ(windowTags(*w), (QList<int>{301, 302, 303, 304}));
    EXPECT_EQ(child<QTableView>(*w, "grdReports")->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("Door"));

    make(*w);
    // A new report resets the sort to -1 and the order to newest first; the translated entries
    // stay, so sorting by Date works again.
    EXPECT_EQ(sort->currentIndex(), -1);
    EXPECT_EQ(windowTags(*w).value(0), 304);
    const int date = sort->findText(QStringLiteral("Date"));
    ASSERT_GE(date, 0) << comboItems(sort).join(u',').toStdString();
    sort->setCurrentIndex(date);
    w->cmbSearchCriter_Click();
    EXPECT_EQ(windowTags(*w), (QList<int>{301, 302, 303, 304}));
    w->close();
}

using test::ScriptedOpener;

// The export must give one file with one sheet, whose title in row 1, column 1 is merged over
// columns 1 to 5. Row 3 holds five headers and no door column. The data starts in row 4 with the
// newest row.
TEST_F(OtherReportWindow, ExportWritesFiveColumnsAndThePrintTheReportOnShow)
{
    open();
    frmOtherReports *w = openReports();
    ASSERT_TRUE(w);

    QTemporaryDir out;
    ScriptedOpener opener;
    w->setExportTarget(out.path(), &opener);
    child<QPushButton>(*w, "cmdExportExcel")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    WorkbookReader book;
    ASSERT_TRUE(book.open(opener.opened.at(0))) << book.errorString().toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Diğer Geçiş Raporu")});
    EXPECT_EQ(book.cell(0, 1, 1).value.toString(), QStringLiteral("Diğer Geçiş Raporu"));
    EXPECT_TRUE(book.merges(0).contains(CellRange{1, 1, 1, 5}));
    const QStringList headers{QStringLiteral("ID"), QStringLiteral("Panel ID"), QStringLiteral("Geçiş"),
                              QStringLiteral("Operasyon"), QStringLiteral("Tarih")};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(book.cell(0, 3, c + 1).value.toString(), headers.at(c));
    EXPECT_EQ(book.cell(0, 3, 6).type, CellType::Empty) << "the door column is not exported";
    // Row 4 is tag 304: ID 8, panel 1, direction 1 shown as Çıkış, code 8's name, and May 2 11:00.
    EXPECT_EQ(book.cell(0, 4, 1).value.toDouble(), 8.0);
    EXPECT_EQ(book.cell(0, 4, 2).value.toDouble(), 1.0);
    EXPECT_EQ(book.cell(0, 4, 3).value.toString(), QStringLiteral("Çıkış"));
    EXPECT_EQ(book.cell(0, 4, 4).value.toString(), QStringLiteral("Buton Tetikleme"));
    EXPECT_EQ(book.dateTime(0, 4, 5), QDateTime(QDate(2024, 5, 2), QTime(11, 0)));
    // Row 7 is the fourth data row, tag 301, whose direction 0 is written as Giriş.
    EXPECT_EQ(book.cell(0, 7, 3).value.toString(), QStringLiteral("Giriş"));
    EXPECT_EQ(book.cell(0, 10, 4).value.toDouble(), 4.0);

    // The print: the rows of the report on show, in the grid's order,
    // titled with the kind chosen at the click.
    child<QCheckBox>(*w, "chkAllOperations")->click();
    // Code 8 keeps 302 and 304, sorted by Tarih oldest first, so the print must follow that order
    // and not the newest-first order of the report.
    child<QRadioButton>(*w, "opsAccessResult(3)")->click();
    make(*w);
    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    sort->setCurrentIndex(sort->findText(QStringLiteral("Tarih")));
    // The operator's choice sorts the grid; the print follows the grid.
    w->cmbSearchCriter_Click();
    const QString pdf = out.filePath(QStringLiteral("other.pdf"));
    int printedRows = -1;
    // The preview hook captures printedRows and pdf by reference; the click runs it, which counts
    // the rows and writes the PDF.
    w->setPreview([&](const print::BandDesign &design, const db::RowSet &rows) {
        printedRows = rows.rowCount();
        EXPECT_TRUE(print::writePdf(design, rows, pdf).ok);
    });
    child<QPushButton>(*w, "cmdPrint")->click();
    ASSERT_EQ(printedRows, 2);
    const QString page = test::pdfPages(pdf).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Diğer Geçiş Raporu - Buton Tetiklemeleri"))) << page.toStdString();
    // Oldest first, as the sort box asks: panel 7's row before panel 1's.
    static const QRegularExpression panel7(QStringLiteral("(^|\\n)\\s*8\\s+7\\s+2\\s+1\\s+Buton Tetikleme"));
    static const QRegularExpression panel1(QStringLiteral("(^|\\n)\\s*8\\s+1\\s+2\\s+1\\s+Buton Tetikleme"));
    const qsizetype first = page.indexOf(panel7);
    const qsizetype second = page.indexOf(panel1);
    EXPECT_GE(first, 0) << page.toStdString();
    EXPECT_GT(second, first) << page.toStdString();
    EXPECT_TRUE(s->messages.shown().isEmpty());
    w->close();
}

// In English, after a report the operation's column is "Operation" in the
// sort box, where it sorts by the operation's name, and at the head of its
// exported column, as the direction's and the moment's are; the two number
// columns keep their stored names in the export.
TEST_F(OtherReportWindow, InEnglishTheOperationColumnIsNamedInEnglishInTheSortBoxAndTheExport)
{
    open(1);
    frmOtherReports *w = openReports();
    ASSERT_TRUE(w);
    // In the other language, a report fills the sort box with translated names, and Operation then
    // sorts by the operation text.
    make(*w);
    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    EXPECT_EQ(comboItems(sort), (QStringList{QStringLiteral("ID"), QStringLiteral("Panel ID"), QStringLiteral("Door ID"),
                                             QStringLiteral("Passage"), QStringLiteral("Operation"),
                                             QStringLiteral("Date")}));
    sort->setCurrentIndex(sort->findText(QStringLiteral("Operation")));
    w->cmbSearchCriter_Click();
    QStringList names;
    const db::RowSet &rows = w->report().mReportRS();
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.value(r, QStringLiteral("Operasyon")).toString();
    // Ordered by name: both code-8 rows first, then the other two names in text order.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Buton Tetikleme"), QStringLiteral("Buton Tetikleme"),
                                  QStringLiteral("Operatör Tetikleme"), QStringLiteral("Programlı Açma")}));

    QTemporaryDir out;
    ScriptedOpener opener;
    w->setExportTarget(out.path(), &opener);
    child<QPushButton>(*w, "cmdExportExcel")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    WorkbookReader book;
    ASSERT_TRUE(book.open(opener.opened.at(0))) << book.errorString().toStdString();
    QStringList headers;
    // Header row 3, columns 1 to 5, as written by the export.
    for (int c = 1; c <= 5; ++c)
        headers << book.cell(0, 3, c).value.toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("ID"), QStringLiteral("Panel ID"), QStringLiteral("Passage"),
                                    QStringLiteral("Operation"), QStringLiteral("Date")}));
    // Data cells keep the operation names as stored, whatever the language.
    EXPECT_EQ(book.cell(0, 4, 4).value.toString(), QStringLiteral("Buton Tetikleme")) << "the names as stored";
    EXPECT_TRUE(s->messages.shown().isEmpty());
    w->close();
}

// A CLIENT station's window, made over the program's objects directly.
class ClientOtherReportWindow : public test::ReportDatabase
{
protected:
    // Only the operations are seeded, and each insertion must succeed.
    void SetUp() override
    {
        ReportDatabase::SetUp();
        for (const test::TaggedRecord &r : operations())
            ASSERT_TRUE(test::insertTaggedRecord(db, r).ok());
    }
};

TEST_F(ClientOtherReportWindow, ListsTheWatchedPanelsAndOpensOnEveryPanelsOperations)
{
    // The client watches panels 3 and 7. The window is built from its parts directly, so Form_Load
    // is called by hand.
    const ConfigRecord config = test::client({3, 7});
    PanelTable panels;
    ScriptedMessages messages;
    ReportDataEnvironment env(path());
    frmOtherReports w({db, config, panels, nullptr, messages, env, path(), filePath(QStringLiteral("Yedek"))});
    w.Form_Load();
    auto *list = w.findChild<QListWidget *>(QStringLiteral("lstPanel"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Panel: 3"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Panel: 7"));
    // The opening report covers every panel. A made report with all stations lists only the
    // watched panels' rows, 302 and 301. Checking item 1, panel 7, leaves 302.
    EXPECT_EQ(windowTags(w), (QList<int>{304, 303, 302, 301})) << "the opening report lists every panel";

    // "Tüm Paneller" on a CLIENT: the watched panels only.
    w.cmdMakeReport_Click();
    EXPECT_EQ(windowTags(w), (QList<int>{302, 301}));
    w.findChild<QCheckBox *>(QStringLiteral("chkAllStations"))->setChecked(false);
    list->item(1)->setCheckState(Qt::Checked);
    w.cmdMakeReport_Click();
    EXPECT_EQ(windowTags(w), QList<int>{302});
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ClientOtherReportWindow, AClientWatchingNothingHasAnEmptyListAndNoRowsOfItsOwn)
{
    // A client watching nothing lists no panels and selects no row. Its opening report still holds
    // all four operations, yet a made report is empty.
    const ConfigRecord config = test::client({});
    PanelTable panels;
    ScriptedMessages messages;
    ReportDataEnvironment env(path());
    frmOtherReports w({db, config, panels, nullptr, messages, env, path(), filePath(QStringLiteral("Yedek"))});
    w.Form_Load();
    auto *list = w.findChild<QListWidget *>(QStringLiteral("lstPanel"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(windowTags(w).size(), 4);
    w.cmdMakeReport_Click();
    EXPECT_TRUE(windowTags(w).isEmpty());
}

} // namespace
