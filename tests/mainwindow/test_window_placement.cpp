// Where the report windows open: in the middle of the screen, on a screen
// the size of a small office monitor.

#include "windowfixture.h"

#include "reports/frmvreports.h"
#include "reports/reportsmodule.h"
#include "reports/reportwindowparts.h"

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

// A window larger than the free area keeps its title bar in reach.
TEST(CentreOnScreen, MiddleOfTheFreeAreaOrItsCorner)
{
    const QRect free = freeArea();
    const struct
    {
        QSize size;
        bool centred;
    } cases[] = {{{400, 300}, true}, {{1279, 1023}, true}, {{1281, 600}, false}, {{600, 1100}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
        QWidget window;
        window.resize(c.size);
        reports::centreOnScreen(&window);
        const QPoint off = window.geometry().center() - free.center();
        if (c.centred)
            EXPECT_TRUE(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1) << off.x() << "," << off.y();
        else
            EXPECT_EQ(window.pos(), free.topLeft());
    }
}

} // namespace
