// The weekly relay schedule on the door page of a loaded main window over a
// real data folder, offscreen: the copy button and the day tabs, a panel
// chosen on the door page's list, a day change whose write is refused, the
// grid's captions after a change of language, and the day tab marked when
// the door page is shown.

#include "windowfixture.h"

#include "fakepanel.h"
#include "fileheldbypeer.h"
#include "loopbackslots.h"
#include "protocol/commandchannel.h"

#include "doors/doorsmodule.h"
#include "doors/relayscheduleframe.h"
#include "mainwindow/pagewidgets.h"
#include "panellists/panellistsmodule.h"
#include "settings/languagemenu.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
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

// Leaving a day writes its edit first; a write the file refuses keeps the
// day on show, its tab selected and marked, and the operator's edit.
TEST_F(ScheduleWindow, ADayChangeWhoseWriteIsRefusedStaysOnTheDayWithItsEdit)
{
    auto w = start();
    s->context.panels.slot(2).panelId = 2;
    doors::RelayScheduleFrame &f = frame(*w);
    module<panellists::PanelListsModule>(*w).FlexPanelGate_Click(2);
    f.TabRingDays->setCurrentIndex(2);
    const db::RowSet &shown = module<doors::DoorsModule>(*w).relaySchedule();
    ASSERT_EQ(shown.rowCount(), 16);
    const bool was = f.chkTimeUsed->isChecked();
    f.chkTimeUsed->click();
    db::Database &db = s->context.db;
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ProgRelay2 "
                                       "BEGIN SELECT RAISE(ABORT, 'kilitli'); END")));
    f.TabRingDays->setCurrentIndex(4);
    ASSERT_EQ(s->messages.shown().size(), 1);
    EXPECT_EQ(s->messages.shown().at(0).keys.value(0), QStringLiteral("Haftalık program kaydedilemedi:"));
    EXPECT_EQ(f.TabRingDays->currentIndex(), 2);
    for (int tab = 0; tab < 7; ++tab)
        EXPECT_EQ(isTabHighlighted(f.TabRingDays, tab), tab == 2) << tab;
    EXPECT_EQ(shown.value(0, QStringLiteral("Haftanin Gunu")).toInt(), 3);
    EXPECT_EQ(f.chkTimeUsed->isChecked(), !was) << "the edit waits for the next write";

    ASSERT_TRUE(db.exec(QStringLiteral("DROP TRIGGER refuse")));
    s->messages.clear();
    f.TabRingDays->setCurrentIndex(4);
    EXPECT_TRUE(s->messages.texts().isEmpty());
    EXPECT_EQ(shown.value(0, QStringLiteral("Haftanin Gunu")).toInt(), 5);
    db::RowSet r;
    r.query(db, {QStringLiteral("SELECT Aktif FROM ProgRelay2 WHERE [Panel No] = :p AND [Haftanin Gunu] = 3 "
                                "AND [Zaman Dilimi] = 1"),
                 {{QStringLiteral(":p"), s->context.panels.slot(2).panelId}}});
    EXPECT_EQ(r.value(0, 0).toInt() != 0, !was);
    w->close();
}

// The week read as the station starts fails, held by another station or
// broken: no message box in the middle of the start, and the grid says it
// could not be read rather than showing an empty week; "Güncelle" reads it
// again and the rows take the words' place.
TEST_F(ScheduleWindow, AWeekTheStartCouldNotReadSaysSoInItsGridUntilGuncelleReadsIt)
{
    auto w = start();
    s->context.panels.slot(1).panelId = 1;
    db::Database &db = s->context.db;
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held by another station" : "a table that cannot be read");
        doors::RelayScheduleFrame fresh(s->context, nullptr);
        fresh.resize(800, 400);
        fresh.show();
        s->messages.clear();
        {
            std::unique_ptr<test::FileHeldByPeer> peer;
            std::unique_ptr<db::BusyWaitLimit> shortWait;
            if (held) {
                peer = std::make_unique<test::FileHeldByPeer>(db.path(), QStringLiteral("DELETE FROM AccessDatas"));
                ASSERT_TRUE(peer->held());
                shortWait = std::make_unique<db::BusyWaitLimit>(db, 50);
            } else {
                ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE ProgRelay2 RENAME TO ProgRelay2Away")));
            }
            fresh.loadAtStartup();
            EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(u'|').toStdString();
            EXPECT_TRUE(fresh.lblUnread->isVisible());
            EXPECT_EQ(fresh.lblUnread->text(),
                      held ? QStringLiteral("Liste okunamadı, veritabanı başka bir istasyonda kullanılıyor.")
                           : QStringLiteral("Liste okunamadı, veritabanı hatası oluştu!"));
            EXPECT_EQ(fresh.grdProgRelay->model()->rowCount(), 0);
            if (held)
                ASSERT_TRUE(peer->release());
            else
                ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE ProgRelay2Away RENAME TO ProgRelay2")));
        }
        EXPECT_TRUE(fresh.schedule().cmdRefreshZilTakvimi_Click());
        EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(u'|').toStdString();
        EXPECT_FALSE(fresh.lblUnread->isVisible());
        EXPECT_EQ(fresh.grdProgRelay->model()->rowCount(), 16);
    }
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

