// The door page's manual door commands against fake panels on loopback,
// with scripted questions and log-in.

#include "database/database.h"
#include "doors/doorcommandrun.h"
#include "fakepanel.h"
#include "loopbackpanels.h"
#include "panels/panellistmodel.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "protocol/panelcommand.h"
#include "runrecorders.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::doors;
using namespace vt::panels;
using protocol::DoorCommand;
using protocol::RelayMask;

namespace {

// Collects the run's process lines so that a test can compare the whole list, including whether it
// was cleared.
struct Lines final : ProcessLines
{
    void clearLines() override { lines.clear(); }
    void addLine(const QString &line) override { lines << line; }
    QStringList lines;
};

// Turns a 16-character relay text such as "1000000000000000" into the mask the choice carries.
RelayMask mask(const char *text)
{
    return *RelayMask::fromText(QByteArray(text));
}

class DoorCommandRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Uses fast channel timings and records busy-state changes. Tests where checks stop early
        // expect those changes to be empty.
        test::useFastChannel(channel, busy);
        lists.writeRows(table, StationAccess::serverStation());
        // An administrator passes the gate without a log-in; `logins` counts each time the gate
        // asks for one.
        session.loggedInAs(QStringLiteral("admin"), true);
    }

    fake::FakePanel &addPanel(int slot) { return test::addLoopbackPanel(table, fakes, slot); }
    // Gives the slot a loopback port with nothing behind it, so connecting to it fails.
    void addUnreachable(int slot) { test::configureLoopbackSlot(table, slot, test::unusedLoopbackPort()); }

    // Builds the choice from the operation, the ticked relays and the scope, with the last member
    // left empty.
    RunOutcome run(std::optional<DoorCommand> command, const char *relays, RunScope scope)
    {
        return runDoorCommands(services, DoorCommandChoice{command, mask(relays), scope, std::nullopt}, lines);
    }

    PanelTable table;
    PanelListModel lists;
    ScriptedMessages messages;
    StationAccess station = StationAccess::serverStation();
    OpenPanelSettingsEditor openEditor;
    PanelSelection selection{table, lists, station, messages, openEditor};
    protocol::CommandChannel channel;
    test::RecordingBusy busy;
    OperatorSession session;
    int logins = 0;
    SupervisorGate gate{session, messages, [this] { ++logins; }};
    test::RecordingProgress progress;
    db::Database db;
    PanelRunServices services{db, channel, selection, messages, gate, &progress, nullptr};
    test::FakePanels fakes;
    Lines lines;
};

} // namespace

TEST(PanelLine, NamesThePanelWithTheBlankOfANonNegativeNumber)
{
    // A non-negative number gets two spaces after "Panel" and a negative number gets one, as in
    // "Panel  7" against "Panel -1".
    EXPECT_EQ(panelLine(7, QStringLiteral("Bağlanılıyor...")), QStringLiteral("Panel  7 : Bağlanılıyor..."));
    EXPECT_EQ(panelLine(120, QStringLiteral("x")), QStringLiteral("Panel  120 : x"));
    EXPECT_EQ(panelLine(-1, QStringLiteral("x")), QStringLiteral("Panel -1 : x"));
}

TEST_F(DoorCommandRun, TheOperationAndTheTickedRelaysMakeTheFrame)
{
    struct Case
    {
        DoorCommand command;
        const char *relays;
        QByteArray code;
    };
    // Each operation sends its own two-letter code. The frame body is the relay text unchanged.
    const QList<Case> cases{
        {DoorCommand::ForceClose, "0000000001000000", "FC"}, // "Bırak", master relay 2
        {DoorCommand::Trigger, "1001000010000000", "DT"},    // doors 1 and 4, master 1
        {DoorCommand::ForceOpen, "0100000000000000", "FO"},
    };
    fake::FakePanel &panel = addPanel(2);
    table.setCurrentPanel(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.constData());
        panel.clearFrames();
        // Every run asks the question again, so each case queues its own yes.
        messages.answerNext(true);

        EXPECT_EQ(run(c.command, c.relays, RunScope::SelectedPanel), RunOutcome::Completed);

        ASSERT_EQ(panel.frames().size(), 1);
        EXPECT_EQ(panel.frames()[0].code, c.code);
        EXPECT_EQ(panel.frames()[0].body, QByteArray(c.relays));
        // Only this run's two lines appear even after earlier cases, so a run that gets past its
        // checks clears the list first.
        EXPECT_EQ(lines.lines, (QStringList{"Panel  2 : Bağlanılıyor...", "Panel  2 : İşlem başarı ile tamamlandı!"}));
        // After a completed run the channel is both disconnected and no longer busy.
        EXPECT_FALSE(channel.isConnected());
        EXPECT_FALSE(channel.isBusy());
    }
    EXPECT_EQ(logins, 0) << "an administrator sees no log-in";
}

