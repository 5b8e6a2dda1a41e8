// The weekly relay schedule on the door page of a loaded main window over a
// real data folder, offscreen: the copy button and the day tabs, a panel
// chosen on the door page's list, the grid's captions after a change of
// language, and the day tab marked when the door page is shown.

#include "windowfixture.h"

#include "doors/doorsmodule.h"
#include "doors/relayscheduleframe.h"
#include "mainwindow/pagewidgets.h"
#include "panellists/panellistsmodule.h"
#include "settings/languagemenu.h"

#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using namespace vt;
using namespace vt::mainwindow;

namespace {

class ScheduleWindow : public test::WindowFolder
{
protected:
    std::unique_ptr<frmMain> start()
    {
        writeGoodServerFolder(QStringLiteral(VT_LANG_DB));
        s = station();
        StartupResult result;
        auto w = loadWindow(true, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready);
        w->show();
        return w;
    }
    doors::RelayScheduleFrame &frame(frmMain &w) { return module<doors::DoorsModule>(w).relayScheduleFrame(); }
    QStringList headers(frmMain &w)
    {
        QTableView *grid = frame(w).grdProgRelay;
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                out << grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
};

TEST_F(ScheduleWindow, CopyFromMondayFollowsTheDayTabAndThePanelList)
{
    auto w = start();
    doors::RelayScheduleFrame &f = frame(*w);
    EXPECT_FALSE(f.cmdCopyFromMonday->isEnabled()) << "disabled at start";
    for (int tab : {3, 0, 6, 1, 0}) {
        f.TabRingDays->setCurrentIndex(tab);
        EXPECT_EQ(f.cmdCopyFromMonday->isEnabled(), tab > 0) << tab;
        EXPECT_TRUE(isTabHighlighted(f.TabRingDays, tab));
        for (int other = 0; other < 7; ++other) {
            if (other != tab) {
                EXPECT_FALSE(isTabHighlighted(f.TabRingDays, other)) << "only the selected tab is marked";
            }
        }
    }
    f.TabRingDays->setCurrentIndex(4);
    f.cmdCopyFromMonday->setEnabled(false);
    module<panellists::PanelListsModule>(*w).FlexPanelGate_Click(2);
    EXPECT_TRUE(f.cmdCopyFromMonday->isEnabled()) << "right after a panel click";
    w->close();
}

// Slot 5 holds the panel whose number is 12: every operation of the editor
// works on the rows of panel number 12.
TEST_F(ScheduleWindow, APanelWhoseNumberIsNotItsSlotIsEditedByItsNumber)
{
    auto w = start();
    s->context.panels.slot(5).panelId = 12;
    doors::RelayScheduleFrame &f = frame(*w);
    f.TabRingDays->setCurrentIndex(2);
    module<panellists::PanelListsModule>(*w).FlexPanelGate_Click(5);
    const db::RowSet &shown = module<doors::DoorsModule>(*w).relaySchedule();
    ASSERT_EQ(shown.rowCount(), 16);
    EXPECT_EQ(shown.value(0, QStringLiteral("Panel No")).toInt(), 12);
    EXPECT_EQ(shown.value(0, QStringLiteral("Haftanin Gunu")).toInt(), 3);

    db::Database &db = s->context.db;
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = -1, [Cihaz 2] = -1 WHERE [Panel No] IN (5, 12) "
                                       "AND [Haftanin Gunu] = 1")));
    f.cmdCopyFromMonday->click();
    EXPECT_EQ(shown.value(4, QStringLiteral("Cihaz 2")).toInt(), -1);
    f.cmdClearAll->click();
    const auto count = [&db](const char *where) {
        db::RowSet r;
        r.query(db, {QStringLiteral("SELECT count(*) AS n FROM ProgRelay2 WHERE %1").arg(QString::fromLatin1(where)), {}});
        return r.value(0, QStringLiteral("n")).toInt();
    };
    EXPECT_EQ(count("[Panel No] = 12 AND Aktif <> 0"), 0);
    EXPECT_EQ(count("[Panel No] = 5 AND Aktif <> 0"), 16) << "slot 5's number is not its panel number";
    EXPECT_TRUE(s->messages.texts().isEmpty());
    w->close();
}

TEST_F(ScheduleWindow, TheGridsCaptionsFollowTheLanguage)
{
    auto w = start();
    s->context.panels.slot(1).panelId = 1;
    module<panellists::PanelListsModule>(*w).FlexPanelGate_Click(1);
    ASSERT_EQ(frame(*w).grdProgRelay->model()->rowCount(), 16);
    EXPECT_EQ(headers(*w), (QStringList{"Panel No", "Haftanin Gunu", "Zaman Dilimi", "Aktif", "Saat 1", "Saat 2",
                                        "1. Cihaz", "2. Cihaz", "3. Cihaz", "4. Cihaz", "1. Role", "2. Role",
                                        "3. Role", "4. Role"}));
    w->languageMenu()->item(1)->trigger();
    EXPECT_EQ(headers(*w), (QStringList{"Panel No", "Weekday", "Time Slot", "Active", "Time 1", "Time 2", "1. Device",
                                        "2. Device", "3. Device", "4. Device", "1. Relay", "2. Relay", "3. Relay",
                                        "4. Relay"}));
    QTableView *grid = frame(*w).grdProgRelay;
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), QStringLiteral("No"));
    EXPECT_EQ(grid->model()->index(0, 7).data().toString(), QStringLiteral("Release"));
    w->languageMenu()->item(0)->trigger();
    EXPECT_EQ(headers(*w).at(1), QStringLiteral("Haftanin Gunu"));
    w->close();
}

TEST_F(ScheduleWindow, ShowingTheDoorPageMarksTheSelectedDay)
{
    auto w = start();
    doors::RelayScheduleFrame &f = frame(*w);
    f.TabRingDays->setCurrentIndex(3);
    setTabHighlighted(f.TabRingDays, 3, false);
    w->selectPage(1);
    EXPECT_FALSE(isTabHighlighted(f.TabRingDays, 3));
    w->selectPage(3);
    EXPECT_TRUE(isTabHighlighted(f.TabRingDays, 3));
    w->close();
}

} // namespace
