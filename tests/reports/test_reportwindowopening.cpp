// The six report windows opened on the real main window while another
// station's process holds the main file in a long write (an exclusive
// transaction: with the rollback journal a write that has not come to its
// commit yet still lets readers in). Each window opens usable with its
// empty grid and "0", after one meeting with the other station's lock, and
// tells once, in the operator's language and words, that its report could
// not be made because another station uses the database; a report made
// while the file is still held is told the same way after one meeting.
// The print's connection is left as it was meanwhile (pointing it reads the
// file too). Once the other station lets go, a report that needs no lookup
// list fills the grid as an undisturbed window does; one whose filter needs
// a list the opening could not read (the inside/outside report's zone, a
// cleared "all" box) is not made, and says why, rather than showing nobody
// or everybody.
//
// The same six windows after an opening or a report that failed, a report
// refused, and a report that found no rows: the print and the export take
// only a report that was read.
//
// Every statement that meets the other station's lock gives up at once and
// is counted (db::BusyWaitLimit with no wait): one meeting is one wait for
// the file, whatever the machine's speed.
//
// The figures of the same opening with the connection's own busy time (as
// a station meets it) come from the disabled case at the end:
//   build/tests/reports/test_reportwindowopening --gtest_filter='*Figures*'
//       --gtest_also_run_disabled_tests

#include "fileheldbypeer.h"
#include "reportwindowfixture.h"

#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frminoutreport.h"
#include "reports/frmotherreports.h"
#include "reports/frmpersonellistreports.h"
#include "reports/frmreports.h"
#include "reports/frmvreports.h"
#include "reports/reportsmodule.h"
#include "platform/workbookreader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <sstream>
#include <vector>
#include <tuple>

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
    const char *makeButton;
    const char *closeButton;
    const char *countLabel;
    const char *grid;
    // An option chosen before each report, so the report has rows to show
    // (none: the window's own).
    const char *option;
    // An "all" box over a lookup list (none: the window has no list).
    const char *listBox;
    // Every report of the window needs a lookup list.
    bool everyReportNeedsAList;
    // The window's export handler, called as the button would call it.
    void (*exportNow)(QWidget &);
};

template <typename Window>
void exportThrough(QWidget &w)
{
    static_cast<Window &>(w).cmdExportExcel_Click();
}

const WindowCase kWindows[] = {
    {"CardHolders", MenuWindow::EmployeeReports,
     [](const ReportsModule &m) -> QWidget * { return m.employeeReports(); }, "cmdMakeReport", "cmdClose",
     "lblRecordCount", "grdReports", nullptr, "chkAllGroups", false, exportThrough<frmReports>},
    {"Visitors", MenuWindow::VisitorReports, [](const ReportsModule &m) -> QWidget * { return m.visitorReports(); },
     "cmdMakeReport", "cmdClose", "lblRecordCount", "grdReports", nullptr, "chkAllGroups", false,
     exportThrough<frmVReports>},
    {"OtherEvents", MenuWindow::OtherReports, [](const ReportsModule &m) -> QWidget * { return m.otherReports(); },
     "cmdMakeReport", "cmdClose", "lblRecordCount", "grdReports", nullptr, nullptr, false,
     exportThrough<frmOtherReports>},
    // Who did not come today: every card holder.
    {"Attendance", MenuWindow::GelmeyenFirstLast,
     [](const ReportsModule &m) -> QWidget * { return m.attendanceReports(); }, "cmdMakeReport", "cmdClose",
     "lblRecordCount", "grdReports", "opsReportType(1)", "chkAllGroups", false,
     exportThrough<frmGelmeyenFirstLastReports>},
    {"StaffList", MenuWindow::EmployeeList, [](const ReportsModule &m) -> QWidget * { return m.employeeList(); },
     "cmdMakeReport", "cmdClose", "lblRecordCount", "grdReports", nullptr, "chkAllGroups", false,
     exportThrough<frmPersonelListReports>},
    {"InsideOutside", MenuWindow::InOutReports, [](const ReportsModule &m) -> QWidget * { return m.inOutReports(); },
     "cmdReport", "cmdExit", "lblRCNT", "grdInOut", nullptr, "chkAllGroups", true,
     exportThrough<frmInOutReport>},
};

