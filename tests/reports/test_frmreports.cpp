// frmReports offscreen on the real main window with every module: what it
// opens on, the filter boxes' cascades, the database choice with a scripted
// file dialog, the sort in another language, and its one instance.

#include "reportwindowfixture.h"

#include "platform/workbookreader.h"
#include "reports/frmreports.h"
#include "reports/reportdata.h"
#include "reports/reportsmodule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QImage>
#include <QPixmap>

using namespace vt;
using namespace vt::mainwindow;
using namespace vt::reports;

namespace {

// Seeds two groups and two users, Ayse in group 4 and Mehmet in group 1. It then adds the shared
// tagged records that the report tests identify by tag.
void seed(db::Database &db)
{
    db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (4, 'Yonetim')"));
    db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (1, 101, 'Ayse', "
                           "'Yilmaz', 4), (2, 103, 'Mehmet', 'Demir', 1)"));
    for (const test::TaggedRecord &r : test::reportRecords())
        test::insertTaggedRecord(db, r);
}

// The tags of the window's current report rows in row order; the tests use these to read both the
// content and the order.
QList<int> windowTags(frmReports &w)
{
    return test::cardTags(w.report().mReportRS());
}

using test::child;

class ReportWindow : public test::ReportMainWindow
{
protected:
    // The global qualifier is needed: inside the class, plain seed names this member, so the call
    // would recurse.
    void seed(db::Database &db) override { ::seed(db); }

    // The window opens through the main window's menu and events are settled before the module is
    // asked, so a second call can be checked to return the same window.
    frmReports *openReports()
    {
        window->openMenuWindow(MenuWindow::EmployeeReports);
        test::settleEvents();
        return module<ReportsModule>(*window).employeeReports();
    }

};

TEST_F(ReportWindow, OpensOnEveryGrantedStaffRecordNewestFirst)
{
    open();
    frmReports *w = openReports();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Personel Raporları"));
    // Seven records, newest first, so their tags come in descending order.
    EXPECT_EQ(windowTags(*w), (QList<int>{111, 109, 108, 106, 103, 102, 101}));
    EXPECT_EQ(child<QLabel>(*w, "lblRecordCount")->text(), QStringLiteral("7"));

    auto *panels = child<QListWidget>(*w, "lstPanel");
    // There are 99 panels, numbered 1 to 99, all unticked. The list is disabled while the stations
    // box is ticked, as the cascade test shows.
    ASSERT_EQ(panels->count(), 99);
    EXPECT_EQ(panels->item(98)->text(), QStringLiteral("Panel: 99"));
    EXPECT_EQ(panels->currentRow(), 0);
    EXPECT_FALSE(panels->isEnabled());
    for (int i = 0; i < panels->count(); ++i)
        EXPECT_EQ(panels->item(i)->checkState(), Qt::Unchecked);

    auto *fields = child<QListWidget>(*w, "lstFields");
    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    EXPECT_EQ(fields->count(), 17);
    EXPECT_EQ(sort->count(), 17);
    EXPECT_EQ(sort->currentIndex(), -1);
    // The report knows eighteen field names, one more than the seventeen entries the column list
    // and sort box offer.
    EXPECT_EQ(w->report().mFieldNames().size(), 18);
    auto *grid = child<QTableView>(*w, "grdReports");
    // Columns 15 and 16 start hidden while 14, the date, shows; BoxesCascade shows column 15
    // appearing once its item is ticked.
    EXPECT_TRUE(grid->isColumnHidden(15));
    EXPECT_TRUE(grid->isColumnHidden(16));
    EXPECT_FALSE(grid->isColumnHidden(14));
    for (const char *name : {"cmdAra", "cmdSelectDB", "cmbGroups", "cmbZones", "dateStart", "dtHourStart"})
        EXPECT_FALSE(child<QWidget>(*w, name)->isEnabled()) << name;
    EXPECT_TRUE(child<QWidget>(*w, "cmdExportExcel")->isEnabled());
    EXPECT_TRUE(child<QWidget>(*w, "cmdPrint")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(*w, "opsAccessResult(1)")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*w, "opsType(0)")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*w, "opsDBType(0)")->isChecked());
    // On the main database type, the label shows the main database path.
    EXPECT_EQ(child<QLabel>(*w, "lblCurrentDB")->text(), s->context.gDbPath);

    // The grid grows with the window and keeps to its left edge; a window
    // too short for it leaves its height.
    const int before = grid->height();
    // The grid takes the full 100 extra pixels of height. Shrinking the window to 300 does not
    // shrink the grid back, and it stays at the left edge.
    w->resize(w->width(), w->height() + 100);
    EXPECT_EQ(grid->height(), before + 100);
    w->resize(w->width(), 300);
    EXPECT_EQ(grid->height(), before + 100);
    EXPECT_EQ(grid->x(), 0);
    w->close();
}