TEST_F(DoorCommandRun, ChecksStopBeforeTheWindowIsBusyAndKeepTheList)
{
    struct Case
    {
        const char *name;
        std::optional<DoorCommand> command;
        const char *relays;
        bool yes;
        QStringList shown;
    };
    // The question comes before the operation and relay checks. A missing operation or relay is
    // reported only after a yes. Each case is Declined and leaves "earlier run" in place, so the
    // list is cleared only once all checks pass.
    const QList<Case> cases{
        {"No", DoorCommand::Trigger, "1000000000000000", false,
         {"Kapı işlemini gerçekleştirmek istiyor musunuz?"}},
        {"no operation", std::nullopt, "1000000000000000", true,
         {"Kapı işlemini gerçekleştirmek istiyor musunuz?", "Lütfen bir kapı işlemi seçiniz!"}},
        {"no relay", DoorCommand::Trigger, "0000000000000000", true,
         {"Kapı işlemini gerçekleştirmek istiyor musunuz?", "Lütfen bir röle seçiniz"}},
    };
    fake::FakePanel &panel = addPanel(1);
    table.setCurrentPanel(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        lines.lines = QStringList{"earlier run"};
        messages.answerNext(c.yes);

        EXPECT_EQ(run(c.command, c.relays, RunScope::SelectedPanel), RunOutcome::Declined);

        EXPECT_EQ(messages.texts(), c.shown);
        EXPECT_EQ(lines.lines, QStringList{"earlier run"});
        EXPECT_TRUE(busy.changes.isEmpty()) << "never busy";
        // No check failure ever opens a connection to the panel.
        EXPECT_EQ(panel.connectionCount(), 0);
    }
}

