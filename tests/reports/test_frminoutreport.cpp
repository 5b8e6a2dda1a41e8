// The inside/outside window offscreen over a small database: its opening,
// the visitor lock and its release, the direction kept for visitors, a
// report on screen, a report without a zone, the grid following the
// window, and the one window opened from the menu in English.

#include "peoplefixture.h"

#include "reports/frminoutreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace vt;
using namespace vt::reports;

namespace {

// Builds the inside/outside window over the report database with two zones named, passing an empty
// backup folder.
class InOutWindow : public test::PeopleWindowTest<frmInOutReport>
{
protected:
    // The zones are named before open, so the zone combo is filled when the window loads.
    void SetUp() override
    {
        ReportDatabase::SetUp();
        nameTwoZones();
        open();
    }

    // Builds and loads a fresh window; kept apart from SetUp so the window can be made again.
    void open()
    {
        w = std::make_unique<frmInOutReport>(services(QString()));
        load(*w);
    }

    QRadioButton *option(const char *name) { return child<QRadioButton>(QString::fromLatin1(name)); }
    bool enabled(const char *name) { return child<QWidget>(QString::fromLatin1(name))->isEnabled(); }
    bool ticked(const char *name) { return child<QCheckBox>(QString::fromLatin1(name))->isChecked(); }
    QString count() { return child<QLabel>(QStringLiteral("lblRCNT"))->text(); }
    // Collects every horizontal header caption of the grid's model in column order, for comparison
    // with the fixture's expected column lists.
    QStringList headers()
    {
        QStringList out;
        QAbstractItemModel *m = w->grid()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }

};

// The three all-boxes and their six choosers, kept as label and combo pairs in the same order as
// the boxes.
const char *const kBoxes[] = {"chkAllGroups", "chkAllSirket", "chkAllDepartman"};
const char *const kChoosers[] = {"lblGroup", "cmbGroups", "lblSirket", "cmbSirket", "lblDepartman", "cmbDepartman"};

// After opening, staff and inside are chosen, the zone combo shows Fabrika, and each all-box is
// ticked and enabled. Every chooser is disabled and the counter reads 0 over an empty grid. Print
// and report are enabled, export is not, and the counter is cyan on black.
TEST_F(InOutWindow, OpensOnStaffInsideTheFirstZone)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("İçerdekiler-Dışardakiler Raporu"));
    EXPECT_TRUE(option("opsUserType(0)")->isChecked());
    EXPECT_TRUE(option("opsInOut(0)")->isChecked());
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbGlobalBolgeAdi"))->currentText(), QStringLiteral("Fabrika"));
    for (const char *box : kBoxes)
        EXPECT_TRUE(ticked(box) && enabled(box)) << box;
    for (const char *c : kChoosers)
        EXPECT_FALSE(enabled(c)) << c;
    EXPECT_EQ(count(), QStringLiteral("0"));
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    EXPECT_TRUE(enabled("cmdPrint"));
    EXPECT_FALSE(enabled("cmdExportExcel"));
    EXPECT_TRUE(enabled("cmdReport"));
    const QPalette p = child<QLabel>(QStringLiteral("lblRCNT"))->palette();
    EXPECT_EQ(p.color(QPalette::WindowText), QColor(Qt::cyan));
    EXPECT_EQ(p.color(QPalette::Window), QColor(Qt::black));

    // A box cleared by the operator frees its label and list only.
    child<QCheckBox>(QStringLiteral("chkAllSirket"))->setChecked(false);
    // Unticking the company box enables only the company label and combo; the group and department
    // combos stay disabled.
    EXPECT_TRUE(enabled("lblSirket") && enabled("cmbSirket"));
    EXPECT_FALSE(enabled("cmbGroups") || enabled("cmbDepartman"));
}

// Choosing visitors forces the direction back to inside. It re-ticks the two boxes unticked
// earlier, disables all three boxes, every chooser and both frames.
TEST_F(InOutWindow, VisitorsLockTheFiltersAndStayInside)
{
    child<QCheckBox>(QStringLiteral("chkAllSirket"))->setChecked(false);
    child<QCheckBox>(QStringLiteral("chkAllGroups"))->setChecked(false);
    option("opsInOut(1)")->click();
    ASSERT_TRUE(option("opsInOut(1)")->isChecked());

    option("opsUserType(1)")->click();
    EXPECT_TRUE(option("opsInOut(0)")->isChecked());
    for (const char *box : kBoxes)
        EXPECT_TRUE(ticked(box) && !enabled(box)) << box;
    for (const char *c : kChoosers)
        EXPECT_FALSE(enabled(c)) << c;
    EXPECT_FALSE(enabled("frGroup"));
    EXPECT_FALSE(enabled("frSirketDepartman"));
    // Any direction click while visitors are chosen comes back to inside.
    for (const char *o : {"opsInOut(1)", "opsInOut(0)", "opsInOut(1)"}) {
        // Whichever direction radio is clicked while visitors are chosen, inside ends up checked.
        option(o)->click();
        EXPECT_TRUE(option("opsInOut(0)")->isChecked()) << o;
    }

    // Returning to staff re-enables both frames and the three boxes, which stay ticked, so the
    // choosers remain disabled and outside can be chosen again.
    option("opsUserType(0)")->click();
    EXPECT_TRUE(enabled("frGroup"));
    EXPECT_TRUE(enabled("frSirketDepartman"));
    for (const char *box : kBoxes)
        EXPECT_TRUE(ticked(box) && enabled(box)) << box;
    for (const char *c : kChoosers)
        EXPECT_FALSE(enabled(c)) << c;
    // Staff may look outside again.
    option("opsInOut(1)")->click();
    EXPECT_TRUE(option("opsInOut(1)")->isChecked());
}

