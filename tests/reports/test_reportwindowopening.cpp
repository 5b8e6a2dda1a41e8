// The card-holder, visitor and other-events report windows opened on the
// real main window while another station's process holds the main file in
// a long write (an exclusive transaction: with the rollback journal a
// write that has not come to its commit yet still lets readers in). Each
// window opens usable with its empty grid and "0", and tells once, in the
// operator's language, that its report could not be read and why; once the
// other station lets go, the next report fills the grid, the count, the
// column list and the sort box as an undisturbed opening does.
//
// The figures of the same opening with the connection's own busy time (as
// a station meets it) come from the disabled case at the end:
//   build/tests/reports/test_reportwindowopening --gtest_filter='*Figures*'
//       --gtest_also_run_disabled_tests

#include "fileheldbypeer.h"
#include "reportwindowfixture.h"

#include "reports/frmotherreports.h"
#include "reports/frmreports.h"
#include "reports/frmvreports.h"
#include "reports/reportsmodule.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <cstdio>

using namespace vt;
using namespace vt::mainwindow;
using namespace vt::reports;

namespace {

using test::child;

// Door operations beside the staff's and the visitor's passages, so each
// window has rows of its own to show.
const QList<test::TaggedRecord> &operations()
{
    static const QList<test::TaggedRecord> ops{
        {301, 3, 1, 5, "2024-05-01 08:00:00", 0, 5},
        {302, 7, 2, 8, "2024-05-01 09:00:00", 1, 8},
    };
    return ops;
}

struct WindowCase
{
    const char *name;
    MenuWindow menu;
    QWidget *(*window)(const ReportsModule &);
};

const WindowCase kWindows[] = {
    {"CardHolders", MenuWindow::EmployeeReports, [](const ReportsModule &m) -> QWidget * { return m.employeeReports(); }},
    {"Visitors", MenuWindow::VisitorReports, [](const ReportsModule &m) -> QWidget * { return m.visitorReports(); }},
    {"OtherEvents", MenuWindow::OtherReports, [](const ReportsModule &m) -> QWidget * { return m.otherReports(); }},
};

// What a window shows of its report.
struct Shown
{
    QString count;
    int gridRows = 0;
    int sortEntries = 0;
    int fields = 0;   // the column list's entries; the other-events window has none

    bool operator==(const Shown &) const = default;
};

void PrintTo(const Shown &s, std::ostream *os)
{
    *os << "count " << s.count.toStdString() << ", " << s.gridRows << " grid rows, " << s.sortEntries
        << " sort entries, " << s.fields << " fields";
}

Shown shownOf(QWidget &w)
{
    Shown s;
    s.count = child<QLabel>(w, "lblRecordCount")->text();
    s.gridRows = child<QTableView>(w, "grdReports")->model()->rowCount();
    s.sortEntries = child<QComboBox>(w, "cmbSearchCriter")->count();
    if (auto *fields = w.findChild<QListWidget *>(QStringLiteral("lstFields")))
        s.fields = fields->count();
    return s;
}

// An opening while the file is held, as it went.
struct HeldOpening
{
    QPointer<QWidget> window;
    QList<ScriptedMessages::Shown> told;
    qint64 toldAfterMs = -1;     // from the menu click to the message
    qint64 shownAfterMs = -1;    // from the menu click to the window on screen
    bool shownWhenTold = false;  // whether the window stood on screen when told
};

class ReportWindowOpening : public test::ReportMainWindow, public ::testing::WithParamInterface<WindowCase>
{
protected:
    void seed(db::Database &db) override
    {
        for (const test::TaggedRecord &r : test::reportRecords())
            test::insertTaggedRecord(db, r);
        for (const test::TaggedRecord &r : operations())
            test::insertTaggedRecord(db, r);
    }

    QWidget *openWindow()
    {
        window->openMenuWindow(GetParam().menu);
        test::settleEvents();
        return GetParam().window(module<ReportsModule>(*window));
    }

