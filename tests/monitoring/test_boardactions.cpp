// Double clicks on the monitoring board against fake panels on loopback,
// with scripted questions and log-in: what each cell asks and sends.

#include "database/database.h"
#include "fakepanel.h"
#include "loopbackpanels.h"
#include "monitoring/boardactions.h"
#include "monitoring/monitorboard.h"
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
using namespace vt::monitoring;
using namespace vt::panels;

namespace {

// A monitoring board over loopback fake panels, with scripted message boxes and a supervisor gate
// that counts log-in prompts.
class BoardClicks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::useFastChannel(channel, busy);
        // The true flag makes the session an administrator's, so the gate never asks for a log-in
        // unless a test logs in as someone else.
        session.loggedInAs(QStringLiteral("admin"), true);
    }

    fake::FakePanel &addPanel(int slot) { return test::addLoopbackPanel(table, fakes, slot); }

    // Builds the board over the slots configured so far.
    void buildBoard()
    {
        // Rows are written before the board is made, so the board starts from the slots configured
        // so far; calling buildBoard again rebuilds it from scratch.
        lists.writeRows(table, station);
        board = std::make_unique<MonitorBoard>(table, station, line, door, nullptr, nullptr);
        board->InitFlexMonitor();
        // The camera callback only records the (panel, door) pair, so tests can see which camera a
        // cell asked for.
        actions = std::make_unique<BoardActions>(BoardActionServices{
            *board, [this] { return std::optional<PanelRunServices>(services); }, gMonitorPanel,
            [this](int panelId, int d) { cameras << QPair<int, int>(panelId, d); }});
    }

    // The single click goes first, as with a mouse, then the double click.
    void doubleClick(int row, int column)
    {
        actions->FlexMonitor_Click(row, column);
        actions->FlexMonitor_DblClick(row, column);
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
    // Each log-in the gate asks for raises logins by one.
    SupervisorGate gate{session, messages, [this] { ++logins; }};
    db::Database db;
    // It is declared after db, channel, selection, messages and gate, so all of them are
    // constructed before it.
    PanelRunServices services{db, channel, selection, messages, gate, nullptr, nullptr};
    test::FakePanels fakes;
    DoorStates line{};
    DoorStates door{};
    // It starts at 1, and the first test expects 5 after clicks on panel 5's row.
    int gMonitorPanel = 1;
    QList<QPair<int, int>> cameras;
    std::unique_ptr<MonitorBoard> board;
    std::unique_ptr<BoardActions> actions;
};

} // namespace

// Columns 2, 5, 8 and 11 trigger doors 1 to 4, and columns 4, 7, 10 and 13 ask for the cameras of
// doors 1 to 4. Columns 1, 3, 6, 9 and 12 only mark the row, column 14 cancels a fire alarm, and
// columns 0 and 15 do nothing.
TEST(BoardActionColumns, EachColumnHasItsAction)
{
    using K = BoardAction::Kind;
    const QList<QPair<int, BoardAction>> table{
        {0, {K::None, 0}},    {1, {K::MarkOnly, 0}}, {2, {K::Trigger, 1}}, {3, {K::MarkOnly, 0}},
        {4, {K::Camera, 1}},  {5, {K::Trigger, 2}},  {6, {K::MarkOnly, 0}}, {7, {K::Camera, 2}},
        {8, {K::Trigger, 3}}, {9, {K::MarkOnly, 0}}, {10, {K::Camera, 3}}, {11, {K::Trigger, 4}},
        {12, {K::MarkOnly, 0}}, {13, {K::Camera, 4}}, {14, {K::CancelFireAlarm, 0}}, {15, {K::None, 0}},
    };
    for (const auto &[column, action] : table) {
        SCOPED_TRACE(column);
        EXPECT_EQ(boardActionOfColumn(column).kind, action.kind);
        EXPECT_EQ(boardActionOfColumn(column).door, action.door);
    }
    // The mask has 16 characters, with a 1 at door−1 and door+7 counting from zero; for door 3
    // that is positions 2 and 10.
    EXPECT_EQ(doorTriggerMask(3).text(), QByteArray("0010000000100000"));
}

