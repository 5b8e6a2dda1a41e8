// A panel chosen on the door page's list of a loaded main window, offscreen:
// the header changes nothing; the door names become the captions of the
// door relays and, copied from them, of the schedule's device boxes; the
// access group's door rights keep theirs.

#include "windowfixture.h"

#include "fakepanel.h"
#include "loopbackslots.h"
#include "protocol/commandchannel.h"

#include "doors/doorprocessframe.h"
#include "doors/doorsmodule.h"
#include "doors/relayscheduleframe.h"
#include "panellists/panellistsmodule.h"
#include "panels/panellistmodel.h"
#include "platform/wincolor.h"
#include "settings/languagemenu.h"

#include <QAction>
#include <QFile>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabBar>

using namespace vt;
using namespace vt::mainwindow;

namespace {

// Drives a loaded main window offscreen and checks how picks on the door page's panel list set the
// door captions. `start` writes a loadable server folder, loads and shows the window, and keeps
// the station for the tests. `click` feeds a row into `PanelListsModule::FlexPanelGate_Click`; the
// tests pass the slot number as that row, and row 0 is the header. `captions` and `rights` turn
// the reader, relay and access-right check boxes into lists that compare in one step.
// `triggerFirstDoor` queues the yes answer before pressing the door command, because the press
// asks its question on the spot.
class DoorPagePanel : public test::WindowFolder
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
    static QStringList captions(const std::array<QCheckBox *, 4> &boxes)
    {
        QStringList out;
        for (const QCheckBox *b : boxes)
            out << b->text();
        return out;
    }
    static QStringList rights(frmMain &w)
    {
        QStringList out;
        for (int d = 0; d < 4; ++d) {
            auto *box = w.findChild<QCheckBox *>(QStringLiteral("chkReaderPermissions(%1)").arg(d));
            out << (box ? box->text() : QStringLiteral("<missing>"));
        }
        return out;
    }
    static void click(frmMain &w, int row) { module<panellists::PanelListsModule>(w).FlexPanelGate_Click(row); }
    // "Tetikle" on the first door of the selected panel ("Seçilen Panel"),
    // the question answered yes.
    void triggerFirstDoor(doors::DoorProcessFrame &frame)
    {
        frame.opsDoorProcess[0]->setChecked(true);
        frame.chkReader[0]->setChecked(true);
        frame.opsPanelK[0]->setChecked(true);
        s->messages.answerNext(true);
        frame.cmdDoorProcess->click();
    }
};

// Row 5 is clicked after the current door was set to 2, so the expected 0 afterwards shows that
// the click resets the current door.
TEST_F(DoorPagePanel, AClickOnSlot5PutsItsDoorNamesOnTheRelaysAndTheSchedule)
{
    auto w = start();
    doors::DoorsModule &doors = module<doors::DoorsModule>(*w);
    // The names are put straight into slot 5's record, so the captions can only come from the
    // click reading that record.
    PanelRecord &slot = s->context.panels.slot(5);
    slot.panelId = 5;
    // Names as the panel table stores them: 16 characters, blank-padded.
    slot.kapiAdi = {QStringLiteral("Ana Giriş       "), QStringLiteral("                "),
                    QStringLiteral("  Arka Kapı     "), QStringLiteral("Otopark")};
    // The rights are read before the click so that `rights` can later be compared with
    // `rightsBefore` instead of with fixed text.
    const QStringList rightsBefore = rights(*w);
    s->context.panels.setCurrentDoor(2);

    click(*w, 5);

    // Each name is trimmed of its blanks and prefixed with its door number. The all-blank second
    // name falls back to the translated door word and number instead, as in "Kapı 2".
    const QStringList want{"1: Ana Giriş", "Kapı 2", "3: Arka Kapı", "4: Otopark"};
    EXPECT_EQ(captions(doors.doorProcess().chkReader), want);
    EXPECT_EQ(captions(doors.relayScheduleFrame().chkProgRelay), want);
    EXPECT_EQ(rights(*w), rightsBefore) << "the door rights follow their own row, not this list";
    // This check also guards against `rightsBefore` happening to equal the new captions, which
    // would let the check above pass without proving anything.
    EXPECT_NE(rights(*w), want);
    EXPECT_EQ(s->context.panels.currentPanel(), 5);
    EXPECT_EQ(s->context.panels.currentDoor(), 0);
    w->close();
}

