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
#include "settings/languagemenu.h"
#include "settings/messageboxservice.h"
#include "widgets/windowplacement.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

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

// The controls an operator presses, picks from or types into.
bool operatorControl(const QWidget *c)
{
    return qobject_cast<const QAbstractButton *>(c) || qobject_cast<const QComboBox *>(c) ||
           qobject_cast<const QLineEdit *>(c) || qobject_cast<const QAbstractSpinBox *>(c);
}

// The operator's controls of window that cannot be brought whole into
// sight on the free area without moving the window: each is scrolled into
// view through the scroll areas it lies in, the innermost first, and must
// then stand whole in the part of the window that shows and on the free
// area.
QStringList controlsOutOfReach(const QString &what, QWidget *window)
{
    QStringList out;
    if (!window)
        return out;
    const QRect free = freeArea();
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (c->isWindow() || c->window() != window || !c->isVisible() || test::partOfComposite(c, window) ||
            !operatorControl(c))
            continue;
        for (QWidget *p = c->parentWidget(); p && p != window; p = p->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(p);
            if (!area || !area->widget())
                continue;
            // As ensureWidgetVisible does, but for the whole control: that
            // brings no more than a text box's cursor into sight.
            const QRect at(c->mapTo(area->widget(), QPoint(0, 0)), c->size());
            area->ensureVisible(at.center().x(), at.center().y(), at.width() / 2 + 1, at.height() / 2 + 1);
        }
        const QRect shown = c->visibleRegion().boundingRect();
        const QRect onScreen(c->mapToGlobal(QPoint(0, 0)), c->size());
        if (shown != c->rect() || !free.contains(onScreen))
            out << QStringLiteral("%1: %2 out of reach, %3 of it shows at %4 on a free area of %5")
                       .arg(what, test::controlPath(c), rectText(shown), rectText(onScreen), rectText(free));
    }
    return out;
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
// reach. A window that scrolls its controls opens as large as they ask and
// always fits.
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
        bool scrolls;    // the content moved onto a scrolled page first
    } cases[] = {
        {{400, 300}, {0, 0}, {}, {}, true, false},
        {{1279, 1023}, {0, 0}, {}, {}, true, false},
        {{1281, 600}, {0, 0}, {}, {1280, 600}, true, false},
        {{600, 1100}, {0, 0}, {}, {600, 1024}, true, false},
        {{1400, 600}, {1300, 500}, {}, {1300, 600}, false, false},
        {{1400, 600}, {0, 0}, {900, 200}, {1280, 600}, true, false},
        {{1400, 600}, {0, 0}, {1350, 200}, {1350, 600}, false, false},
        {{600, 1100}, {0, 0}, {300, 1050}, {600, 1050}, false, false},
        // A minimum set on the window holds, as in Qt's own layouts.
        {{1400, 600}, {1, 1}, {1350, 200}, {1280, 600}, true, false},
        // Scrolled: as large as the controls ask where there is room, and
        // whole on the free area where there is not.
        {{400, 300}, {0, 0}, {900, 200}, {900, 300}, true, true},
        {{1400, 600}, {0, 0}, {1350, 200}, {1280, 600}, true, true},
        {{600, 800}, {0, 0}, {300, 1050}, {600, 1024}, true, true},
        {{400, 300}, {0, 0}, {}, {}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2, control %3x%4%5")
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .arg(c.control.width())
                         .arg(c.control.height())
                         .arg(c.scrolls ? QStringLiteral(", scrolled") : QString())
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
        if (c.scrolls)
            ui::scrollContent(&window);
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
    // A report window the main window's menu opens; passage: one of the
    // passage report windows, whose controls stand where they are placed.
    struct ReportWindow
    {
        MenuWindow menu;
        const char *what;
        std::function<QWidget *()> window;
        bool passage;
    };
    static std::vector<ReportWindow> reportWindows(reports::ReportsModule &reports)
    {
        return {
            {MenuWindow::EmployeeReports, "card-holder reports", [&reports] { return reports.employeeReports(); }, true},
            {MenuWindow::VisitorReports, "visitor reports", [&reports] { return reports.visitorReports(); }, true},
            {MenuWindow::GelmeyenFirstLast, "attendance reports", [&reports] { return reports.attendanceReports(); },
             false},
            {MenuWindow::EmployeeList, "staff list", [&reports] { return reports.employeeList(); }, false},
            {MenuWindow::OtherReports, "other-events reports", [&reports] { return reports.otherReports(); }, true},
            {MenuWindow::InOutReports, "inside/outside report", [&reports] { return reports.inOutReports(); }, false},
        };
    }

    void openEveryWindow(int language, const std::function<void(const QString &, QWidget *)> &look)
    {
        auto w = shownMainWindow();
        ASSERT_TRUE(w);
        if (language != 0) {
            w->languageMenu()->mnuChangeLanguage_Click(language);
            settle();
        }
        for (int page = 1; page <= 4; ++page) {
            w->selectPage(page);
            for (int sub = 1; sub <= (page == 4 ? 4 : 1); ++sub) {
                if (page == 4)
                    w->selectSubPage(sub);
                settle();
                look(page == 4 ? QStringLiteral("main window, page 4.%1").arg(sub)
                               : QStringLiteral("main window, page %1").arg(page),
                     w.get());
            }
        }
        w->selectPage(1);
        settle();

        for (const ReportWindow &c : reportWindows(module<reports::ReportsModule>(*w))) {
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
    // measure, or not whole on the free area, frame and title bar included
    // (a window larger than its controls let it be scrolls them).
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
        if (!free.contains(outer))
            out << what + QStringLiteral(": asks for %1 on a free area of %2").arg(rectText(outer), rectText(free));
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
// 1366 x 768 (screen1366.json) and 1024 x 768 (screen1024.json). On both
// every window opens whole on the free area, the frame the window system
// draws included, on every page of the main window; a window whose design
// is larger than the free area is made to fit it and scrolls its controls,
// so each control an operator uses comes into sight on the free area
// without moving the window, and none is made smaller than it needs. Every
// control of every window stays inside it.
TEST_F(SmallScreen, EveryWindowKeepsItsControlsAndTitleBarInReach)
{
    const QSize screens[] = {{1366, 728}, {1024, 728}};
    ASSERT_TRUE(std::find(std::begin(screens), std::end(screens), freeArea().size()) != std::end(screens))
        << "the test's screen: " << rectText(freeArea()).toStdString();
    QStringList faults;
    for (const auto &[language, name] : {std::pair{0, "Turkish"}, std::pair{1, "English"}}) {
        const QString in = QStringLiteral(" (%1)").arg(QLatin1String(name));
        openEveryWindow(language, [&faults, &in](const QString &what, QWidget *window) {
            const QString where = what + in;
            faults << placementFaults(where, window) << controlsOutside(where, window);
            if (!window)
                return;
            for (const QString &f : test::fitFaults(window))
                faults << where + QStringLiteral(": ") + f;
            faults << controlsOutOfReach(where, window);
        });
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The passage report windows place their controls by hand: dragged smaller
// than the controls need, each scrolls them (or refuses the size), and
// every control stays in reach, none squeezed or cut.
TEST_F(SmallScreen, PassageReportsDraggedSmallerKeepTheirControlsInReach)
{
    auto w = shownMainWindow();
    ASSERT_TRUE(w);
    const QSize drags[] = {{700, 500}, {480, 320}};
    QStringList faults;
    for (const ReportWindow &c : reportWindows(module<reports::ReportsModule>(*w))) {
        if (!c.passage)
            continue;
        w->openMenuWindow(c.menu);
        settle();
        QWidget *window = c.window();
        ASSERT_TRUE(window && window->isVisible()) << c.what;
        for (const QSize &drag : drags) {
            window->resize(drag);
            settle();
            const QString what = QStringLiteral("%1 dragged to %2x%3").arg(QLatin1String(c.what)).arg(drag.width()).arg(drag.height());
            faults << controlsOutside(what, window) << controlsOutOfReach(what, window);
            for (const QString &f : test::fitFaults(window))
                faults << what + QStringLiteral(": ") + f;
        }
        window->close();
    }
    w->close();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