struct Language
{
    const char *name;
    int menuIndex;
    QString notMade;
    QString heldElsewhere;
    QString listsNotRead;
};

const Language kLanguages[] = {
    {"Turkish", 0, QStringLiteral("Rapor oluşturulamadı:"),
     QStringLiteral("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!"),
     QStringLiteral("Listeler pencere açılırken okunamadı; pencereyi kapatıp yeniden açınız.")},
    {"English", 1, QStringLiteral("The report could not be made:"),
     QStringLiteral("Another station is using the database. Please try again!"),
     QStringLiteral("The lists could not be read when the window opened; close the window and open it again.")},
};

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

void PrintTo(const Language &l, std::ostream *os)
{
    *os << l.name;
}

// What a window shows of its report.
struct Shown
{
    QString count;
    int gridRows = 0;
    int sortEntries = 0;   // the inside/outside window has no sort box
    int fields = 0;        // nor a column list, nor has the other-events window

    bool operator==(const Shown &) const = default;
};

void PrintTo(const Shown &s, std::ostream *os)
{
    *os << "count " << s.count.toStdString() << ", " << s.gridRows << " grid rows, " << s.sortEntries
        << " sort entries, " << s.fields << " fields";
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

// One of the six windows over the seeded main database.
class ReportWindows : public test::ReportMainWindow
{
protected:
    virtual const WindowCase &windowCase() const = 0;

    void seed(db::Database &db) override
    {
        for (const test::TaggedRecord &r : test::reportRecords())
            test::insertTaggedRecord(db, r);
        for (const test::TaggedRecord &r : operations())
            test::insertTaggedRecord(db, r);
        // The two card holders of the passages, in a group with door rights
        // in the first zone, where every passage was recorded.
        for (const char *sql :
             {"INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')",
              "INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], Kapi1, [Kapi1 Global Bolge No]) "
              "VALUES (1, 'Genel', 1, -1, 1)",
              "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (1, 101, 'Mehmet', 'Yilmaz', 1), "
              "(2, 103, 'Ayse', 'Demir', 1)",
              "UPDATE AccessDatas SET [Global Bolge No] = 1"})
            ASSERT_TRUE(db.exec(QString::fromUtf8(sql)).ok()) << sql;
    }

    QWidget *shownWindow() const { return windowCase().window(module<ReportsModule>(*window)); }

    QWidget *openWindow()
    {
        window->openMenuWindow(windowCase().menu);
        test::settleEvents();
        return shownWindow();
    }

    Shown shownOf(QWidget &w) const
    {
        Shown s;
        s.count = child<QLabel>(w, windowCase().countLabel)->text();
        s.gridRows = child<QTableView>(w, windowCase().grid)->model()->rowCount();
        if (auto *sort = w.findChild<QComboBox *>(QStringLiteral("cmbSearchCriter")))
            s.sortEntries = sort->count();
        if (auto *fields = w.findChild<QListWidget *>(QStringLiteral("lstFields")))
            s.fields = fields->count();
        return s;
    }

    // The window's report button clicked; the statements that met another
    // station's lock meanwhile counted into waits, each given up at once.
    Shown makeReport(QWidget &w, int *waits = nullptr)
    {
        if (const char *option = windowCase().option)
            child<QRadioButton>(w, option)->click();
        {
            db::BusyWaitLimit counted(s->context.db, 0);
            child<QPushButton>(w, windowCase().makeButton)->click();
            if (waits)
                *waits = counted.locksMet();
        }
        test::settleEvents();
        return shownOf(w);
    }
};

class ReportWindowOpening : public ReportWindows,
                            public ::testing::WithParamInterface<std::tuple<WindowCase, Language>>
{
protected:
    const WindowCase &windowCase() const override { return std::get<0>(GetParam()); }
    const Language &language() const { return std::get<1>(GetParam()); }

    // Exactly one message since the last clear, saying the report was not
    // made and why, in the station's language.
    void expectToldOnce(const QString &why) const
    {
        ASSERT_EQ(s->messages.shown().size(), 1) << s->messages.texts().join(u'|').toStdString();
        const ScriptedMessages::Shown &told = s->messages.shown().first();
        EXPECT_EQ(told.kind, ScriptedMessages::Kind::Message);
        EXPECT_EQ(told.text.toStdString(), (language().notMade + u'\n' + why).toStdString());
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
            const QWidget *w = shownWindow();
            o.shownWhenTold = w && w->isVisible();
        };
        clock.start();
        window->openMenuWindow(windowCase().menu);
        o.window = shownWindow();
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
    const WindowCase &c = windowCase();
    const Language &l = language();
    open(l.menuIndex);
    // What the window shows of a report when nothing stands in the way.
    QWidget *undisturbed = openWindow();
    ASSERT_TRUE(undisturbed && undisturbed->isVisible());
    const Shown full = makeReport(*undisturbed);
    ASSERT_NE(full.count, QStringLiteral("0")) << "the fixture gives every window rows";
    ASSERT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    ASSERT_TRUE(closeAndWaitGone(*undisturbed, c.closeButton));

    // The print's connection on the main database: nothing moves it while
    // the file is held.
    ReportDataEnvironment &env = module<ReportsModule>(*window).dataEnvironment();
    ASSERT_TRUE(env.pointAtMainDatabase().ok());
    const auto expectConnectionLeft = [&env] {
        EXPECT_TRUE(env.isOpen()) << "the print's connection was pointed while the file was held";
        EXPECT_EQ(env.dataSource(), env.mainDatabasePath());
    };

    s->messages.clear();
    test::FileHeldByPeer peer(s->context.db.path(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
    ASSERT_TRUE(peer.held());
    int waits = 0;
    {
        db::BusyWaitLimit counted(s->context.db, 0);
        window->openMenuWindow(c.menu);
        waits = counted.locksMet();
    }
    test::settleEvents();
    const QPointer<QWidget> opened = shownWindow();
    ASSERT_TRUE(opened);
    QWidget &w = *opened;
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(waits, 1) << "the opening stops at its first read the other station keeps waiting";
    expectToldOnce(l.heldElsewhere);
    expectConnectionLeft();

    // Empty, "0", and usable.
    const Shown empty{QStringLiteral("0"), 0, 0, 0};
    EXPECT_EQ(shownOf(w), empty);
    auto *make = child<QPushButton>(w, c.makeButton);
    EXPECT_TRUE(w.isEnabled() && make->isEnabled());

    // A report made while the file is still held: told after one wait. A
    // report that needs a list the opening could not read waits for
    // nothing.
    s->messages.clear();
    EXPECT_EQ(makeReport(w, &waits), empty);
    EXPECT_EQ(waits, c.everyReportNeedsAList ? 0 : 1);
    expectToldOnce(c.everyReportNeedsAList ? l.listsNotRead : l.heldElsewhere);
    expectConnectionLeft();

    // The other station has let go: a report that needs no list the
    // opening missed fills everything, with nothing told.
    ASSERT_TRUE(peer.release());
    s->messages.clear();
    const Shown after = makeReport(w);
    if (c.everyReportNeedsAList) {
        EXPECT_EQ(after, empty);
        expectToldOnce(l.listsNotRead);
    } else {
        EXPECT_EQ(after, full);
        EXPECT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    }

    // One whose filter needs such a list is not made, and says why: an
    // empty list would list nobody, or everybody.
    if (c.listBox) {
        auto *box = child<QCheckBox>(w, c.listBox);
        ASSERT_TRUE(box->isChecked() && box->isEnabled());
        box->click();
        s->messages.clear();
        // The column list stays, as after any report that could not be read.
        const Shown refused = makeReport(w);
        EXPECT_EQ(refused.count, QStringLiteral("0"));
        EXPECT_EQ(refused.gridRows, 0);
        expectToldOnce(l.listsNotRead);
    }
    w.close();
}

// Not run with the suite: the opening with the connection's own busy time,
// as a station meets another station's long write, printed.
TEST_P(ReportWindowOpening, DISABLED_FiguresWithTheStationsBusyTime)
{
    open(language().menuIndex);
    ASSERT_EQ(s->context.db.busyTimeoutMs(), 10000);
    const HeldOpening held = openWhileHeld();
    ASSERT_TRUE(held.window);
    QWidget &w = *held.window;
    child<QPushButton>(w, windowCase().makeButton)->click();
    test::settleEvents();
    const Shown after = shownOf(w);
    std::printf("%-14s told %lld time(s), %lld ms after the click, the window %s; on screen after %lld ms; "
                "the next report after the hold: %s rows, %d in the grid\n",
                windowCase().name, static_cast<long long>(held.told.size()), static_cast<long long>(held.toldAfterMs),
                held.shownWhenTold ? "already on screen" : "not yet on screen",
                static_cast<long long>(held.shownAfterMs), qPrintable(after.count), after.gridRows);
    std::fflush(stdout);
    EXPECT_EQ(held.told.size(), 1);
    w.close();
}

INSTANTIATE_TEST_SUITE_P(ReportWindows, ReportWindowOpening,
                         ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::ValuesIn(kLanguages)),
                         [](const ::testing::TestParamInfo<std::tuple<WindowCase, Language>> &info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// What a window holds when "Yazdır" and "Excel'e Aktar" are pressed.
enum class Held {
    FailedOpening,   // opened while another station held the file
    FailedReport,    // a report with rows, then one made while the file was held
    RefusedReport,   // a failed opening, then a report that needs a list it missed
    ReportOfNoRows,  // a report read whole that found nothing
};

struct OutputCase
{
    WindowCase window;
    Held held;
};

void PrintTo(const OutputCase &c, std::ostream *os)
{
    static const char *const held[] = {"FailedOpening", "FailedReport", "RefusedReport", "ReportOfNoRows"};
    *os << c.window.name << held[int(c.held)];
}

// Every window after a failed opening, a failed report and a report of no
// rows; every window with a lookup list after a refused report (the other
// events have none to refuse on).
std::vector<OutputCase> outputCases()
{
    std::vector<OutputCase> cases;
    for (const WindowCase &w : kWindows)
        for (Held held : {Held::FailedOpening, Held::FailedReport, Held::RefusedReport, Held::ReportOfNoRows})
            if (held != Held::RefusedReport || w.listBox)
                cases.push_back({w, held});
    return cases;
}

// Where a window's print and export go.
void routeOutput(QWidget &w, const ReportPrinter::Preview &preview, const QString &folder, FileOpener *opener)
{
    if (auto *passage = dynamic_cast<PassageReportWindow *>(&w)) {
        passage->setPreview(preview);
        passage->setExportTarget(folder, opener);
    } else if (auto *people = dynamic_cast<PeopleReportFrame *>(&w)) {
        people->setPreview(preview);
        people->setExportTarget(folder, opener);
    } else {
        ADD_FAILURE() << "no print or export to catch in " << w.objectName().toStdString();
    }
}

// The print and the export take only the rows of a read that succeeded,
// with nothing refused or failed since: without such a report the print
// says there is none and shows no preview, the export button waits and no
// workbook is written, however its handler is reached. A report that read
// no rows prints and exports its count 0.
class ReportOutputWithoutReport : public ReportWindows, public ::testing::WithParamInterface<OutputCase>
{
protected:
    const WindowCase &windowCase() const override { return GetParam().window; }

    // The window opened while another station's process holds the file,
    // each statement that meets the lock giving up at once.
    QWidget *openWhileHeld()
    {
        test::FileHeldByPeer peer(s->context.db.path(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
        EXPECT_TRUE(peer.held());
        {
            db::BusyWaitLimit counted(s->context.db, 0);
            window->openMenuWindow(windowCase().menu);
        }
        test::settleEvents();
        EXPECT_TRUE(peer.release());
        return shownWindow();
    }

    // The window in the state the case names, every report's outcome as it
    // should be.
    QWidget *windowHolding(Held held)
    {
        const QString none = QStringLiteral("0");
        switch (held) {
        case Held::FailedOpening: {
            QWidget *w = openWhileHeld();
            EXPECT_EQ(s->messages.shown().size(), 1) << "the opening tells its failed read";
            return w;
        }
        case Held::FailedReport: {
            QWidget *w = openWindow();
            EXPECT_NE(makeReport(*w).count, none);
            test::FileHeldByPeer peer(s->context.db.path(),
                                      QStringLiteral("UPDATE Users SET Adi = 'another station'"));
            EXPECT_TRUE(peer.held());
            int waits = 0;
            EXPECT_EQ(makeReport(*w, &waits).count, none);
            EXPECT_EQ(waits, 1);
            EXPECT_TRUE(peer.release());
            return w;
        }
        case Held::RefusedReport: {
            QWidget *w = openWhileHeld();
            // Where a report needs no list, one is made first: the refusal
            // takes it away.
            if (!windowCase().everyReportNeedsAList) {
                EXPECT_NE(makeReport(*w).count, none);
            }
            child<QCheckBox>(*w, windowCase().listBox)->click();
            s->messages.clear();
            EXPECT_EQ(makeReport(*w).count, none);
            EXPECT_EQ(s->messages.shown().size(), 1) << "the refusal is told";
            return w;
        }
        case Held::ReportOfNoRows: {
            QWidget *w = openWindow();
            for (const char *sql : {"DELETE FROM AccessDatas", "DELETE FROM Users"})
                EXPECT_TRUE(s->context.db.exec(QString::fromLatin1(sql)).ok()) << sql;
            EXPECT_EQ(makeReport(*w).count, none);
            EXPECT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'|').toStdString();
            return w;
        }
        }
        return nullptr;
    }

    QStringList exportFolderEntries() const
    {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir out;
    test::ScriptedOpener opener;
};

TEST_P(ReportOutputWithoutReport, PrintAndExportTakeOnlyAReportThatWasRead)
{
    const Held held = GetParam().held;
    ASSERT_TRUE(out.isValid());
    open();
    s->messages.clear();
    const QPointer<QWidget> w = windowHolding(held);
    ASSERT_TRUE(w && w->isVisible());
    ASSERT_FALSE(HasFailure()) << "the window is not in the state the case needs";

    QList<int> previewed;   // the rows of each print that reached the preview
    routeOutput(*w, [&previewed](const print::BandDesign &, const db::RowSet &rows) { previewed << rows.rowCount(); },
                out.path(), &opener);
    s->messages.clear();
    child<QPushButton>(*w, "cmdPrint")->click();
    test::settleEvents();
    auto *exportButton = child<QPushButton>(*w, "cmdExportExcel");

    if (held == Held::ReportOfNoRows) {
        EXPECT_EQ(previewed, QList<int>{0});
        EXPECT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'|').toStdString();
        ASSERT_TRUE(exportButton->isEnabled());
        exportButton->click();
        test::settleEvents();
        ASSERT_EQ(opener.opened.size(), 1);
        WorkbookReader book;
        ASSERT_TRUE(book.open(opener.opened.first())) << book.errorString().toStdString();
        // Two empty rows under the headers, then the count.
        EXPECT_EQ(book.cell(0, 6, 2).value.toString(), QStringLiteral("Kayıt Sayısı:"));
        EXPECT_EQ(book.cell(0, 6, 4).value.toDouble(), 0.0);
        EXPECT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    } else {
        EXPECT_TRUE(previewed.isEmpty()) << "a print of " << previewed.value(0) << " rows reached the preview";
        EXPECT_EQ(s->messages.texts(),
                  QStringList{QStringLiteral("Rapor yazdırılamadı.\nYazdırılacak rapor yok. Önce raporu oluşturun.")});
        EXPECT_FALSE(exportButton->isEnabled());
        exportButton->click();
        windowCase().exportNow(*w);
        test::settleEvents();
        EXPECT_TRUE(opener.opened.isEmpty()) << opener.opened.join(u'|').toStdString();
        EXPECT_TRUE(exportFolderEntries().isEmpty()) << exportFolderEntries().join(u'|').toStdString();
        EXPECT_EQ(s->messages.shown().size(), 1) << s->messages.texts().join(u'|').toStdString();
    }
    w->close();
}

INSTANTIATE_TEST_SUITE_P(ReportWindows, ReportOutputWithoutReport, ::testing::ValuesIn(outputCases()),
                         [](const ::testing::TestParamInfo<OutputCase> &info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

} // namespace