// Rows read across a deletion of old records (handed over marked, as the
// read in pieces hands them) say so in a line under the grid, whole; the
// next report, read in one state, takes the line away.
TEST_F(ReportWindow, RowsReadAcrossADeletionSaySoUnderTheGrid)
{
    open();
    frmReports *w = openReports();
    ASSERT_TRUE(w && w->isVisible());
    auto *note = child<QLabel>(*w, "lblReadAcrossDeletion");
    auto *grid = child<QTableView>(*w, "grdReports");
    ASSERT_TRUE(note && grid);
    EXPECT_FALSE(note->isVisible());

    // A copy of the current rows, marked as read across a deletion, is swapped in; settling events
    // lets the window notice the swap.
    db::RowSet &rows = w->report().mReportRS();
    db::RowSet marked;
    marked.setRows(rows.columns(), rows.rows());
    marked.setReadAcrossDeletion(true);
    rows.swapRows(marked);
    test::settleEvents();
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("eski kayıtlar silindi"))) << note->text().toStdString();
    // The note must sit below the grid and be tall enough for its wrapped text, yet stay inside
    // its parent.
    EXPECT_GT(note->y(), grid->geometry().bottom()) << "under the grid";
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the whole line shows";
    EXPECT_LE(note->geometry().bottom(), note->parentWidget()->height());

    // A fresh report is read in one state, so the note hides again.
    child<QPushButton>(*w, "cmdMakeReport")->click();
    test::settleEvents();
    EXPECT_FALSE(note->isVisible());
    w->close();
}

