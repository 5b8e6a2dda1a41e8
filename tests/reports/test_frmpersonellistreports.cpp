// The staff list window offscreen over a small database: its opening, the
// "all" boxes, a report that follows the boxes only when asked, the column
// choice, the sort, the zone column; and from the main window's menu, one
// window at a time and a fresh one after closing.

#include "peoplefixture.h"

#include "reports/frmpersonellistreports.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

using namespace vt;
using namespace vt::reports;

namespace {

// The seven "all" boxes, in the order the opening test checks them; a failing check prints the
// box's object name.
const char *const kBoxes[] = {"chkAllSirket", "chkAllDepartman", "chkAllPlates", "chkAllBlocks",
                              "chkAllFlats",  "chkAllGroups",    "chkAllZones"};

// The fixture builds the staff list window over the report database. It adds one extra Users row
// with [Kullanici Tipi] 1 in group 1, which the staff list must leave out. Tests reach controls by
// object name through child<>.
class StaffListWindow : public test::PeopleWindowTest<frmPersonelListReports>
{
protected:
    void SetUp() override
    {
        // Runs the database part of the base setup first, so giveGroupsZones and the insert below
        // have tables to write into.
        ReportDatabase::SetUp();
        giveGroupsZones();
        // A visitor card of Genel.
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Kullanici Tipi]) "
                            "VALUES (3, 300, 'Misafir', 'Kart', 1, 1)"));
        // The window is built only after every row above exists, so load reads them all; it lives
        // in w, which each test uses.
        w = std::make_unique<frmPersonelListReports>(services(backupFolder()));
        load(*w);
    }

    // The report is made through the button a user clicks, so it takes whatever the boxes and
    // choosers hold at that moment.
    void makeReport() { child<QPushButton>("cmdMakeReport")->click(); }
    // True when every entry of the column list is checked; an empty list also counts as all
    // ticked.
    bool allTicked()
    {
        auto *list = child<QListWidget>("lstFields");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() != Qt::Checked)
                return false;
        return true;
    }
    // The first cell of each grid row read as an int, in displayed order; this is how the tests
    // compare who is listed and in which order. A cell that is not a number reads as 0.
    QList<int> ids()
    {
        QList<int> out;
        QAbstractItemModel *m = child<QTableView>("grdReports")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toInt();
        return out;
    }

};

TEST_F(StaffListWindow, OpensOnEveryStaffMember)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Personel Listeleri"));
    // With every box ticked, nothing narrows the list, which is why both staff members show below.
    for (const char *box : kBoxes)
        EXPECT_TRUE(child<QCheckBox>(box)->isChecked()) << box;
    // Each ticked box keeps its label and chooser disabled; the zone expression label stays
    // disabled too, and no box turns it on.
    for (const char *control : {"lblSirket", "cmbSirket", "lblDepartman", "cmbDepartman", "lblPlate", "txtPlate",
                                "lblBlok", "cmbBlok", "lblDaire", "txtDaire", "lblGroups", "cmbGroups",
                                "lblSelectedZone", "cmbZones", "lblSelectedZoneExpr"})
        EXPECT_FALSE(child<QWidget>(control)->isEnabled()) << control;
    EXPECT_TRUE(child<QLineEdit>("txtPlate")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("txtDaire")->text().isEmpty());
    // Even disabled, the choosers already hold a current value from the fixture's data, ready for
    // when their box is unticked.
    EXPECT_EQ(child<QComboBox>("cmbSirket")->currentText(), QStringLiteral("Acme"));
    EXPECT_EQ(child<QComboBox>("cmbBlok")->currentText(), QStringLiteral("A Blok"));
    EXPECT_EQ(child<QComboBox>("cmbGroups")->currentText(), QStringLiteral("Genel"));
    EXPECT_EQ(child<QComboBox>("cmbZones")->currentText(), QStringLiteral("Global Bölge 1"));
    EXPECT_TRUE(child<QPushButton>("cmdPrint")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdExportExcel")->isEnabled()) << "the opening list can be exported";

    // The two staff members (not the visitor card), by ID, eleven columns.
    EXPECT_EQ(child<QLabel>("lblRecordCount")->text(), QStringLiteral("2"));
    // ID 3, the visitor card, is absent; the two staff members come in ascending ID order.
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    // The column list and the sort box both hold the same eleven entries.
    EXPECT_EQ(fieldItems().size(), 11);
    EXPECT_TRUE(allTicked());
    EXPECT_EQ(child<QComboBox>("cmbSearchCriter")->count(), 11);
    auto *grid = child<QTableView>("grdReports");
    // Columns 0 to 10 show, while the grid keeps a twelfth column, index 11, hidden.
    // ZoneColumnWithAZoneOnly shows it carries the zone name once one zone is picked.
    for (int c = 0; c < 11; ++c)
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    EXPECT_TRUE(grid->isColumnHidden(11));
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    // The window's opening statement must equal the fixture's text exactly, so any change to the
    // opening query fails here.
    EXPECT_EQ(w->report().ReportSQL().sql, staffOpeningStatement().sql);
}