TEST_F(DoorCommandRun, WithoutAdministratorRightsTheLogInIsAskedAndRefusalSendsNothing)
{
    fake::FakePanel &panel = addPanel(1);
    table.setCurrentPanel(1);
    // A non-administrator must pass the gate. The log-in callback here only counts and never
    // changes the session, so the gate refuses.
    session.loggedInAs(QStringLiteral("clerk"), false);
    messages.answerNext(true);

    EXPECT_EQ(run(DoorCommand::Trigger, "1000000000000000", RunScope::SelectedPanel), RunOutcome::Declined);

    EXPECT_EQ(logins, 1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!"));
    EXPECT_EQ(panel.connectionCount(), 0);
}

TEST_F(DoorCommandRun, NoPanelSelectedSendsNothingAndWritesNoLine)
{
    fake::FakePanel &panel = addPanel(1);
    // Current panel 0 means no panel is selected; the question is still asked, but nothing is
    // written or sent.
    table.setCurrentPanel(0);
    messages.answerNext(true);

    run(DoorCommand::Trigger, "1000000000000000", RunScope::SelectedPanel);

    EXPECT_EQ(panel.connectionCount(), 0);
    EXPECT_TRUE(lines.lines.isEmpty());
    EXPECT_FALSE(channel.isBusy());
    EXPECT_EQ(messages.texts(), QStringList{"Kapı işlemini gerçekleştirmek istiyor musunuz?"});
}

TEST_F(DoorCommandRun, ARefusedOrSilentPanelGetsItsLineAndNoQuestion)
{
    // A panel that refuses and one that stays silent both produce the failure line while the run
    // still counts as Completed, with no further question.
    for (auto behaviour : {fake::FakePanel::Behaviour::Refuse, fake::FakePanel::Behaviour::Silent}) {
        // Clearing the fakes gives each behaviour a new panel in slot 1.
        fakes.clear();
        fake::FakePanel &panel = addPanel(1);
        panel.behave("DT", behaviour);
        table.setCurrentPanel(1);
        messages.clear();
        messages.answerNext(true);

        EXPECT_EQ(run(DoorCommand::Trigger, "1000000000000000", RunScope::SelectedPanel), RunOutcome::Completed);

        EXPECT_EQ(lines.lines, (QStringList{"Panel  1 : Bağlanılıyor...", "Panel  1 : Hata, İşlem tamamlanamadı!"}));
        EXPECT_EQ(messages.texts(), QStringList{"Kapı işlemini gerçekleştirmek istiyor musunuz?"});
        EXPECT_FALSE(channel.isBusy());
    }
}

TEST_F(DoorCommandRun, AnUnreachableSelectedPanelEndsTheRunWithItsLine)
{
    addUnreachable(4);
    table.setCurrentPanel(4);
    messages.answerNext(true);

    // With the selected-panel scope, a failed connection ends the run as Unreachable after writing
    // its line.
    EXPECT_EQ(run(DoorCommand::Trigger, "1000000000000000", RunScope::SelectedPanel), RunOutcome::Unreachable);

    EXPECT_EQ(lines.lines, (QStringList{"Panel  4 : Bağlanılıyor...", "Panel  4 : Bağlantı Kurulamadı!"}));
    EXPECT_EQ(messages.texts(), QStringList{"Kapı işlemini gerçekleştirmek istiyor musunuz?"});
    EXPECT_FALSE(channel.isBusy());
    EXPECT_FALSE(channel.isConnected());
}

TEST_F(DoorCommandRun, AllPanelsGoOnPastAnUnreachablePanel)
{
    fake::FakePanel &first = addPanel(1);
    fake::FakePanel &second = addPanel(2);
    addUnreachable(3);
    fake::FakePanel &fourth = addPanel(4);
    fake::FakePanel &last = addPanel(64);
    messages.answerNext(true);

    // Slot 3 cannot be reached, yet its line is written and the run goes on to slots 4 and 64,
    // then adds the closing line.
    EXPECT_EQ(run(DoorCommand::ForceOpen, "0010000000010000", RunScope::AllPanels), RunOutcome::Completed);

    for (fake::FakePanel *p : {&first, &second, &fourth, &last}) {
        ASSERT_EQ(p->framesWithCode("FO").size(), 1);
        EXPECT_EQ(p->framesWithCode("FO")[0].body, QByteArray("0010000000010000"));
    }
    const QStringList expected{
        "Panel  1 : Bağlanılıyor...",  "Panel  1 : İşlem başarı ile tamamlandı!",
        "Panel  2 : Bağlanılıyor...",  "Panel  2 : İşlem başarı ile tamamlandı!",
        "Panel  3 : Bağlanılıyor...",  "Panel  3 : Bağlantı Kurulamadı!",
        "Panel  4 : Bağlanılıyor...",  "Panel  4 : İşlem başarı ile tamamlandı!",
        "Panel  64 : Bağlanılıyor...", "Panel  64 : İşlem başarı ile tamamlandı!",
        "Tüm işlemler tamamlandı!",
    };
    EXPECT_EQ(lines.lines, expected);
    EXPECT_EQ(messages.texts(), QStringList{"Kapı işlemini gerçekleştirmek istiyor musunuz?"});
    EXPECT_EQ(progress.events.first(), QStringLiteral("show 64"));
    // The count is one "show 64" event, then one value for each of the 64 slots, then the hide
    // event: 1 + 64 + 1 = 66.
    EXPECT_EQ(progress.events.size(), 66) << "one value per slot, then hidden";
    // After an all-panel run the current panel is slot 1, the first configured slot.
    EXPECT_EQ(table.currentPanel(), 1) << "the run ends on the first configured slot";
    EXPECT_FALSE(channel.isBusy());
    EXPECT_FALSE(channel.isConnected());
}

TEST_F(DoorCommandRun, ASlotWhosePanelIdDiffersIsNamedAndAddressedByItsOwnRecord)
{
    // Slot 3 holds panel 9; slot 9 holds another panel with another serial.
    fake::FakePanel &third = addPanel(3);
    // Slot 3 now holds panel id 9. Lines name the panel by that id, while the connection uses slot
    // 3's own record.
    table.slot(3).panelId = 9;
    // Slot 9 gets a different serial, so addressing from slot 9's record would give a different
    // header.
    test::configureLoopbackSlot(table, 9, test::unusedLoopbackPort(), 0x11);
    // With connect port 0 the slot counts as not configured and the run passes over it.
    table.slot(9).connectPort = 0; // not configured: the run passes it over
    table.setCurrentPanel(3);
    messages.answerNext(true);

    run(DoorCommand::Trigger, "0001000000000000", RunScope::SelectedPanel);

    ASSERT_EQ(third.frames().size(), 1);
    // The header is built from slot 3's record with panel id 9, not from slot 9.
    EXPECT_EQ(third.frames()[0].address, protocol::headerAddress(0x4C, 3, 9));
    EXPECT_EQ(lines.lines, (QStringList{"Panel  9 : Bağlanılıyor...", "Panel  9 : İşlem başarı ile tamamlandı!"}));
}