// A staff report gives three rows under the staff headers, with zone Fabrika and non-empty SQL. A
// visitor report switches to the visitor headers and the Visitors user type. Once the zones are
// deleted and the window reloaded, a staff report lists nothing and shows no message.
TEST_F(InOutWindow, AReportFillsTheGridAndANewOneWithoutAZoneEmptiesIt)
{
    child<QPushButton>(QStringLiteral("cmdReport"))->click();
    // Mehmet twice: his two entries of the latest second.
    EXPECT_EQ(count(), QStringLiteral("3"));
    EXPECT_EQ(w->grid()->model()->rowCount(), 3);
    EXPECT_EQ(headers(), inOutStaffColumns());
    EXPECT_EQ(w->report().ReportZoneName(), QStringLiteral("Fabrika"));
    EXPECT_FALSE(w->report().ReportSQL().sql.isEmpty());

    option("opsUserType(1)")->click();
    child<QPushButton>(QStringLiteral("cmdReport"))->click();
    EXPECT_EQ(headers(), inOutVisitorColumns());
    EXPECT_EQ(w->report().userType(), InOutUserType::Visitors);

    // The zones are gone when the window opens again: nobody is listed.
    option("opsUserType(0)")->click();
    child<QPushButton>(QStringLiteral("cmdReport"))->click();
    ASSERT_EQ(count(), QStringLiteral("3"));
    // Removing every zone and then running Form_Load leaves the zone combo with no zone to report
    // on.
    exec(QStringLiteral("DELETE FROM GlobalZones"));
    w->Form_Load();
    child<QPushButton>(QStringLiteral("cmdReport"))->click();
    EXPECT_EQ(count(), QStringLiteral("0"));
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The grid grows by exactly the window's growth in both directions, and its bottom stays within 20
// pixels of the window's bottom.
TEST_F(InOutWindow, TheGridFollowsTheWindow)
{
    const QSize before = w->grid()->size();
    w->resize(w->size() + QSize(200, 150));
    // settleEvents lets the layout follow the resize before the grid is measured.
    test::settleEvents();
    EXPECT_EQ(w->grid()->size(), before + QSize(200, 150));
    EXPECT_GE(w->grid()->geometry().bottom(), w->height() - 20);
}

} // namespace

#include "mainwindow/mainwindowshell.h"
#include "reports/reportsmodule.h"

namespace {

using namespace vt::mainwindow;

// On the real main window with every module, in English.
class InOutFromMenu : public test::PeopleMenuTest
{
protected:
    // One user and one access record in zone 1, so the staff report has exactly one row.
    void SetUp() override
    {
        prepare(QStringLiteral(VT_LANG_DB),
                {QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (1, 101, 'Zeynep', 'Kaya')"),
                 QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                "Kod, [Global Bolge No]) VALUES (1, 1, 1, 101, '2024-05-01 08:00:00', 0, 1, 1)")});
    }
};

// From the menu the window opens once, without a parent, under its English title. The staff grid
// has eight translated headers and the counter reads 1. The visitor grid has six translated
// headers.
TEST_F(InOutFromMenu, OneWindowWithTranslatedCaptions)
{
    ASSERT_NO_FATAL_FAILURE(startWindow(true));

    window->openMenuWindow(MenuWindow::InOutReports);
    QApplication::processEvents();
    auto &reports = module<ReportsModule>(*window);
    frmInOutReport *w = reports.inOutReports();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr) << "shown beside the main window";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Inside / Outside Report"));
    window->openMenuWindow(MenuWindow::InOutReports);
    QApplication::processEvents();
    EXPECT_EQ(reports.inOutReports(), w) << "one window, brought forward";

    w->cmdReport_Click();
    QStringList headers;
    for (int c = 0; c < w->grid()->model()->columnCount(); ++c)
        headers << w->grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("ID"), QStringLiteral("Card ID"), QStringLiteral("Name"),
                                    QStringLiteral("Surname"), QStringLiteral("Company"),
                                    QStringLiteral("Department"), QStringLiteral("Date"),
                                    QStringLiteral("Passage Type")}));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblRCNT"))->text(), QStringLiteral("1"));

    // The visitor grid translates its columns the same way.
    w->opsUserType_Click(1);
    w->findChild<QRadioButton *>(QStringLiteral("opsUserType(1)"))->setChecked(true);
    w->cmdReport_Click();
    headers.clear();
    for (int c = 0; c < w->grid()->model()->columnCount(); ++c)
        headers << w->grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Card ID"), QStringLiteral("Name"), QStringLiteral("Surname"),
                                    QStringLiteral("Reason of Visit"), QStringLiteral("Date"),
                                    QStringLiteral("Passage Type")}));
    w->close();
}

} // namespace