TEST_F(StaffListWindow, EachAllBoxGovernsItsLabelAndChooser)
{
    const struct
    {
        const char *box;
        const char *label;
        const char *chooser;
    } cases[] = {{"chkAllSirket", "lblSirket", "cmbSirket"},  {"chkAllDepartman", "lblDepartman", "cmbDepartman"},
                 {"chkAllPlates", "lblPlate", "txtPlate"},    {"chkAllBlocks", "lblBlok", "cmbBlok"},
                 {"chkAllFlats", "lblDaire", "txtDaire"},     {"chkAllGroups", "lblGroups", "cmbGroups"},
                 {"chkAllZones", "lblSelectedZone", "cmbZones"}};
    // For each box, unticking comes first so the enabling direction is seen, then ticking it again
    // must disable the pair once more.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        for (bool ticked : {false, true}) {
            tick(c.box, ticked);
            EXPECT_EQ(child<QWidget>(c.label)->isEnabled(), !ticked);
            EXPECT_EQ(child<QWidget>(c.chooser)->isEnabled(), !ticked);
            // Whatever box is toggled, the zone expression label never becomes enabled.
            EXPECT_FALSE(child<QLabel>("lblSelectedZoneExpr")->isEnabled());
        }
    }
}

TEST_F(StaffListWindow, BoxesCountOnlyAtTheNextReport)
{
    // A first report, so the grid holds a known list before the boxes change.
    makeReport();
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    // Beta is Mehmet's company; nothing changes until asked.
    tick("chkAllSirket", false);
    child<QComboBox>("cmbSirket")->setCurrentIndex(1);
    tick("chkAllZones", false);
    // Changing the boxes alone leaves the grid, its column count and the report's zone setting
    // untouched.
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    EXPECT_EQ(fieldItems().size(), 11);
    // ReportAllZones stays true because the unticked zone box has not yet reached a report.
    EXPECT_TRUE(w->report().ReportAllZones());

    // The zone box is ticked again before the report, so only the company filter applies and
    // Mehmet (ID 2) remains.
    tick("chkAllZones", true);
    makeReport();
    EXPECT_EQ(ids(), (QList<int>{2}));
    EXPECT_EQ(child<QLabel>("lblRecordCount")->text(), QStringLiteral("1"));
    // Narrowing the list to one row raises no message.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(StaffListWindow, ColumnChoiceSortAndTheNextReport)
{
    makeReport();
    auto *list = child<QListWidget>("lstFields");
    auto *grid = child<QTableView>("grdReports");
    // A column list entry maps to the grid column with the same index: unticking entry 3 hides
    // column 3 at once and leaves its neighbours alone.
    list->item(3)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_FALSE(grid->isColumnHidden(2));

    // Surname: Demir (2) before Yilmaz (1).
    auto *sort = child<QComboBox>("cmbSearchCriter");
    // Sort index 3 is the surname; the sort is applied by calling the handler directly rather than
    // relying on a change signal.
    sort->setCurrentIndex(3);
    w->cmbSearchCriter_Click();
    EXPECT_EQ(ids(), (QList<int>{2, 1}));
    EXPECT_TRUE(grid->isColumnHidden(3)) << "a sort keeps the column choice";

    // The next report: by ID again, every column shown and ticked.
    makeReport();
    // A new report drops the sort and the column choice: rows return to ID order, column 3 shows,
    // every entry is ticked again and the sort box has no selection.
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    EXPECT_FALSE(grid->isColumnHidden(3));
    EXPECT_TRUE(allTicked());
    EXPECT_EQ(sort->currentIndex(), -1);
}

TEST_F(StaffListWindow, ZoneColumnWithAZoneOnly)
{
    tick("chkAllZones", false);
    // Zone index 1 is Global Bölge 2, which only ID 1 belongs to.
    child<QComboBox>("cmbZones")->setCurrentIndex(1);
    makeReport();
    auto *grid = child<QTableView>("grdReports");
    EXPECT_EQ(ids(), (QList<int>{1}));
    // With one zone picked, the list and the sort box each gain a twelfth entry, and grid column
    // 11 shows that zone's name.
    EXPECT_EQ(fieldItems().size(), 12);
    EXPECT_FALSE(grid->isColumnHidden(11));
    EXPECT_EQ(grid->model()->index(0, 11).data().toString(), QStringLiteral("Global Bölge 2"));
    EXPECT_EQ(w->report().ReportZoneName(), QStringLiteral("Global Bölge 2"));
    EXPECT_EQ(child<QComboBox>("cmbSearchCriter")->count(), 12);

    // Unticking the zone column hides it; so does the next report over
    // every zone, which no longer offers it.
    child<QListWidget>("lstFields")->item(11)->setCheckState(Qt::Unchecked);
    // Unticking entry 11 hides the zone column, as it does for any other column.
    EXPECT_TRUE(grid->isColumnHidden(11));
    tick("chkAllZones", true);
    makeReport();
    // A report over every zone offers only eleven entries again, and column 11 stays hidden.
    EXPECT_TRUE(grid->isColumnHidden(11));
    EXPECT_EQ(fieldItems().size(), 11);
}

TEST_F(StaffListWindow, FlatThatIsNoNumberListsNobody)
{
    makeReport();
    tick("chkAllFlats", false);
    // A flat text that is not a number gives an empty list rather than a message.
    child<QLineEdit>("txtDaire")->setText(QStringLiteral("5a"));
    makeReport();
    EXPECT_EQ(child<QLabel>("lblRecordCount")->text(), QStringLiteral("0"));
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
    // A numeric flat, 5, lists ID 1 again, so the empty result came from the text and not from the
    // box.
    child<QLineEdit>("txtDaire")->setText(QStringLiteral("5"));
    makeReport();
    EXPECT_EQ(ids(), (QList<int>{1}));
}

} // namespace

