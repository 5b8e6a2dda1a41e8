// Captions that windows set in code or keep out of their designs (grid
// headings, a sort box, a preview's title, a window without a translation
// of its own) in English on a loaded main window over the build's language
// database: each reads as its English row, whether the program started in
// English or switched to it from Turkish.

#include "windowfixture.h"

#include "cardholders/visitorpage.h"
#include "panelsettings/frmadjustclock.h"
#include "panelsettings/panelsettingsmodule.h"
#include "reports/frminoutreport.h"
#include "reports/frmotherreports.h"
#include "reports/frmpersonellistreports.h"
#include "reports/reportsmodule.h"
#include "settings/languagemenu.h"
#include "widgets/bandpreview.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace vt;
using namespace vt::mainwindow;
using vt::test::settle;
using vt::test::withDialog;

namespace {

// Reads the header text of each model column, left to right. A missing grid or model gives one
// placeholder item instead, so the comparison fails with a readable value rather than
// dereferencing null.
QStringList headings(const QTableView *grid)
{
    if (!grid || !grid->model())
        return {QStringLiteral("<no grid>")};
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Looks a child control up by its object name and returns its text(). When no child of type T has
// that name, it returns "<no NAME>", so a failure shows which control was absent.
template <typename T>
QString textOf(QWidget *window, const char *name)
{
    T *control = window->findChild<T *>(QString::fromLatin1(name));
    return control ? control->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

class CodeCaptions : public test::WindowFolder
{
protected:
    // What a window shows, read on the loaded main window.
    struct Case
    {
        // Label printed beside a failing comparison.
        const char *what;
        // Opens or finds the window on the given main window and returns its captions in the order
        // of english. Every case except the staff in/out one closes what it opened before
        // returning.
        std::function<QStringList(frmMain &)> shown;
        // Expected captions, compared as a whole list, so order and count both matter.
        QStringList english;
    };

    // Gives the reports and editors something to list: visitor group 1 with a door right on panel
    // slot 1 (serial 4097, panel ID 1), a visitor and a user in that group, and one company,
    // department and block. A failing statement stops fill with its SQL printed; the ASSERT only
    // returns from fill, and the test goes on.
    void fill(db::Database &db)
    {
        for (const char *sql :
             {"INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Misafir')",
              "UPDATE PanelSettings SET [Seri No] = 4097, [Panel ID] = 1 WHERE [Sira No] = 1",
              "INSERT INTO GroupsDetail ([Grup No], [Panel No], [Seri No], Kapi1) VALUES (1, 1, 4097, -1)",
              "INSERT INTO Visitors ([Kart ID], Adi, Soyadi, [Grup No]) VALUES (9001, 'Ayşe', 'Yılmaz', 1)",
              "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Gecis Modu], [Grup No]) "
              "VALUES (1, 1000001, 'Ali', 'Kaya', 1, 1)",
              "INSERT INTO Sirketler ([Sirket No], Adi) VALUES (1, 'Acme')",
              "INSERT INTO Departmanlar ([Departman No], Adi) VALUES (1, 'Satış')",
              "INSERT INTO Bloklar ([Blok No], Adi) VALUES (1, 'A')"})
            ASSERT_TRUE(db.exec(QString::fromUtf8(sql))) << sql;
    }

    // Opens the editor through the main window's menu and reads the headings of its grdRecords
    // grid from inside withDialog's callback. If that callback never runs, the "<not opened>"
    // placeholder is returned.
    static QStringList lookupHeadings(frmMain &w, MenuWindow editor)
    {
        QStringList shown{QStringLiteral("<not opened>")};
        withDialog([&w, editor] { w.openMenuWindow(editor); },
                   [&shown](QWidget *d) { shown = headings(d->findChild<QTableView *>(QStringLiteral("grdRecords"))); });
        return shown;
    }

    // Built once, on first use, as a function-local static. The lambdas capture nothing and take
    // the window as their argument, so the same table serves both language passes.
    const std::vector<Case> &cases()
    {
        static const std::vector<Case> table = {
            {"panel clock window",
             [](frmMain &w) {
                 auto *clock = module<panelsettings::PanelSettingsModule>(w).openAdjustClock();
                 settle();
                 const QStringList shown{clock->windowTitle(),
                                         textOf<QRadioButton>(clock, "opsPanelOption(0)"),
                                         textOf<QRadioButton>(clock, "opsPanelOption(1)"),
                                         textOf<QLabel>(clock, "lblPCClock"),
                                         textOf<QPushButton>(clock, "cmdAdjustClock"),
                                         textOf<QPushButton>(clock, "cmdClose")};
                 clock->close();
                 return shown;
             },
             {"Panel Clock Settings", "Selected Panel", "All Panels", "PC Clock", "Set Panel Clock", "Close"}},
            {"visitor page's door grid",
             [](frmMain &w) {
                 // The visitor page is found among the main window's children rather than opened;
                 // "<no page>" when there is none.
                 auto *page = w.findChild<cardholders::VisitorPage *>();
                 return page ? headings(page->grdVisitorGroup()) : QStringList{QStringLiteral("<no page>")};
             },
             {"Serial No", "Panel No", "Door1", "Door2", "Door3", "Door4"}},
            {"other-events sort box at opening",
             [](frmMain &w) {
                 w.openMenuWindow(MenuWindow::OtherReports);
                 settle();
                 reports::frmOtherReports *other = module<reports::ReportsModule>(w).otherReports();
                 QStringList shown;
                 // A missing sort box leaves the list empty, which fails against the six expected
                 // items.
                 if (auto *sort = other->findChild<QComboBox *>(QStringLiteral("cmbSearchCriter")))
                     for (int i = 0; i < sort->count(); ++i)
                         shown << sort->itemText(i);
                 other->close();
                 return shown;
             },
             {"ID", "Panel ID", "Door ID", "Passage", "Operation", "Date"}},
            {"inside/outside grid of staff",
             [](frmMain &w) {
                 w.openMenuWindow(MenuWindow::InOutReports);
                 settle();
                 reports::frmInOutReport *inOut = module<reports::ReportsModule>(w).inOutReports();
                 inOut->cmdReport_Click();
                 // Left open for the visitors' report.
                 return headings(inOut->grid());
             },
             {"ID", "Card ID", "Name", "Surname", "Company", "Department", "Date", "Passage Type"}},
            {"inside/outside grid of visitors",
             [](frmMain &w) {
                 // Clicks opsUserType(1) before reporting, so the headings come from the visitor
                 // grid. It then closes the window.
                 w.openMenuWindow(MenuWindow::InOutReports);
                 settle();
                 reports::frmInOutReport *inOut = module<reports::ReportsModule>(w).inOutReports();
                 inOut->findChild<QRadioButton *>(QStringLiteral("opsUserType(1)"))->click();
                 inOut->cmdReport_Click();
                 const QStringList shown = headings(inOut->grid());
                 inOut->close();
                 return shown;
             },
             {"Card ID", "Name", "Surname", "Reason of Visit", "Date", "Passage Type"}},
            {"company editor's grid",
             [](frmMain &w) { return lookupHeadings(w, MenuWindow::Sirketler); }, {"Company No", "Name"}},
            {"department editor's grid",
             [](frmMain &w) { return lookupHeadings(w, MenuWindow::Departmanlar); }, {"Department No", "Name"}},
            {"block editor's grid",
             [](frmMain &w) { return lookupHeadings(w, MenuWindow::Bloklar); }, {"Block No", "Name"}},
            {"staff list's preview title",
             [](frmMain &w) {
                 w.openMenuWindow(MenuWindow::EmployeeList);
                 settle();
                 reports::frmPersonelListReports *staff = module<reports::ReportsModule>(w).employeeList();
                 // Printing should open a preview as a child of the staff window. Every
                 // PreviewWindow child has its title collected and is then closed. A single
                 // expected title makes no preview, or two, a failure.
                 staff->cmdPrint_Click();
                 settle();
                 QStringList shown;
                 for (print::PreviewWindow *preview : staff->findChildren<print::PreviewWindow *>()) {
                     shown << preview->windowTitle();
                     preview->close();
                 }
                 staff->close();
                 return shown;
             },
             {"Staff List"}},
        };
        return table;
    }
};

// Runs twice over a freshly built server folder. Language 1 starts in English. Language 0 starts
// in Turkish and then triggers item 1 of the language menu, so both paths must end on the same
// English rows.
TEST_F(CodeCaptions, ReadInEnglishFromTheStartAndAfterTheSwitch)
{
    for (const int startLanguage : {1, 0}) {
        SCOPED_TRACE(startLanguage == 1 ? "started in English" : "switched from Turkish to English");
        freshServerIn(startLanguage, QStringLiteral(VT_LANG_DB), [this](db::Database &db) { fill(db); });
        StartupResult result;
        auto w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        w->show();
        settle();
        if (startLanguage != 1) {
            w->languageMenu()->item(1)->trigger();
            settle();
        }
        for (const Case &c : cases()) {
            const QStringList shown = c.shown(*w);
            // On failure, prints the case label and the shown captions joined by " | ".
            EXPECT_EQ(shown, c.english) << c.what << ": " << shown.join(QStringLiteral(" | ")).toStdString();
        }
        // The window, then gate, then s are released, so the next pass builds its own server and
        // window from scratch.
        w->close();
        w.reset();
        gate.reset();
        s.reset();
    }
}

} // namespace
