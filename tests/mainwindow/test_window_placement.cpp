// Where windows open: the report windows in the middle of the screen, on a
// screen the size of a small office monitor; every window whole on the
// free area of a laptop's screen, title bar and frame included.

#include "windowfixture.h"

#include "panelsettings/panelsettingsmodule.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frminoutreport.h"
#include "reports/frmotherreports.h"
#include "reports/frmpersonellistreports.h"
#include "reports/frmreports.h"
#include "reports/frmvreports.h"
#include "reports/reportsmodule.h"
#include "widgets/windowplacement.h"

#include <QApplication>
#include <QScreen>

using namespace vt;
using namespace vt::mainwindow;
using vt::test::settle;

namespace {

class WindowPlacement : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder(QStringLiteral(VT_LANG_DB));
    }
};

QRect freeArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST_F(WindowPlacement, VisitorReportsOpenInTheMiddleOfTheScreenEachTime)
{
    ASSERT_EQ(freeArea().size(), QSize(1280, 1024)) << "the test's screen";
    s = station();
    StartupResult result;
    auto w = loadWindow(true, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    w->show();
    // The main window stands elsewhere: the report does not follow it.
    w->move(0, 0);
    settle();
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        w->openMenuWindow(MenuWindow::VisitorReports);
        settle();
        reports::frmVReports *visitorReports = module<reports::ReportsModule>(*w).visitorReports();
        ASSERT_TRUE(visitorReports && visitorReports->isVisible());
        ASSERT_TRUE(freeArea().contains(visitorReports->frameGeometry()));
        const QPoint off = visitorReports->geometry().center() - freeArea().center();
        EXPECT_LE(std::abs(off.x()), 1);
        EXPECT_LE(std::abs(off.y()), 1);
        visitorReports->close();
        // Closed is gone: the next opening makes a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(module<reports::ReportsModule>(*w).visitorReports());
    }
    w->close();
}

// A window larger than the free area is made smaller to fit it, as far as
// its minimum size lets it; one that cannot be keeps its title bar in reach.
TEST(CentreOnScreen, MiddleOfTheFreeAreaOrItsCorner)
{
    const QRect free = freeArea();
    const struct
    {
        QSize size;
        QSize minimum;
        QSize opens; // empty: at its own size
        bool centred;
    } cases[] = {
        {{400, 300}, {0, 0}, {}, true},
        {{1279, 1023}, {0, 0}, {}, true},
        {{1281, 600}, {0, 0}, {1280, 600}, true},
        {{600, 1100}, {0, 0}, {600, 1024}, true},
        {{1400, 600}, {1300, 500}, {1300, 600}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
        QWidget window;
        window.setMinimumSize(c.minimum);
        window.resize(c.size);
        ui::centreOnScreen(&window);
        EXPECT_EQ(window.size(), c.opens.isEmpty() ? c.size : c.opens);
        const QPoint off = window.geometry().center() - free.center();
        if (c.centred)
            EXPECT_TRUE(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1) << off.x() << "," << off.y();
        else
            EXPECT_EQ(window.pos(), free.topLeft());
    }
}

// On a laptop's 1366 x 768 screen, whose free area a 40-pixel desktop bar
// makes 1366 x 728 (run with screen1366.json, a screen of that free area):
// the main window, the report windows and the panel settings window each
// open whole on it, the frame the window system draws included.
class SmallScreen : public WindowPlacement
{
};

TEST_F(SmallScreen, EveryWindowOpensWholeOnTheFreeArea)
{
    ASSERT_EQ(freeArea().size(), QSize(1366, 728)) << "the test's screen";
    s = station();
    StartupResult result;
    auto w = loadWindow(true, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    w->show();
    settle();
    QStringList outside;
    const auto check = [&outside](const QString &what, const QWidget *window) {
        if (!window || !window->isVisible()) {
            outside << what + QStringLiteral(": not open");
            return;
        }
        const QRect outer = window->frameGeometry();
        // The frame the window system draws is there, or the check is empty.
        if (outer == window->geometry())
            outside << what + QStringLiteral(": no frame");
        if (!freeArea().contains(outer))
            outside << QStringLiteral("%1: %2,%3 %4x%5").arg(what).arg(outer.x()).arg(outer.y()).arg(outer.width())
                           .arg(outer.height());
    };
    check(QStringLiteral("main window"), w.get());

    auto &reports = module<reports::ReportsModule>(*w);
    const struct
    {
        MenuWindow menu;
        const char *what;
        std::function<QWidget *()> window;
    } windows[] = {
        {MenuWindow::EmployeeReports, "card-holder reports", [&reports] { return reports.employeeReports(); }},
        {MenuWindow::VisitorReports, "visitor reports", [&reports] { return reports.visitorReports(); }},
        {MenuWindow::GelmeyenFirstLast, "attendance reports", [&reports] { return reports.attendanceReports(); }},
        {MenuWindow::EmployeeList, "staff list", [&reports] { return reports.employeeList(); }},
        {MenuWindow::OtherReports, "other-events reports", [&reports] { return reports.otherReports(); }},
        {MenuWindow::InOutReports, "inside/outside report", [&reports] { return reports.inOutReports(); }},
    };
    for (const auto &c : windows) {
        w->openMenuWindow(c.menu);
        settle();
        QWidget *window = c.window();
        check(QString::fromLatin1(c.what), window);
        if (window)
            window->close();
    }

    auto &panelSettings = module<panelsettings::PanelSettingsModule>(*w);
    const bool opened = test::withDialog([&panelSettings] { panelSettings.openEditor(); },
                                         [&](QWidget *d) { check(QStringLiteral("panel settings"), d); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QLatin1Char('\n')).toStdString();
    w->close();
}

} // namespace