TEST_F(ReportWindow, OneWindowBroughtForwardAndFreshAtEachOpening)
{
    open();
    frmReports *w = openReports();
    ASSERT_TRUE(w);
    // Reopening must return this same window with the plate text the user typed.
    child<QCheckBox>(*w, "chkAllPlates")->setChecked(false);
    child<QLineEdit>(*w, "txtPlate")->setText(QStringLiteral("06 AB 7"));
    EXPECT_EQ(openReports(), w);
    EXPECT_EQ(child<QLineEdit>(*w, "txtPlate")->text(), QStringLiteral("06 AB 7"));

    // A report from a backup leaves the print's connection there...
    const QString backup = QDir(s->context.folder().backupFolder()).filePath(QStringLiteral("Yedek-01.db"));
    QDir().mkpath(s->context.folder().backupFolder());
    { test::copySchemaDatabase(backup); }
    // The scripted dialog answers the backup's path in place of a real file dialog.
    test::ScriptedBackupDialog dialog;
    dialog.answer = backup;
    w->setFileDialog(&dialog);
    // Switching to the backup type enables the file button and clears the database label until a
    // file is chosen.
    child<QRadioButton>(*w, "opsDBType(1)")->click();
    EXPECT_TRUE(child<QPushButton>(*w, "cmdSelectDB")->isEnabled());
    EXPECT_TRUE(child<QLabel>(*w, "lblCurrentDB")->text().isEmpty());
    child<QPushButton>(*w, "cmdSelectDB")->click();
    EXPECT_EQ(child<QLabel>(*w, "lblCurrentDB")->text(), backup);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(child<QLabel>(*w, "lblRecordCount")->text(), QStringLiteral("0"));
    ReportDataEnvironment &env = module<ReportsModule>(*window).dataEnvironment();
    // After the report, the shared data environment points at the backup, where the print reads
    // from.
    EXPECT_EQ(env.dataSource(), backup);
    // The window holds the dialog's address, so it is cleared before the stack object goes away.
    w->setFileDialog(nullptr);

    // ...until the next opening, which starts afresh on the main database.
    child<QPushButton>(*w, "cmdClose")->click();
    test::settleEvents();
    frmReports *again = openReports();
    ASSERT_TRUE(again);
    EXPECT_TRUE(child<QLineEdit>(*again, "txtPlate")->text().isEmpty());
    EXPECT_TRUE(child<QCheckBox>(*again, "chkAllPlates")->isChecked());
    EXPECT_EQ(child<QListWidget>(*again, "lstFields")->count(), 17);
    EXPECT_EQ(child<QComboBox>(*again, "cmbSearchCriter")->count(), 17);
    // The next opening resets the data environment to the main database and the window to the main
    // database type.
    EXPECT_EQ(env.dataSource(), env.mainDatabasePath());
    EXPECT_TRUE(child<QRadioButton>(*again, "opsDBType(0)")->isChecked());
    again->close();
}

TEST_F(ReportWindow, BoxesCascadeAndTheReportFollowsTheControls)
{
    open();
    frmReports *w = openReports();
    ASSERT_TRUE(w);
    auto *zones = child<QCheckBox>(*w, "chkAllZones");
    auto *stations = child<QCheckBox>(*w, "chkAllStations");
    auto *readers = child<QCheckBox>(*w, "chkAllReaders");
    auto *panels = child<QListWidget>(*w, "lstPanel");
    // Unticking stations and readers enables the panel list.
    stations->setChecked(false);
    readers->setChecked(false);
    EXPECT_TRUE(panels->isEnabled());
    // Unticking zones ticks stations and readers again, disables the panel list and the first
    // reader box, and enables the zone chooser.
    zones->setChecked(false);
    EXPECT_TRUE(stations->isChecked());
    EXPECT_TRUE(readers->isChecked());
    EXPECT_FALSE(panels->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*w, "chkReaders(0)")->isEnabled());
    EXPECT_TRUE(child<QComboBox>(*w, "cmbZones")->isEnabled());
    // Unticking stations in turn ticks zones again, which disables the zone chooser.
    stations->setChecked(false);
    EXPECT_TRUE(zones->isChecked());
    EXPECT_FALSE(child<QComboBox>(*w, "cmbZones")->isEnabled());
    EXPECT_TRUE(readers->isChecked());

    // Panels 1 and 3 ticked, every result: the report takes the numbers
    // the ticked items show.
    panels->item(0)->setCheckState(Qt::Checked);
    panels->item(2)->setCheckState(Qt::Checked);
    child<QRadioButton>(*w, "opsAccessResult(0)")->setChecked(true);
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(windowTags(*w), (QList<int>{104, 103, 102, 101}));
    EXPECT_EQ(child<QLabel>(*w, "lblRecordCount")->text(), QStringLiteral("4"));
    // The column choice survives the report: unticked columns stay hidden,
    // the picture columns show while their items are ticked.
    auto *grid = child<QTableView>(*w, "grdReports");
    // Column 15, a picture column, now shows, because its item is ticked in the column list.
    EXPECT_FALSE(grid->isColumnHidden(15));
    child<QListWidget>(*w, "lstFields")->item(4)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->isColumnHidden(4));
    child<QPushButton>(*w, "cmdMakeReport")->click();
    // An unticked column stays hidden across a new report.
    EXPECT_TRUE(grid->isColumnHidden(4));

    // Ticking "every user" empties the picked name.
    auto *person = child<QCheckBox>(*w, "chkAllPersonel");
    // The label is filled by hand to stand for a picked person; ticking the box empties it.
    child<QLabel>(*w, "lblPersonelAdi")->setText(QStringLiteral("Ayse Yilmaz"));
    person->setChecked(false);
    person->setChecked(true);
    EXPECT_TRUE(child<QLabel>(*w, "lblPersonelAdi")->text().isEmpty());
    w->close();
}