// Rows 0 and 1 do nothing. Row 6 is panel 5's row: triggers and the cancel ask one question and
// send one frame, cameras ask nothing, and every column except 0 marks the row.
TEST_F(BoardClicks, EachDoubleClickAsksAndSendsWhatItsCellStandsFor)
{
    struct Case
    {
        int row;
        int column;
        QStringList asked;
        QByteArray code; // empty: nothing sent
        QByteArray body;
        QList<QPair<int, int>> camera;
        int selectedRow; // the marked row afterwards; 0: none marked
    };
    const QList<Case> cases{
        {0, 8, {}, {}, {}, {}, 0},
        {1, 8, {}, {}, {}, {}, 0},
        {6, 0, {}, {}, {}, {}, 0},
        {6, 1, {}, {}, {}, {}, 6},
        {6, 3, {}, {}, {}, {}, 6},
        {6, 6, {}, {}, {}, {}, 6},
        {6, 9, {}, {}, {}, {}, 6},
        {6, 12, {}, {}, {}, {}, 6},
        {6, 8, {"Panel: 5, Kapı: 3, Manuel tetiklemek istiyor musunuz?"}, "DT", "0010000000100000", {}, 6},
        {6, 5, {"Panel: 5, Kapı: 2, Manuel tetiklemek istiyor musunuz?"}, "DT", "0100000001000000", {}, 6},
        {6, 11, {"Panel: 5, Kapı: 4, Manuel tetiklemek istiyor musunuz?"}, "DT", "0001000000010000", {}, 6},
        {6, 4, {}, {}, {}, {{5, 1}}, 6},
        {6, 13, {}, {}, {}, {{5, 4}}, 6},
        {6, 14, {"Panel: 5, Yangın Alarm durumunu iptal etmek istiyor musunuz?"}, "AS", "", {}, 6},
    };
    fake::FakePanel &panel = addPanel(5);
    buildBoard();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(c.row).arg(c.column).toStdString());
        // The board is rebuilt on each case, so a mark left by the previous case cannot pass as
        // this case's mark.
        buildBoard();
        panel.clearFrames();
        messages.clear();
        cameras.clear();
        // Every question is answered yes unless a case scripts otherwise.
        messages.setDefaultAnswer(true);

        doubleClick(c.row, c.column);

        QStringList asked;
        for (const ScriptedMessages::Shown &s : messages.shown())
            asked << s.text;
        EXPECT_EQ(asked, c.asked) << "nothing but the question; success says nothing";
        if (c.code.isEmpty()) {
            EXPECT_TRUE(panel.frames().isEmpty());
        } else {
            ASSERT_EQ(panel.frames().size(), 1);
            EXPECT_EQ(panel.frames()[0].code, c.code);
            // The same header is expected for slot 5 and panel 5; the next test separates the two.
            EXPECT_EQ(panel.frames()[0].address, protocol::headerAddress(0x4C, 5, 5));
            EXPECT_EQ(panel.frames()[0].body, c.body);
        }
        EXPECT_EQ(cameras, c.camera);
        if (c.selectedRow != 0) {
            // A marked row shows bold in column 1, and the clicked cell must still be the current
            // one afterwards.
            EXPECT_TRUE(board->cell(c.selectedRow, 1).bold);
            EXPECT_EQ(board->currentRow(), c.row);
            EXPECT_EQ(board->currentColumn(), c.column) << "the current cell is put back after the mark";
        }
        // After each click the channel is idle and has let go of its connection.
        EXPECT_FALSE(channel.isBusy());
        EXPECT_FALSE(channel.isConnected());
    }
    EXPECT_EQ(logins, 0) << "an administrator sees no log-in";
    EXPECT_EQ(gMonitorPanel, 5);
}

// A row is found by its panel's id, not by slot number. Panel 5 sits in slot 2, so its frame
// reaches the slot 2 fake with slot 2 and panel 5 in the header.
TEST_F(BoardClicks, TheRowsPanelIsCommandedThroughTheSlotHoldingIt)
{
    // Slot 2 holds panel 5 (row 6); slot 5 holds another panel.
    fake::FakePanel &holder = addPanel(2);
    table.slot(2).panelId = 5;
    test::configureLoopbackSlot(table, 5, test::unusedLoopbackPort(), 0x11);
    // Slot 5 holds panel 40, so nothing can reach panel 5 through slot 5.
    table.slot(5).panelId = 40;
    buildBoard();
    messages.setDefaultAnswer(true);

    doubleClick(6, 2);

    ASSERT_EQ(holder.frames().size(), 1);
    EXPECT_EQ(holder.frames()[0].address, protocol::headerAddress(0x4C, 2, 5));
}

// Row 9 has no configured panel behind it, so triggering and cancelling both leave no question and
// no busy change.
TEST_F(BoardClicks, AnUnconfiguredRowNeitherAsksNorSends)
{
    addPanel(5);
    buildBoard();
    messages.setDefaultAnswer(true);
    for (int column : {2, 14}) {
        doubleClick(9, column);
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_TRUE(busy.changes.isEmpty());
    }
}