// The language is switched before each click, so each case shows the fallback caption in the
// language active at that click.
TEST_F(DoorPagePanel, EmptyNamesReadTheTranslatedDoorAndItsNumber)
{
    struct Case
    {
        int language;
        QStringList want;
    };
    const Case cases[] = {
        {0, {"Kapı 1", "Kapı 2", "Kapı 3", "Kapı 4"}},
        {1, {"Door 1", "Door 2", "Door 3", "Door 4"}},
    };
    auto w = start();
    doors::DoorsModule &doors = module<doors::DoorsModule>(*w);
    PanelRecord &slot = s->context.panels.slot(2);
    slot.panelId = 2;
    // Both a null string and a string of blanks count as empty names here, so all four doors fall
    // back to the numbered default.
    slot.kapiAdi = {QString(), QStringLiteral("    "), QString(), QString()};
    for (const Case &c : cases) {
        // Language menu items 0 and 1 are the two languages these cases expect: Turkish captions
        // for 0 and English ones for 1.
        w->languageMenu()->item(c.language)->trigger();
        click(*w, 2);
        EXPECT_EQ(captions(doors.doorProcess().chkReader), c.want) << c.language;
        EXPECT_EQ(captions(doors.relayScheduleFrame().chkProgRelay), c.want) << c.language;
    }
    w->close();
}

