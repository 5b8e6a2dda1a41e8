// Where windows open: the report windows in the middle of the screen, and
// dialogs and message boxes centred on their window, on a screen the size
// of a small office monitor; every window whole on the free area of a
// laptop's screen, title bar and frame included; on a narrow screen no
// window made smaller than its controls need.

#include "fitcheck.h"
#include "windowfixture.h"

#include "panelsettings/panelsettingsmodule.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frminoutreport.h"
#include "reports/frmotherreports.h"
#include "reports/frmpersonellistreports.h"
#include "reports/frmreports.h"
#include "reports/frmvreports.h"
#include "reports/reportsmodule.h"
#include "settings/messageboxservice.h"
#include "widgets/windowplacement.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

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

    // The main window over a fresh station, loaded and shown; null, the
    // test failed, when it did not start.
    std::unique_ptr<frmMain> shownMainWindow()
    {
        s = station();
        StartupResult result;
        auto w = loadWindow(true, result);
        if (result.outcome != StartupOutcome::Ready) {
            ADD_FAILURE() << result.detail.toStdString();
            return nullptr;
        }
        w->show();
        settle();
        return w;
    }
};

QRect freeArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where Qt puts a dialog: its middle on the middle of its window (inner
// rectangle window), then moved in just enough that its outer rectangle is
// whole on the free area. Empty when the dialog stands there (give or take
// the few pixels Qt's guess of the frame may be off), else what is wrong.
QString placementFault(const QWidget *dialog, const QRect &window)
{
    const QRect outer = dialog->frameGeometry();
    const QMargins frame(dialog->geometry().left() - outer.left(), dialog->geometry().top() - outer.top(),
                         outer.right() - dialog->geometry().right(), outer.bottom() - dialog->geometry().bottom());
    QRect centred(QPoint(), dialog->size());
    centred.moveCenter(window.center());
    QRect expected = centred.marginsAdded(frame);
    const QRect free = freeArea();
    expected.moveLeft(std::max(free.left(), std::min(expected.left(), free.right() + 1 - expected.width())));
    expected.moveTop(std::max(free.top(), std::min(expected.top(), free.bottom() + 1 - expected.height())));
    const QPoint off = outer.topLeft() - expected.topLeft();
    if (free.contains(outer) && std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3)
        return {};
    return QStringLiteral("stands at %1, expected %2 over its window at %3")
        .arg(rectText(outer), rectText(expected), rectText(window));
}

QString placementFault(const QWidget *dialog, const QWidget *window)
{
    return placementFault(dialog, window->geometry());
}

// Where a window stood when a dialog came up over it, which is what the
// dialog centres itself on: the window may move after (the main window
// fits itself again a moment after it first shows, and is then kept whole
// on the free area).
class WindowWhenADialogShows final : public QObject
{
public:
    explicit WindowWhenADialogShows(const QWidget *window) : m_window(window)
    {
        // Installed after the program's placement, so it sees a dialog's
        // show event before the dialog is placed.
        qApp->installEventFilter(this);
    }
    ~WindowWhenADialogShows() override { qApp->removeEventFilter(this); }
    QRect rect() const { return m_rect; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_rect.isNull() && qobject_cast<QDialog *>(watched))
            m_rect = m_window->geometry();
        return false;
    }

private:
    const QWidget *m_window;
    QRect m_rect;
};