TEST_F(BoardClicks, NoOrARefusedGateSendsNothing)
{
    fake::FakePanel &panel = addPanel(5);
    buildBoard();
    // A no to the question stops everything before the gate, so no log-in is asked for.
    messages.answerNext(false);
    doubleClick(6, 8);
    EXPECT_TRUE(panel.frames().isEmpty());
    EXPECT_EQ(logins, 0);

    // A non-administrator who answers yes meets the gate: one log-in is asked for, the refusal is
    // shown last, and the panel is never connected.
    session.loggedInAs(QStringLiteral("clerk"), false);
    messages.answerNext(true);
    doubleClick(6, 14);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!"));
    EXPECT_EQ(panel.connectionCount(), 0);
}

// A silent panel reports the failure with the door for a trigger and without it for a cancel. A
// closed port reports that no connection could be made. Either way the window must be enabled
// before the message shows.
TEST_F(BoardClicks, FailuresAreToldWithThePanelAndTheDoorAndTheWindowIsFreeAgain)
{
    struct Case
    {
        const char *name;
        int column;
        fake::FakePanel::Behaviour behaviour;
        bool unreachable;
        QString told;
    };
    const QList<Case> cases{
        {"silent trigger", 8, fake::FakePanel::Behaviour::Silent, false, "Panel: 5 Kapı: 3 Hata, İşlem tamamlanamadı!"},
        {"silent cancel", 14, fake::FakePanel::Behaviour::Silent, false, "Panel: 5 Hata, İşlem tamamlanamadı!"},
        {"unreachable trigger", 8, fake::FakePanel::Behaviour::Accept, true, "Panel: 5, Bağlantı kurulamadı"},
        {"unreachable cancel", 14, fake::FakePanel::Behaviour::Accept, true, "Panel: 5, Bağlantı kurulamadı"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fakes are dropped and one is re-added on each case, so behaviours and ports from the
        // previous case do not carry over.
        fakes.clear();
        fake::FakePanel &panel = addPanel(5);
        panel.behave("DT", c.behaviour);
        panel.behave("AS", c.behaviour);
        if (c.unreachable)
            table.slot(5).connectPort = test::unusedLoopbackPort();
        buildBoard();
        // The fire message is put in panel 5's cell in column 14, so the check at the end can see
        // that a failed cancel leaves it.
        board->UpdateMesajData(QStringLiteral("YANGIN"), 5);
        messages.clear();
        busy.changes.clear();
        messages.answerNext(true);
        // It starts true, so the check fails if no Message-kind box was ever shown.
        bool busyWhenTold = true;
        messages.onShown = [&](const ScriptedMessages::Shown &s) {
            if (s.kind == ScriptedMessages::Kind::Message)
                busyWhenTold = channel.isBusy();
        };

        doubleClick(6, c.column);
        // The hook is cleared before busyWhenTold, which it captures by reference, goes out of
        // scope at the end of this round.
        messages.onShown = nullptr;

        // Exactly two boxes must appear: the question and the failure.
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_EQ(messages.shown()[1].text, c.told);
        EXPECT_FALSE(busyWhenTold) << "the window is enabled before the message";
        EXPECT_FALSE(channel.isBusy());
        EXPECT_FALSE(channel.isConnected());
        EXPECT_EQ(board->cell(6, 14).text, QStringLiteral("YANGIN")) << "a failed cancel keeps the message";
    }
}

// A cancel the panel answers clears the cell's text and resets its colour, whether the cell held a
// message or was already empty.
TEST_F(BoardClicks, ASuccessfulCancelEmptiesTheMessageCell)
{
    for (const QString &shown : {QStringLiteral("YANGIN"), QString()}) {
        fakes.clear();
        fake::FakePanel &panel = addPanel(5);
        // The script answers AS with an empty reply, which the board takes as success.
        panel.setScript("AS", [](const fake::ReceivedFrame &f) { return fake::Answer{fake::FakePanel::reply(f, "")}; });
        buildBoard();
        board->UpdateMesajData(shown, 5);
        messages.answerNext(true);

        doubleClick(6, 14);

        EXPECT_EQ(panel.framesWithCode("AS").size(), 1);
        EXPECT_EQ(board->cell(6, 14).text, QString());
        EXPECT_EQ(board->cell(6, 14).background, BoardColour::ButtonFace);
    }
}