TEST_F(ReportWindow, SortsByTheTranslatedColumnName)
{
    // Language 1 opens the window in English.
    open(1);
    frmReports *w = openReports();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Staff Reports"));
    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    const int date = sort->findText(QStringLiteral("Date"));
    ASSERT_GE(date, 0) << "the sort box holds the translated names";
    sort->setCurrentIndex(date);
    w->cmbSearchCriter_Click();
    // Sorting by date ascending reverses the opening order.
    EXPECT_EQ(windowTags(*w), (QList<int>{101, 102, 103, 106, 108, 109, 111}));

    // A text that names no column leaves the order.
    EXPECT_FALSE(w->report().cmbSearchCriter_Click(QStringLiteral("Tarih] DESC --")));
    EXPECT_EQ(windowTags(*w).value(0), 101);

    // A new report comes in the statement's order with the sort box empty.
    child<QPushButton>(*w, "cmdMakeReport")->click();
    EXPECT_EQ(sort->currentIndex(), -1);
    // A new report resets the sort box and puts tag 111 first again, while the date heading stays
    // translated.
    EXPECT_EQ(windowTags(*w).value(0), 111);
    EXPECT_EQ(child<QTableView>(*w, "grdReports")->model()->headerData(14, Qt::Horizontal).toString(),
              QStringLiteral("Date"));
    w->close();
}

// A CLIENT station's window, made over the program's objects directly.
class ClientReportWindow : public test::ReportDatabase
{
};

