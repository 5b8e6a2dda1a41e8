// The attendance lists and the inside/outside report on the real main
// window, in Turkish and in English: rows read across a deletion of old
// records (handed over marked, as the read in pieces hands them) say so in
// a line under the grid, whole and in the operator's language, with every
// control of the window still fitting; the next report, read in one state,
// takes the line away. (The staff lists read no access records: their
// line never shows.)

#include "peoplefixture.h"

#include "fitcheck.h"

#include "mainwindow/mainwindowshell.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frminoutreport.h"
#include "reports/reportsmodule.h"
#include "reports/reportstatement.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace vt;
using namespace vt::mainwindow;
using namespace vt::reports;

namespace {

struct NoteCase
{
    const char *name;
    MenuWindow menu;
    const char *grid;
    const char *makeReport;
    // The window the menu opened, and the rows its grid shows.
    QWidget *(*window)(const ReportsModule &);
    db::RowSet &(*rows)(QWidget &);
};

const NoteCase kWindows[] = {
    {"Attendance", MenuWindow::GelmeyenFirstLast, "grdReports", "cmdMakeReport",
     [](const ReportsModule &m) -> QWidget * { return m.attendanceReports(); },
     [](QWidget &w) -> db::RowSet & { return static_cast<frmGelmeyenFirstLastReports &>(w).report().ReportRS(); }},
    {"InsideOutside", MenuWindow::InOutReports, "grdInOut", "cmdReport",
     [](const ReportsModule &m) -> QWidget * { return m.inOutReports(); },
     [](QWidget &w) -> db::RowSet & { return static_cast<frmInOutReport &>(w).report().ReportRS(); }},
};

class DeletionNote : public test::PeopleMenuTest, public ::testing::WithParamInterface<std::tuple<NoteCase, bool>>
{
protected:
    void SetUp() override
    {
        // One card holder inside zone 1 today, so each window has a row.
        prepare(QStringLiteral(VT_LANG_DB),
                {QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (1, 101, 'Zeynep', 'Kaya')"),
                 QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                "Kod, [Global Bolge No]) VALUES (1, 1, 1, 101, "
                                "datetime('now', 'localtime', 'start of day', '+8 hours'), 0, 1, 1)")});
    }
};

TEST_P(DeletionNote, ShowsUnderTheGridWholeWhileTheRowsAreMarked)
{
    const auto &[c, english] = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWindow(english));
    window->openMenuWindow(c.menu);
    test::settle();
    QWidget *w = c.window(module<ReportsModule>(*window));
    ASSERT_TRUE(w && w->isVisible());
    auto *note = w->findChild<QLabel *>(QStringLiteral("lblReadAcrossDeletion"));
    auto *grid = w->findChild<QTableView *>(QString::fromLatin1(c.grid));
    auto *make = w->findChild<QPushButton *>(QString::fromLatin1(c.makeReport));
    ASSERT_TRUE(note && grid && make);
    make->click();
    test::settle();
    db::RowSet &rows = c.rows(*w);
    ASSERT_GT(rows.rowCount(), 0);
    EXPECT_FALSE(note->isVisible()) << "rows read in one state";

    db::RowSet marked;
    marked.setRows(rows.columns(), rows.rows());
    marked.setReadAcrossDeletion(true);
    rows.swapRows(marked);
    test::settle();
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), s->messages.render(readAcrossDeletionNote()));
    if (english) {
        EXPECT_TRUE(note->text().startsWith(QStringLiteral("Old records were deleted"))) << note->text().toStdString();
    }
    const QRect gridArea(grid->mapTo(w, QPoint(0, 0)), grid->size());
    const QRect noteArea(note->mapTo(w, QPoint(0, 0)), note->size());
    EXPECT_GT(noteArea.top(), gridArea.bottom()) << "under the grid";
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the whole line shows";
    EXPECT_LE(noteArea.bottom(), w->height()) << "inside the window";
    EXPECT_EQ(test::fitFaults(w), QStringList());

    make->click();
    test::settle();
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    w->close();
}

INSTANTIATE_TEST_SUITE_P(PeopleReports, DeletionNote, ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<NoteCase, bool>> &info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "English" : "Turkish");
                         });

} // namespace