TEST_F(WindowPlacement, VisitorReportsOpenInTheMiddleOfTheScreenEachTime)
{
    ASSERT_EQ(freeArea().size(), QSize(1280, 1024)) << "the test's screen";
    auto w = shownMainWindow();
    ASSERT_TRUE(w);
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

// A window larger than the free area is made smaller to fit it, never
// below what its controls need (a control's least size in its layout) nor
// below a minimum set on it; one that cannot be keeps its title bar in
// reach.
TEST(CentreOnScreen, MiddleOfTheFreeAreaOrItsCorner)
{
    const QRect free = freeArea();
    const struct
    {
        QSize size;
        QSize minimum;
        QSize control;   // the least size of a control in the window's layout; empty: no layout
        QSize opens;     // empty: at its own size
        bool centred;
    } cases[] = {
        {{400, 300}, {0, 0}, {}, {}, true},
        {{1279, 1023}, {0, 0}, {}, {}, true},
        {{1281, 600}, {0, 0}, {}, {1280, 600}, true},
        {{600, 1100}, {0, 0}, {}, {600, 1024}, true},
        {{1400, 600}, {1300, 500}, {}, {1300, 600}, false},
        {{1400, 600}, {0, 0}, {900, 200}, {1280, 600}, true},
        {{1400, 600}, {0, 0}, {1350, 200}, {1350, 600}, false},
        {{600, 1100}, {0, 0}, {300, 1050}, {600, 1050}, false},
        // A minimum set on the window holds, as in Qt's own layouts.
        {{1400, 600}, {1, 1}, {1350, 200}, {1280, 600}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2, control %3x%4")
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .arg(c.control.width())
                         .arg(c.control.height())
                         .toStdString());
        QWidget window;
        if (!c.control.isEmpty()) {
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *control = new QWidget(&window);
            control->setMinimumSize(c.control);
            layout->addWidget(control);
        }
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

// The main window, then the report windows and the panel settings window
// the test opens over it, each handed to look once it stands.
class SmallScreen : public WindowPlacement
{
protected:
    void openEveryWindow(const std::function<void(const QString &, QWidget *)> &look)
    {
        auto w = shownMainWindow();
        ASSERT_TRUE(w);
        look(QStringLiteral("main window"), w.get());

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
            look(QString::fromLatin1(c.what), window);
            if (window)
                window->close();
        }

        auto &panelSettings = module<panelsettings::PanelSettingsModule>(*w);
        const bool opened = test::withDialog([&panelSettings] { panelSettings.openEditor(); },
                                             [&](QWidget *d) { look(QStringLiteral("panel settings"), d); });
        EXPECT_TRUE(opened);
        w->close();
    }

    // What is wrong with where window stands: not open, no frame to
    // measure, not whole on the free area though what its controls need
    // fits it, or its title bar out of reach.
    static QStringList placementFaults(const QString &what, const QWidget *window)
    {
        if (!window || !window->isVisible())
            return {what + QStringLiteral(": not open")};
        QStringList out;
        const QRect outer = window->frameGeometry();
        const QRect free = freeArea();
        // The frame the window system draws is there, or the check is empty.
        if (outer == window->geometry())
            out << what + QStringLiteral(": no frame");
        const QSize least = ui::leastSize(window) + (outer.size() - window->size());
        const bool fits = least.width() <= free.width() && least.height() <= free.height();
        if ((fits && !free.contains(outer)) || !free.contains(outer.topLeft()))
            out << what + QStringLiteral(": ") + rectText(outer);
        return out;
    }

    // The visible controls of window that lie, wholly or in part, outside
    // it: out of the operator's reach. The parts of a composite control
    // and what a scroll area scrolls go with their holder.
    static QStringList controlsOutside(const QString &what, QWidget *window)
    {
        QStringList out;
        if (!window)
            return out;
        for (QWidget *c : window->findChildren<QWidget *>()) {
            if (c->isWindow() || c->window() != window || !c->isVisible() || test::partOfComposite(c, window))
                continue;
            bool scrolled = false;
            for (const QWidget *p = c->parentWidget(); p && p != window; p = p->parentWidget())
                scrolled = scrolled || p->objectName() == QLatin1String("qt_scrollarea_viewport");
            const QRect at(c->mapTo(window, QPoint(0, 0)), c->size());
            if (!scrolled && !window->rect().contains(at))
                out << QStringLiteral("%1: %2 at %3 in %4x%5")
                           .arg(what, test::controlPath(c), rectText(at))
                           .arg(window->width())
                           .arg(window->height());
        }
        return out;
    }
};

// Run on a screen whose free area a desktop bar along its top starts 40
// pixels down (screen1280bar.json), as on many desktops: a dialog that has
// not placed itself yet stands at the screen's corner, under the bar.
class DialogPlacement : public WindowPlacement
{
};

// Dialogs and the message service's boxes open over their window: centred
// on it, or, where that would put a part off the free area, moved in just
// enough to be whole. Each case shows a dialog the way the program does,
// modal, over a window it makes active first.
TEST_F(DialogPlacement, DialogsAndMessageBoxesOpenOverTheirWindow)
{
    ASSERT_EQ(freeArea(), QRect(0, 40, 1280, 984)) << "the test's screen";
    // As the program does at its start.
    ui::keepWindowsWholeOnScreen();
    enum class Kind { Dialog, Message, Question };
    const struct
    {
        const char *what;
        Kind kind;
        QRect window;       // the window's inner rectangle
        QSize dialog;       // a plain dialog's size
    } cases[] = {
        {"dialog over a window in the middle", Kind::Dialog, {300, 200, 700, 500}, {400, 300}},
        {"dialog over a window off the middle", Kind::Dialog, {620, 90, 560, 420}, {300, 200}},
        {"dialog larger than its window", Kind::Dialog, {500, 400, 200, 150}, {600, 450}},
        {"message box over a window", Kind::Message, {200, 300, 800, 600}, {}},
        {"question over a window", Kind::Question, {450, 120, 600, 380}, {}},
        {"dialog over a window at the left edge", Kind::Dialog, {2, 400, 200, 200}, {700, 160}},
        {"dialog over a window at the top edge", Kind::Dialog, {400, 44, 300, 60}, {300, 500}},
        {"dialog over a window in the bottom-right corner", Kind::Dialog, {1000, 850, 270, 160}, {640, 480}},
        {"question over a small window at the right edge", Kind::Question, {1180, 500, 90, 80}, {}},
        {"message box over a small window at the bottom", Kind::Message, {600, 980, 120, 30}, {}},
    };
    MessageBoxService messages;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setGeometry(c.window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QString fault = QStringLiteral("no dialog came up");
        const auto look = [&](QWidget *d) {
            fault = placementFault(d, &window);
            if (c.kind != Kind::Dialog && !qobject_cast<QMessageBox *>(d))
                fault = QStringLiteral("not a message box");
        };
        const auto open = [&] {
            switch (c.kind) {
            case Kind::Dialog: {
                QDialog dialog(&window);
                dialog.resize(c.dialog);
                dialog.exec();
                break;
            }
            case Kind::Message:
                messages.inform(Msg::raw(QStringLiteral("Kayıt tamamlandı.")));
                break;
            case Kind::Question:
                messages.ask(Msg::raw(QStringLiteral("Seçilen kayıtlar silinsin mi?")));
                break;
            }
        };
        test::withDialog(open, look);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
}

// The program's own dialog opens over the main window, wherever that stands
// and the next time too.
TEST_F(DialogPlacement, PanelSettingsOpenOverTheMainWindow)
{
    ASSERT_EQ(freeArea(), QRect(0, 40, 1280, 984)) << "the test's screen";
    auto w = shownMainWindow();
    ASSERT_TRUE(w);
    auto &panelSettings = module<panelsettings::PanelSettingsModule>(*w);
    const QPoint places[] = {{2, 42}, {120, 260}, {14, 60}};
    for (const QPoint &at : places) {
        SCOPED_TRACE(rectText(QRect(at, w->size())).toStdString());
        w->move(at);
        w->activateWindow();
        settle();
        QString fault = QStringLiteral("no dialog came up");
        const WindowWhenADialogShows window(w.get());
        test::withDialog([&panelSettings] { panelSettings.openEditor(); },
                         [&](QWidget *d) { fault = placementFault(d, window.rect()); });
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    w->close();
}

// Run on two small screens, each under a 40-pixel desktop bar: a laptop's
// 1366 x 768 (screen1366.json), where every window opens whole on the free
// area, the frame the window system draws included; and 1024 x 768
// (screen1024.json), where windows are made narrower only as far as their
// controls let them, and one that needs more than the free area stands at
// its corner. On both, every control of every window stays inside it.
TEST_F(SmallScreen, EveryWindowKeepsItsControlsAndTitleBarInReach)
{
    const QSize screens[] = {{1366, 728}, {1024, 728}};
    ASSERT_TRUE(std::find(std::begin(screens), std::end(screens), freeArea().size()) != std::end(screens))
        << "the test's screen: " << rectText(freeArea()).toStdString();
    QStringList faults;
    openEveryWindow([&faults](const QString &what, QWidget *window) {
        faults << placementFaults(what, window) << controlsOutside(what, window);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