// The grid shows panel 1's week; slot 7 is then picked on another page.
// Every button of the frame still acts on panel 1, the panel on show: the
// copy, the clear, another day tab, the send and the receive.
TEST_F(ScheduleWindow, TheButtonsActOnThePanelOnShowAfterTheSelectionMoved)
{
    fake::FakePanel panel;
    ASSERT_TRUE(panel.listen(QHostAddress::LocalHost, 0));
    auto w = start();
    s->context.channel->setTiming(protocol::ChannelTiming::fast(0.05));
    // Both slots reach the fake panel; the frames tell them apart.
    test::configureLoopbackSlot(s->context.panels, 1, panel.port());
    test::configureLoopbackSlot(s->context.panels, 7, panel.port());
    db::Database &db = s->context.db;
    const auto count = [&db](const QString &where) {
        db::RowSet r;
        r.query(db, {QStringLiteral("SELECT count(*) AS n FROM ProgRelay2 WHERE %1").arg(where), {}});
        return r.value(0, QStringLiteral("n")).toInt();
    };
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = 0, [Cihaz 1] = 0, [Cihaz 2] = 0 "
                                       "WHERE [Panel No] IN (1, 7)")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = -1, [Cihaz 1] = -1 "
                                       "WHERE [Panel No] = 1 AND [Haftanin Gunu] = 1")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = -1, [Cihaz 2] = -1 "
                                       "WHERE [Panel No] = 7 AND [Haftanin Gunu] IN (1, 3)")));
    ASSERT_EQ(count(QStringLiteral("[Panel No] = 1")), 112);

    doors::RelayScheduleFrame &f = frame(*w);
    const db::RowSet &shown = module<doors::DoorsModule>(*w).relaySchedule();
    f.TabRingDays->setCurrentIndex(1);
    module<panellists::PanelListsModule>(*w).FlexPanelGate_Click(1);
    s->context.selection.FlexPanel_Click(7);
    ASSERT_EQ(s->context.panels.currentPanel(), 7);

    f.cmdCopyFromMonday->click();
    EXPECT_EQ(count(QStringLiteral("[Panel No] = 1 AND [Haftanin Gunu] = 2 AND [Cihaz 1] <> 0")), 16)
        << "panel 1's Monday on panel 1's Tuesday";
    EXPECT_EQ(count(QStringLiteral("[Panel No] = 1 AND [Haftanin Gunu] = 2 AND [Cihaz 2] <> 0")), 0);
    EXPECT_EQ(count(QStringLiteral("[Panel No] = 7 AND [Haftanin Gunu] = 2 AND Aktif <> 0")), 0);

    // Another day of the same panel.
    f.TabRingDays->setCurrentIndex(2);
    ASSERT_EQ(shown.rowCount(), 16);
    EXPECT_EQ(shown.value(0, QStringLiteral("Panel No")).toInt(), 1);
    EXPECT_EQ(shown.value(0, QStringLiteral("Aktif")).toInt(), 0) << "not panel 7's Wednesday";

    // The send: panel 1's rows, to slot 1.
    s->messages.answerNext(true);
    f.cmdSendCalendar->click();
    const QList<fake::ReceivedFrame> sent = panel.framesWithCode("ZW");
    ASSERT_EQ(sent.size(), 112);
    for (const fake::ReceivedFrame &frame : sent)
        ASSERT_EQ(frame.address, "4C01001");
    // Monday's slots go active, the other days' not: the rows of panel 1.
    EXPECT_EQ(sent.at(0).body.mid(3, 1), "1");
    EXPECT_EQ(sent.at(100).body.mid(3, 1), "0");

    // The receive: slot 1's answers into panel 1's rows.
    panel.clearFrames();
    // "O", day, slot, active, 08:00, 17:00, devices 1..8, relays 1..8.
    panel.replyData("ZR", QByteArray("O") + "1" + "01" + "1" + "0800" + "1700" + "10000000" + "10000000");
    s->messages.answerNext(true);
    f.cmdReceiveCalendar->click();
    const QList<fake::ReceivedFrame> asked = panel.framesWithCode("ZR");
    ASSERT_EQ(asked.size(), 112);
    for (const fake::ReceivedFrame &frame : asked)
        ASSERT_EQ(frame.address, "4C01001");
    EXPECT_EQ(count(QStringLiteral("[Panel No] = 1 AND Aktif <> 0")), 112);
    EXPECT_EQ(count(QStringLiteral("[Panel No] = 7 AND Aktif <> 0")), 32) << "panel 7's rows untouched";

    // The clear: panel 1's week.
    f.cmdClearAll->click();
    EXPECT_EQ(count(QStringLiteral("[Panel No] = 1 AND Aktif <> 0")), 0);
    EXPECT_EQ(count(QStringLiteral("[Panel No] = 7 AND Aktif <> 0")), 32);
    EXPECT_EQ(s->context.panels.currentPanel(), 7) << "the selection stays where it was put";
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