TEST_F(DoorPagePanel, AClickOnTheHeaderChangesNothing)
{
    auto w = start();
    doors::DoorsModule &doors = module<doors::DoorsModule>(*w);
    PanelRecord &slot = s->context.panels.slot(3);
    slot.panelId = 3;
    slot.kapiAdi = {QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç"), QStringLiteral("Dört")};
    // The first click sets slot 3 as the shown panel and captions its doors. Everything changed
    // after it should survive the header click below.
    click(*w, 3);
    // A schedule day tab other than the default is chosen, so a header click that reloaded the
    // schedule would show up as a changed index.
    doors.relayScheduleFrame().TabRingDays->setCurrentIndex(2);
    // A header click that captioned again would show this name.
    slot.kapiAdi[0] = QStringLiteral("Yeni");
    s->context.panels.setCurrentDoor(1);
    const QStringList readers = captions(doors.doorProcess().chkReader);
    const QStringList relays = captions(doors.relayScheduleFrame().chkProgRelay);
    const int rows = doors.relaySchedule().rowCount();

    // Row 0 is the list's header. Every check after it compares with the state captured just
    // before it.
    click(*w, 0);

    EXPECT_EQ(s->context.panels.currentPanel(), 3);
    EXPECT_EQ(s->context.panels.currentDoor(), 1);
    EXPECT_EQ(captions(doors.doorProcess().chkReader), readers);
    EXPECT_EQ(captions(doors.relayScheduleFrame().chkProgRelay), relays);
    EXPECT_EQ(doors.relaySchedule().rowCount(), rows);
    EXPECT_EQ(doors.relayScheduleFrame().TabRingDays->currentIndex(), 2);
    w->close();
}

// "Seçilen Panel" of the manual door commands is the panel whose doors the
// page shows, also after slot 7 was picked on another page.
TEST_F(DoorPagePanel, TheManualCommandGoesToThePanelWhoseDoorsAreShown)
{
    // Port 0 lets the system pick a free port, and `panel.port()` then reports which one it chose.
    fake::FakePanel panel;
    ASSERT_TRUE(panel.listen(QHostAddress::LocalHost, 0));
    auto w = start();
    // Fast channel timing keeps the connect and reply waits of the door command short in the test.
    s->context.channel->setTiming(protocol::ChannelTiming::fast(0.05));
    test::configureLoopbackSlot(s->context.panels, 1, panel.port());
    // Slots 1 and 7 point at the same fake panel, so only the frame's address tells which slot the
    // command went to.
    test::configureLoopbackSlot(s->context.panels, 7, panel.port());
    s->context.panels.slot(1).kapiAdi[0] = QStringLiteral("Ana Giriş");
    doors::DoorProcessFrame &frame = module<doors::DoorsModule>(*w).doorProcess();
    click(*w, 1);
    // The selection moves to 7 through the shared selection object, not through the door page's
    // list. The door page still shows slot 1's door name.
    s->context.selection.FlexPanel_Click(7);
    ASSERT_EQ(frame.chkReader[0]->text(), "1: Ana Giriş");

    triggerFirstDoor(frame);

    const QList<fake::ReceivedFrame> sent = panel.framesWithCode("DT");
    ASSERT_EQ(sent.size(), 1);
    // The address is built as "4C", the slot in two hex digits and then the panel ID in three
    // decimal digits, so slot 1 yields "4C01001".
    EXPECT_EQ(sent.at(0).address, "4C01001");
    EXPECT_TRUE(frame.lines().last().startsWith(QStringLiteral("Panel  1 : "))) << frame.lines().join('|').toStdString();
    // The command uses the door page's panel without moving the shared selection, which stays at
    // 7.
    EXPECT_EQ(s->context.panels.currentPanel(), 7);
    w->close();
}

// The door page's list marks the panel the page shows and acts on, also
// after the selection moved on the settings or the visitors page: one row
// marked, its door names on the relays, its week in the schedule and the
// manual command sent to it.
TEST_F(DoorPagePanel, TheListMarksThePanelThePageActsOnWhereverTheSelectionMoved)
{
    enum List { Gate, Settings, Visitors };
    struct Step
    {
        const char *what;
        List list;
        int slot;
        int marked;   // the slot FlexPanelGate marks and the page acts on
    };
    // Only a pick on the gate list changes `marked`. After the settings page picks 7, the door
    // page still marks and acts on 1, and after the visitors page picks 1 it stays on 7.
    const Step steps[] = {
        {"door page picks 1", Gate, 1, 1},
        {"settings page picks 7", Settings, 7, 1},
        {"door page picks 7", Gate, 7, 7},
        {"visitors page picks 1", Visitors, 1, 7},
        {"settings page picks 1", Settings, 1, 7},
    };
    fake::FakePanel panel;
    ASSERT_TRUE(panel.listen(QHostAddress::LocalHost, 0));
    auto w = start();
    s->context.channel->setTiming(protocol::ChannelTiming::fast(0.05));
    // Each slot gets its own first-door name, so the caption of door 1 tells which slot the page
    // is showing.
    for (int slot : {1, 7}) {
        test::configureLoopbackSlot(s->context.panels, slot, panel.port());
        s->context.panels.slot(slot).kapiAdi[0] = QStringLiteral("Giriş %1").arg(slot);
    }
    panellists::PanelListsModule &lists = module<panellists::PanelListsModule>(*w);
    doors::DoorsModule &doors = module<doors::DoorsModule>(*w);
    doors::DoorProcessFrame &frame = doors.doorProcess();
    auto *gate = w->control<QTableView>(QStringLiteral("FlexPanelGate"));
    // The selected-row colour constant is converted with `fromBgr` before it is compared with the
    // model's background colour.
    const QColor selected = fromBgr(panels::kSelectedRowColour);
    // Collects the slot of every row whose name cell carries the selected colour. The test expects
    // exactly one such slot per step.
    const auto markedRows = [gate, &selected] {
        QList<int> found;
        for (int r = 0; r < gate->model()->rowCount(); ++r)
            if (gate->model()->index(r, panels::PanelListModel::NameColumn).data(Qt::BackgroundRole).value<QColor>()
                == selected)
                found << panels::PanelListModel::slotOfRow(r);
        return found;
    };

    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        switch (step.list) {
        case Gate: lists.FlexPanelGate_Click(step.slot); break;
        case Settings: lists.FlexPanel_Click(step.slot); break;
        case Visitors: lists.FlexPanelVisitor_Click(step.slot); break;
        }
        // The window is switched to page 3 after every pick, so the checks below read the page as
        // it is shown after that switch.
        w->selectPage(3);
        EXPECT_EQ(s->context.panels.currentPanel(), step.slot);

        EXPECT_EQ(markedRows(), QList<int>{step.marked});
        // The list's current index must sit on the same row as the colour mark, using the model's
        // slot-to-row mapping.
        EXPECT_EQ(gate->currentIndex().row(), panels::PanelListModel::rowOfSlot(step.marked));
        EXPECT_EQ(frame.chkReader[0]->text(), QStringLiteral("1: Giriş %1").arg(step.marked));
        EXPECT_EQ(doors.relayScheduleFrame().shownSlot(), step.marked);
        EXPECT_EQ(doors.relaySchedule().value(0, QStringLiteral("Panel No")).toInt(), step.marked);

        // Frames from earlier steps are dropped, so `framesWithCode` counts only this step's
        // command.
        panel.clearFrames();
        triggerFirstDoor(frame);
        const QList<fake::ReceivedFrame> sent = panel.framesWithCode("DT");
        ASSERT_EQ(sent.size(), 1);
        // The expected address is built in the same way as in the earlier test: for a marked slot
        // 7 this gives "4C07007".
        EXPECT_EQ(sent.at(0).address, QStringLiteral("4C%1%2")
                                              .arg(step.marked, 2, 16, QLatin1Char('0'))
                                              .arg(step.marked, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(s->context.panels.currentPanel(), step.slot) << "the command moves no selection";
    }
    w->close();
}

// The door page shows the door names of the panel it opens on from the
// start-up on, in the language of the start-up, and keeps them through a
// change of language: the window's translation does not put the design
// captions back.
TEST_F(DoorPagePanel, TheDoorNamesShowFromTheStartUpInEveryLanguage)
{
    struct Case
    {
        int language;
        QStringList atStart;
        int switchTo;
        QStringList afterSwitch;
    };
    // Door 1 and door 3 have stored names. The other two are empty or blank, so they follow the
    // language: their captions change on the switch while the named doors keep theirs.
    const Case cases[] = {
        {0, {"1: Ana Giriş", "Kapı 2", "3: Arka Kapı", "Kapı 4"}, 1, {"1: Ana Giriş", "Door 2", "3: Arka Kapı", "Door 4"}},
        {1, {"1: Ana Giriş", "Door 2", "3: Arka Kapı", "Door 4"}, 0, {"1: Ana Giriş", "Kapı 2", "3: Arka Kapı", "Kapı 4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // Each case writes its own database in the starting language and sets the names of door
        // row 1 before the window loads, so the captions are checked straight after start-up with
        // no click.
        freshServerIn(c.language, QStringLiteral(VT_LANG_DB), [&c](db::Database &db) {
            // ' Arka Kapı ' carries blanks at both ends, and the expected caption "3: Arka Kapı"
            // shows that they are trimmed.
            ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel ID] = 1, [Kapi1 Adi] = 'Ana Giriş', "
                                               "[Kapi2 Adi] = '', [Kapi3 Adi] = ' Arka Kapı ', [Kapi4 Adi] = '    ' "
                                               "WHERE [Sira No] = 1")));
        });
        StartupResult result;
        auto w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready);
        w->show();
        doors::DoorsModule &doors = module<doors::DoorsModule>(*w);
        EXPECT_EQ(captions(doors.doorProcess().chkReader), c.atStart);
        EXPECT_EQ(captions(doors.relayScheduleFrame().chkProgRelay), c.atStart);

        w->languageMenu()->item(c.switchTo)->trigger();
        EXPECT_EQ(captions(doors.doorProcess().chkReader), c.afterSwitch);
        EXPECT_EQ(captions(doors.relayScheduleFrame().chkProgRelay), c.afterSwitch);
        w->close();
        // The window and the fixture's held objects are released at the end of each case, so the
        // next case loads a fresh window from its own server folder.
        w.reset();
        gate.reset();
        s.reset();
    }
}

} // namespace