    // The window opened while another station's process holds the file,
    // which lets go only once the opening has ended.
    HeldOpening openWhileHeld()
    {
        HeldOpening o;
        s->messages.clear();
        test::FileHeldByPeer peer(s->context.db.path(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
        EXPECT_TRUE(peer.held());
        QElapsedTimer clock;
        s->messages.onShown = [&](const ScriptedMessages::Shown &) {
            if (o.toldAfterMs < 0)
                o.toldAfterMs = clock.elapsed();
            const QWidget *w = GetParam().window(module<ReportsModule>(*window));
            o.shownWhenTold = w && w->isVisible();
        };
        clock.start();
        window->openMenuWindow(GetParam().menu);
        o.window = GetParam().window(module<ReportsModule>(*window));
        if (o.window && o.window->isVisible())
            o.shownAfterMs = clock.elapsed();
        s->messages.onShown = nullptr;
        test::settleEvents();
        o.told = s->messages.shown();
        EXPECT_TRUE(peer.release());
        return o;
    }
};

TEST_P(ReportWindowOpening, WhileAnotherStationHoldsTheFileItOpensUsableAndTellsOnce)
{
    open(1);
    // What the window shows of the report when nothing stands in the way.
    QWidget *undisturbed = openWindow();
    ASSERT_TRUE(undisturbed && undisturbed->isVisible());
    const Shown full = shownOf(*undisturbed);
    ASSERT_NE(full.count, QStringLiteral("0")) << "the fixture gives every window rows";
    ASSERT_TRUE(closeAndWaitGone(*undisturbed));

    // A short busy time: the opening's reads fail after it rather than
    // after the program's 10 s.
    ASSERT_TRUE(QSqlQuery(s->context.db.connection()).exec(QStringLiteral("PRAGMA busy_timeout = 300")));
    const HeldOpening held = openWhileHeld();
    ASSERT_TRUE(held.window);
    QWidget &w = *held.window;
    EXPECT_TRUE(w.isVisible());

    ASSERT_EQ(held.told.size(), 1) << s->messages.texts().join(u'|').toStdString();
    const ScriptedMessages::Shown &told = held.told.first();
    EXPECT_EQ(told.kind, ScriptedMessages::Kind::Message);
    EXPECT_EQ(told.keys.value(0), QStringLiteral("Rapor oluşturulamadı:"));
    const QString lead = QStringLiteral("The report could not be made:\n");
    EXPECT_TRUE(told.text.startsWith(lead)) << told.text.toStdString();
    EXPECT_FALSE(told.text.mid(lead.size()).trimmed().isEmpty()) << "and why";

    // Empty, "0", and usable.
    EXPECT_EQ(child<QLabel>(w, "lblRecordCount")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QTableView>(w, "grdReports")->model()->rowCount(), 0);
    auto *make = child<QPushButton>(w, "cmdMakeReport");
    EXPECT_TRUE(w.isEnabled() && make->isEnabled());

    // The other station has let go: the next report fills everything, with
    // nothing more told.
    s->messages.clear();
    make->click();
    test::settleEvents();
    EXPECT_EQ(shownOf(w), full);
    EXPECT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    w.close();
}

// Not run with the suite: the opening with the connection's own busy time,
// as a station meets another station's long write, printed.
TEST_P(ReportWindowOpening, DISABLED_FiguresWithTheStationsBusyTime)
{
    open(1);
    ASSERT_EQ(s->context.db.busyTimeoutMs(), 10000);
    const HeldOpening held = openWhileHeld();
    ASSERT_TRUE(held.window);
    QWidget &w = *held.window;
    child<QPushButton>(w, "cmdMakeReport")->click();
    test::settleEvents();
    const Shown after = shownOf(w);
    std::printf("%-12s told %lld time(s), %lld ms after the click, the window %s; on screen after %lld ms; "
                "the next report after the hold: %s rows, %d in the grid\n",
                GetParam().name, static_cast<long long>(held.told.size()), static_cast<long long>(held.toldAfterMs),
                held.shownWhenTold ? "already on screen" : "not yet on screen",
                static_cast<long long>(held.shownAfterMs), qPrintable(after.count), after.gridRows);
    std::fflush(stdout);
    EXPECT_EQ(held.told.size(), 1);
    w.close();
}

INSTANTIATE_TEST_SUITE_P(PassageReports, ReportWindowOpening, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

} // namespace