#include "reports/reportsmodule.h"

namespace {

using namespace vt::mainwindow;

// The fixture prepares the main window's database with two users and no group or zone data. The
// menu tests only need rows to count and to sort by surname.
class StaffListFromMenu : public test::PeopleMenuTest
{
protected:
    void SetUp() override
    {
        prepare(QStringLiteral(VT_LANG_DB), {QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES "
                                                            "(1, 101, 'Zeynep', 'Kaya'), (2, 102, 'Mert', 'Aksoy')")});
    }
};

TEST_F(StaffListFromMenu, OneWindowAndAFreshOneAfterClosing)
{
    // Fatal failures inside startWindow must stop the test here, or the window checks below would
    // run on nothing.
    ASSERT_NO_FATAL_FAILURE(startWindow(false));
    ASSERT_TRUE(window->menuItem(MenuWindow::EmployeeList)->isEnabled());

    window->openMenuWindow(MenuWindow::EmployeeList);
    // Events are processed so the menu's opening takes effect before the module is asked for its
    // window.
    QApplication::processEvents();
    auto &reports = module<ReportsModule>(*window);
    // A QPointer so the test can see the window deleted after closing, at the isNull check below.
    QPointer<frmPersonelListReports> w = reports.employeeList();
    ASSERT_TRUE(w && w->isVisible());
    // No parent widget means the window is a top-level window of its own.
    EXPECT_EQ(w->parentWidget(), nullptr) << "shown beside the main window";
    EXPECT_EQ(w->report().ReportRS().rowCount(), 2);
    // The box is changed before reopening, so the second opening can show whether the same
    // instance kept its state.
    w->findChild<QCheckBox *>(QStringLiteral("chkAllPlates"))->setChecked(false);
    window->openMenuWindow(MenuWindow::EmployeeList);
    QApplication::processEvents();
    EXPECT_EQ(reports.employeeList(), w.data()) << "one window, brought forward";
    EXPECT_FALSE(w->findChild<QCheckBox *>(QStringLiteral("chkAllPlates"))->isChecked()) << "with its state";

    w->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    // Runs the pending deleteLater, so the closed window is really destroyed before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    window->openMenuWindow(MenuWindow::EmployeeList);
    QApplication::processEvents();
    frmPersonelListReports *again = reports.employeeList();
    ASSERT_TRUE(again && again->isVisible());
    // The new window has its box ticked again: a fresh load, not a reused instance.
    EXPECT_TRUE(again->findChild<QCheckBox *>(QStringLiteral("chkAllPlates"))->isChecked()) << "loaded afresh";
    again->close();
    // The English window is opened only after this one is deleted, so the menu cannot hand back
    // the Turkish instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // In English: captions and headings translated, "ID" as it is, and a
    // sort by the translated entry orders by the stored column.
    window->languageMenu()->mnuChangeLanguage_Click(1);
    window->openMenuWindow(MenuWindow::EmployeeList);
    QApplication::processEvents();
    frmPersonelListReports *english = reports.employeeList();
    ASSERT_TRUE(english);
    EXPECT_EQ(english->windowTitle(), QStringLiteral("Staff Lists"));
    EXPECT_EQ(english->findChild<QPushButton *>(QStringLiteral("cmdMakeReport"))->text(),
              QStringLiteral("Make Report"));
    QAbstractItemModel *grid = english->grid()->model();
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    EXPECT_EQ(grid->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Surname"));
    // The sort entry is found by its translated text. Ordering by it must still use the stored
    // Soyadi column, which puts Aksoy before Kaya.
    const int surname = english->sortBox()->findText(QStringLiteral("Surname"));
    ASSERT_GE(surname, 0);
    english->sortBox()->setCurrentIndex(surname);
    english->cmbSearchCriter_Click();
    EXPECT_EQ(english->report().ReportRS().value(0, QStringLiteral("Soyadi")).toString(), QStringLiteral("Aksoy"));
    english->close();
}

} // namespace