TEST_F(ClientReportWindow, ListsTheWatchedPanelsAndTerminals)
{
    // A client configuration watching panels 3 and 7.
    const ConfigRecord config = test::client({3, 7});
    PanelTable panels;
    ScriptedMessages messages;
    ReportDataEnvironment env(path());
    frmReports w({db, config, panels, nullptr, messages, env, path(), filePath(QStringLiteral("Yedek"))});
    w.Form_Load();
    auto *list = w.findChild<QListWidget *>(QStringLiteral("lstPanel"));
    // The list holds panels 3 and 7, then 65 to 99, which makes 2 + 35 = 37 items.
    ASSERT_EQ(list->count(), 37);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Panel: 3"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Panel: 7"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Panel: 65"));
    // The statement's IN list starts with 200, followed by the watched panels and 65 to 99 in list
    // order.
    QString expected = QStringLiteral("IN(200,3,7");
    for (int n = 65; n <= 99; ++n)
        expected += QStringLiteral(",%1").arg(n);
    EXPECT_TRUE(w.report().mReportSQL().sql.contains(expected + QStringLiteral(") ")));
    EXPECT_EQ(windowTags(w), (QList<int>{108, 103}));

    // Ticked items stand for the numbers they show, not their places.
    w.findChild<QCheckBox *>(QStringLiteral("chkAllStations"))->setChecked(false);
    // Items are ticked out of order, yet the IN list holds the shown numbers 7 and 65 in list
    // order, not the item places 1 and 2.
    list->item(2)->setCheckState(Qt::Checked);   // Panel: 65
    list->item(1)->setCheckState(Qt::Checked);   // Panel: 7
    w.cmdMakeReport_Click();
    EXPECT_TRUE(w.report().mReportSQL().sql.contains(QStringLiteral("IN(200,7,65) ")));
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace

namespace {

using test::ScriptedOpener;

// Writes a square solid JPG of the given side; the ASSERT works here because the function returns
// void.
void saveImage(const QString &path, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
}

// The size of the label's pixmap, or an empty QSize when the label shows none, so tests can tell
// which picture is up.
QSize shown(QLabel *box)
{
    const QPixmap p = box->pixmap();
    return p.isNull() ? QSize() : p.size();
}

} // namespace

TEST_F(ReportWindow, RowPicturesFollowTheCurrentRowAndTheExportEndsOnTheFirstRow)
{
    const QString photos = QDir(folder().path()).filePath(QStringLiteral("Resimler"));
    ASSERT_TRUE(QDir().mkpath(photos));
    // The placeholder is 20 pixels and Ayse's photo 10, so the shown size tells the two apart.
    saveImage(photos + QStringLiteral("/NoImage.jpg"), 20);
    saveImage(photos + QStringLiteral("/ayse.jpg"), 10);
    {
        // The photo name is written to the main database before the window opens; the scope closes
        // that connection first.
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        opened.value().exec(QStringLiteral("UPDATE Users SET Resim = 'ayse.jpg' WHERE ID = 1"));
    }
    open();
    frmReports *w = openReports();
    ASSERT_TRUE(w);
    auto *grid = child<QTableView>(*w, "grdReports");
    auto *photo = child<QLabel>(*w, "picMonitor");
    auto *live = child<QLabel>(*w, "picMonitorLive");
    // The first row (Mehmet, no photo, no snapshot): the placeholder twice.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(shown(photo), QSize(20, 20));
    EXPECT_EQ(shown(live), QSize(20, 20));
    // Tag 108 is Ayse's record; moving there shows her photo, while the live box keeps the
    // placeholder because it has no snapshot.
    const int ayse = int(windowTags(*w).indexOf(108));
    grid->setCurrentIndex(grid->model()->index(ayse, 0));
    EXPECT_EQ(shown(photo), QSize(10, 10));
    EXPECT_EQ(shown(live), QSize(20, 20));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_EQ(shown(photo), QSize(20, 20));

    // The export: a new file in the folder given, opened; afterwards the
    // grid stands on the first row with its pictures.
    grid->setCurrentIndex(grid->model()->index(ayse, 0));
    QTemporaryDir out;
    ScriptedOpener opener;
    // The export goes into a temporary folder, and the scripted opener records the file instead of
    // opening it.
    w->setExportTarget(out.path(), &opener);
    child<QPushButton>(*w, "cmdExportExcel")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    // After the export, the grid is back on its first row with that row's placeholder.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(shown(photo), QSize(20, 20));
    WorkbookReader book;
    ASSERT_TRUE(book.open(opener.opened.at(0)));
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Personel Raporu")});
    // The sheet uses the Turkish heading Tarih, the next heading cell is empty, and tag 111
    // appears in the first data row.
    EXPECT_EQ(book.cell(0, 3, 15).value.toString(), QStringLiteral("Tarih"));
    EXPECT_EQ(book.cell(0, 3, 16).type, CellType::Empty);
    EXPECT_EQ(book.cell(0, 4, 2).value.toString(), QStringLiteral("111"));
    EXPECT_EQ(book.cell(0, 13, 4).value.toDouble(), 7.0);

    // An empty report: both boxes empty, without the placeholder.
    child<QRadioButton>(*w, "opsAccessResult(4)")->click();
    child<QPushButton>(*w, "cmdMakeReport")->click();
    test::settleEvents();
    ASSERT_EQ(w->report().mReportRS().rowCount(), 1);   // the undefined card
    child<QCheckBox>(*w, "chkAllTypes")->click();
    child<QRadioButton>(*w, "opsType(1)")->click();
    child<QPushButton>(*w, "cmdMakeReport")->click();
    test::settleEvents();
    ASSERT_EQ(w->report().mReportRS().rowCount(), 0);
    EXPECT_EQ(shown(photo), QSize());
    EXPECT_EQ(shown(live), QSize());
}
