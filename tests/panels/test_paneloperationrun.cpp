// The panel-operation run against fake panels on loopback, with the
// card-holder send ("%NC" per card holder, then "%MU" with the highest ID)
// as the sample operation, scripted questions and a scripted log-in.

#include "fakepanel.h"
#include "loopbackpanels.h"
#include "panels/panellistmodel.h"
#include "panels/paneloperationrun.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/cardholdercommands.h"
#include "protocol/commandchannel.h"
#include "protocol/countercommands.h"
#include "protocol/panelcommand.h"
#include "runrecorders.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "sqlrow.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

using namespace vt;
using test::RecordingBusy;
using test::RecordingProgress;
using namespace vt::panels;

namespace {

// A card-holder row with the given ID and card ID 1000000 + ID; holder(3) has card 1000003, and
// the other fields are the same in every row.
QSqlRecord holder(int id)
{
    return test::makeRow({{"ID", id},
                          {"Kart ID", qlonglong(1000000 + id)},
                          {"Sifre", 1234},
                          {"Gecis Modu", 1},
                          {"Grup No", 1},
                          {"Grup Takvimi Aktif", 0},
                          {"Gecici Grup Aktif", 0},
                          {"Grup Takvimi No", 1},
                          {"Gecici Grup No", 0},
                          {"Gecici Grup Saat", QStringLiteral("08:00:00")},
                          {"Gecici Grup Tarih", QStringLiteral("2025-06-30")}});
}

// The IDs of the card holders a panel received, in order.
QList<int> sentIds(const fake::FakePanel &p)
{
    // Each ID is read from the first five characters of an "NC" body, in the order the frames
    // arrived. Refused records are counted too, since the frame still arrived.
    QList<int> ids;
    for (const fake::ReceivedFrame &f : p.framesWithCode("NC"))
        ids << f.body.left(5).toInt();
    return ids;
}

// One entry per "%MU" frame, so a retried count shows twice, e.g. {15, 15}.
QList<int> sentCounts(const fake::FakePanel &p)
{
    QList<int> counts;
    for (const fake::ReceivedFrame &f : p.framesWithCode("MU"))
        counts << f.body.left(5).toInt();
    return counts;
}

// Refuses the card holders with these IDs; accepts the rest.
void refuseIds(fake::FakePanel &p, QList<int> ids)
{
    // Each "NC" frame gets a reply built from itself: "X" for an ID in the list, "O" for any
    // other.
    p.setScript("NC", [ids](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, ids.contains(f.body.left(5).toInt()) ? "X" : "O")};
    });
}

class PanelRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The channel and the busy recorder are tied together before any run.
        test::useFastChannel(channel, busy);
        // The lists are written once from the still-empty table, as the server station sees it.
        lists.writeRows(table, StationAccess::serverStation());
        // Logged in with administrator rights, so the supervisor gate lets runs through unless a
        // test takes the rights away.
        session.loggedInAs(QStringLiteral("admin"), true);
        // IDs 3, 7, 12 and 15: four records, and a count of 15 for the follow-up.
        for (int id : {3, 7, 12, 15})
            rows.push_back(holder(id));
    }

    // The same serial high byte for every fake panel, so a frame's address differs only by slot.
    static int serialHigh() { return 0x4C; }

    // A fake panel in slot `slot`, serial 4C + slot, panel number = slot.
    fake::FakePanel &addPanel(int slot)
    {
        // The panel is kept in fakes. fakes.clear() destroys it, which is why cases clear fakes
        // before adding new panels.
        return test::addLoopbackPanel(table, fakes, slot, serialHigh());
    }

    // A configured slot whose port on loopback nobody listens on.
    void addUnreachable(int slot)
    {
        // A port of 0 means no free port was found.
        const quint16 port = test::unusedLoopbackPort();
        ASSERT_NE(port, 0);
        configure(slot, port);
    }

    void configure(int slot, int port)
    {
        test::configureLoopbackSlot(table, slot, port, serialHigh());
    }

    // The address each frame sent to this slot must carry: serial 0x4C, panel number and slot both
    // equal to slot.
    QByteArray address(int slot) const { return protocol::headerAddress(serialHigh(), slot, slot); }

    // The card-holder send of every row: confirmation, gate, "%NC" per row
    // with its question, "%MU" with one retry.
    PanelOperationPlan sendCardHolders(RunScope scope)
    {
        PanelOperationPlan op;
        op.owner = QStringLiteral("send users");
        // The question is asked before the gate, so a No never reaches the gate.
        op.checks = {RunCheck::question(Msg("Kullanıcı listesini göndermek istiyor musunuz?")), RunCheck::supervisor()};
        // Counts its calls, so a test can show whether the checks let the run reach the selection.
        // Zero rows give emptyText and NothingToDo.
        op.select = [this] {
            ++selections;
            return int(rows.size());
        };
        op.emptyText = Msg("Kullanıcı listesi boş!");
        op.scope = scope;
        op.testsCancel = true;
        // i indexes rows, so the records go out in the order of rows.
        op.command = [this](protocol::CommandChannel &ch, int slot, int i) {
            return stepResult(protocol::SendUserRecord(ch, table.address(slot, slot), rows[size_t(i)]).value);
        };
        // The selected-panel wording has no space after the ID ("7nolu ..."). The all-panels
        // wording names the ID and the slot, e.g. "12 nolu kullanıcı 5 nolu panele ...".
        op.recordFailure = [this](int i, int slot, RunScope s) {
            const QString id = QString::number(rows[size_t(i)].value(QStringLiteral("ID")).toInt());
            if (s == RunScope::SelectedPanel)
                return RunFailure::ask(id + Msg("nolu kullanıcı bilgisi gönderilemedi, Devam etmek istiyor musunuz?"));
            return RunFailure::ask(id + Msg(" nolu kullanıcı ") + QString::number(slot)
                                   + Msg(" nolu panele gönderilemedi, Devam etmek istiyor musunuz?"));
        };
        // The count sent is the highest ID, not the number of rows. A first answer other than 1
        // leads to one more send, whose result decides, so a refusing panel gets "%MU" twice.
        op.followUp = [this](protocol::CommandChannel &ch, int slot) {
            int highest = 0;
            for (const QSqlRecord &r : rows)
                highest = std::max(highest, r.value(QStringLiteral("ID")).toInt());
            if (protocol::SendUserCount(ch, table.address(slot, slot), highest) == 1)
                return StepResult::Accepted;
            return stepResult(protocol::SendUserCount(ch, table.address(slot, slot), highest));
        };
        // A selected-panel run only informs, and the run ends Stopped. An all-panels run asks
        // whether to go on with the next slot.
        op.followUpFailure = [](int slot, RunScope s) {
            if (s == RunScope::SelectedPanel)
                return RunFailure::inform(Msg("Kullanıcılar gönderildi, Ancak kullanıcı sayısı gönderilemedi. Tekrar deneyiniz!"));
            return RunFailure::ask(QString::number(slot) + Msg(" nolu panele kullanıcı bilgileri gönderildi.") + " "
                                   + Msg("Ancak kullanıcı sayısı gönderilemedi. Devam etmek istiyor musunuz?"));
        };
        // doneAll is left as the plan's own, which the tests see as "Tüm işlemler tamamlandı!".
        op.doneSelected = Msg("Kullanıcı bilgileri gönderme işlemi tamamlandı!");
        return op;
    }

    PanelOperationRun run()
    {
        // A new run for each call, wired to this fixture's gate, progress recorder and cancel
        // flag.
        return PanelOperationRun(channel, selection, messages).withGate(&gate).withProgress(&progress).withCancelFlag(&cancel);
    }

    // Checked after every run whatever its outcome: no connection, no busy state, no hold on the
    // channel, the socket closed before busy ended, and false as the last busy change.
    void expectClosedAndIdle()
    {
        EXPECT_FALSE(channel.isConnected());
        EXPECT_FALSE(channel.isBusy());
        EXPECT_FALSE(channel.isHeld());
        EXPECT_FALSE(busy.openWhenEnded) << "the socket is closed before the busy state ends";
        if (!busy.changes.isEmpty()) {
            EXPECT_FALSE(busy.changes.last());
        }
    }

    PanelTable table;
    PanelListModel lists;
    ScriptedMessages messages;
    StationAccess station = StationAccess::serverStation();
    OpenPanelSettingsEditor openEditor;
    // selection, gate and the runs refer to members declared above them, so this order of
    // declaration is needed.
    PanelSelection selection{table, lists, station, messages, openEditor};
    protocol::CommandChannel channel;
    RecordingBusy busy;
    OperatorSession session;
    std::function<void()> login; // what the operator does in the log-in dialog
    // The gate calls this when it shows the log-in dialog. With login empty, the session stays as
    // it was.
    SupervisorGate gate{session, messages, [this] {
                            if (login)
                                login();
                        }};
    RecordingProgress progress;
    // -1 is a pending cancel request. After the runs here it reads 0 again, except when another
    // operation holds the channel.
    int cancel = 0;
    std::vector<QSqlRecord> rows;
    int selections = 0;
    // Keyed by slot.
    std::map<int, std::unique_ptr<fake::FakePanel>> fakes;
};

} // namespace

TEST_F(PanelRun, SendsTheRecordsInOrderThenTheFollowUpToTheCurrentPanelOnly)
{
    fake::FakePanel &other = addPanel(1);
    fake::FakePanel &current = addPanel(2);
    table.setCurrentPanel(2);
    // Answers the confirmation question with Yes.
    messages.answerNext(true);

    EXPECT_EQ(run().run(sendCardHolders(RunScope::SelectedPanel)), RunOutcome::Completed);

    EXPECT_EQ(sentIds(current), (QList<int>{3, 7, 12, 15}));
    EXPECT_EQ(sentCounts(current), QList<int>{15});
    // Four "%NC" frames and one "%MU", which comes last.
    ASSERT_EQ(current.frames().size(), 5);
    EXPECT_EQ(current.frames().last().code, QByteArray("MU"));
    // Every frame carries the serial and number of the slot it went to.
    for (const fake::ReceivedFrame &f : current.frames())
        EXPECT_EQ(f.address, address(2)) << f.raw.constData();
    EXPECT_EQ(other.connectionCount(), 0);
    EXPECT_TRUE(other.frames().isEmpty());

    EXPECT_EQ(messages.texts(), (QStringList{"Kullanıcı listesini göndermek istiyor musunuz?",
                                             "Kullanıcı bilgileri gönderme işlemi tamamlandı!"}));
    // The bar is shown for 4 records and steps once per record.
    EXPECT_EQ(progress.events, (QStringList{"show 4", "1", "2", "3", "4", "hide"}));
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    EXPECT_EQ(table.currentPanel(), 2);
    // highlightedSlot stays 0.
    EXPECT_EQ(lists.highlightedSlot(), 0) << "a selected-panel run leaves the lists alone";
    expectClosedAndIdle();
}

// In every case the run ends before the busy state starts and before any connection. selections is
// 1 only when both checks passed and the selection came back empty.
TEST_F(PanelRun, ChecksAndAnEmptySelectionEndTheRunBeforeTheBusyState)
{
    struct Case
    {
        const char *what;
        bool confirm;
        bool logsInAsAdministrator;
        bool emptySelection;
        RunOutcome want;
        QStringList texts;
        int selections;
    };
    const Case cases[] = {
        {"question answered No", false, true, false, RunOutcome::Declined,
         {"Kullanıcı listesini göndermek istiyor musunuz?"}, 0},
        {"gate refused", true, false, false, RunOutcome::Declined,
         {"Kullanıcı listesini göndermek istiyor musunuz?", "Yetki hatası, Yönetici şifresi gerekli!"}, 0},
        {"nothing to send", true, true, true, RunOutcome::NothingToDo,
         {"Kullanıcı listesini göndermek istiyor musunuz?", "Kullanıcı listesi boş!"}, 1},
    };
    fake::FakePanel &p = addPanel(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        busy.changes.clear();
        selections = 0;
        // Takes the administrator rights away, so the gate has to show the dialog.
        session.loginDialogCreated(); // no rights: the gate shows the dialog
        login = [&] {
            if (c.logsInAsAdministrator)
                session.loggedInAs(QStringLiteral("admin"), true);
        };
        // Saved and put back, so the next case again has four rows.
        const std::vector<QSqlRecord> saved = rows;
        if (c.emptySelection)
            rows.clear();
        messages.answerNext(c.confirm);

        EXPECT_EQ(run().run(sendCardHolders(RunScope::AllPanels)), c.want);

        rows = saved;
        EXPECT_EQ(messages.texts(), c.texts);
        EXPECT_EQ(selections, c.selections);
        EXPECT_TRUE(busy.changes.isEmpty());
        EXPECT_EQ(p.connectionCount(), 0);
        EXPECT_FALSE(channel.isHeld());
    }
}

TEST_F(PanelRun, ARefusedRecordAsksAndTheAnswerDecides)
{
    struct Case
    {
        bool goOn;
        RunOutcome want;
        QList<int> ids;
        QList<int> counts;
        QStringList progress;
    };
    const Case cases[] = {
        {true, RunOutcome::Completed, {3, 7, 12, 15}, {15}, {"show 4", "1", "2", "3", "4", "hide"}},
        // No: the progress reached stays on screen, nothing more is sent.
        {false, RunOutcome::Stopped, {3, 7}, {}, {"show 4", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.goOn ? "Yes" : "No");
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        refuseIds(p, {7});
        messages.clear();
        progress.events.clear();
        // The first answer confirms the run; the second answers the question about the refused ID
        // 7.
        messages.answerNext({true, c.goOn});

        EXPECT_EQ(run().run(sendCardHolders(RunScope::SelectedPanel)), c.want);

        EXPECT_EQ(sentIds(p), c.ids);
        EXPECT_EQ(sentCounts(p), c.counts);
        ASSERT_GE(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts()[1], "7nolu kullanıcı bilgisi gönderilemedi, Devam etmek istiyor musunuz?");
        // After Yes, the texts are the question, the failure and the closing message. After No
        // there are only the first two.
        EXPECT_EQ(messages.texts().size(), c.goOn ? 3 : 2) << "no closing message after No";
        EXPECT_EQ(progress.events, c.progress);
        expectClosedAndIdle();
    }
}

// Slot 5 refuses ID 12 and the answer is Yes, so every panel still receives all four IDs. Slot 7
// has a Panel ID but no address, so the run does not count it as configured.
TEST_F(PanelRun, AllPanelsServesEveryConfiguredSlotWithItsOwnAddress)
{
    fake::FakePanel &a = addPanel(2);
    fake::FakePanel &b = addPanel(5);
    fake::FakePanel &c = addPanel(9);
    refuseIds(b, {12});
    table.slot(7).panelId = 7; // not configured: no address, no port
    table.setCurrentPanel(9);
    messages.answerNext({true, true});

    EXPECT_EQ(run().run(sendCardHolders(RunScope::AllPanels)), RunOutcome::Completed);

    for (auto [slot, p] : {std::pair{2, &a}, std::pair{5, &b}, std::pair{9, &c}}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(sentIds(*p), (QList<int>{3, 7, 12, 15}));
        EXPECT_EQ(sentCounts(*p), QList<int>{15});
        for (const fake::ReceivedFrame &f : p->frames())
            EXPECT_EQ(f.address, address(slot));
    }
    EXPECT_EQ(messages.texts(),
              (QStringList{"Kullanıcı listesini göndermek istiyor musunuz?",
                           "12 nolu kullanıcı 5 nolu panele gönderilemedi, Devam etmek istiyor musunuz?",
                           "Tüm işlemler tamamlandı!"}));
    const QStringList pass{"show 4", "1", "2", "3", "4", "hide"};
    // One pass per configured slot, then one more "hide" at the end of the run.
    EXPECT_EQ(progress.events, pass + pass + pass + QStringList{"hide"});
    // Slot 9 was current before the run, but a completed all-panels run leaves slot 2 selected.
    EXPECT_EQ(table.currentPanel(), 2) << "the first configured slot";
    EXPECT_EQ(lists.highlightedSlot(), 2);
    expectClosedAndIdle();
}

TEST_F(PanelRun, AllPanelsEndsAtTheFirstUnreachablePanel)
{
    // Slot 1 is fully served and slot 2 cannot be reached, so the run ends there. Slot 3 is never
    // connected.
    fake::FakePanel &first = addPanel(1);
    addUnreachable(2);
    fake::FakePanel &third = addPanel(3);
    messages.answerNext(true);

    EXPECT_EQ(run().run(sendCardHolders(RunScope::AllPanels)), RunOutcome::Unreachable);

    EXPECT_EQ(sentIds(first), (QList<int>{3, 7, 12, 15}));
    EXPECT_EQ(sentCounts(first), QList<int>{15});
    EXPECT_EQ(third.connectionCount(), 0);
    EXPECT_EQ(messages.texts(),
              (QStringList{"Kullanıcı listesini göndermek istiyor musunuz?", "TCPIP Portu Açılamadı"}));
    EXPECT_EQ(table.currentPanel(), 2) << "the slot it stopped at stays selected";
    EXPECT_EQ(lists.highlightedSlot(), 2);
    expectClosedAndIdle();
}

// With no configured slot there is nothing to send, yet the run completes, says its closing text
// and selects slot 1.
TEST_F(PanelRun, AllPanelsWithoutAConfiguredSlotStillEndsWithTheClosingMessage)
{
    table.setCurrentPanel(7);
    lists.setHighlightedSlot(7);
    messages.answerNext(true);

    EXPECT_EQ(run().run(sendCardHolders(RunScope::AllPanels)), RunOutcome::Completed);

    EXPECT_EQ(messages.texts(),
              (QStringList{"Kullanıcı listesini göndermek istiyor musunuz?", "Tüm işlemler tamamlandı!"}));
    EXPECT_EQ(table.currentPanel(), 1);
    EXPECT_EQ(lists.highlightedSlot(), 1);
    EXPECT_EQ(channel.framesSent(), 0u);
    expectClosedAndIdle();
}

// In each case the onShown hook captures the channel's busy, connected and held state when the
// closing message appears, ignoring the question. WhileBusy shows it with all three true,
// AfterBusy with all three false.
TEST_F(PanelRun, ClosingMessageComesBeforeOrAfterTheBusyStateEndsAsTheOperationSays)
{
    struct Case
    {
        const char *what;
        PanelOperationPlan::FinalMessage timing;
        bool countRefused; // the failure message of the follow-up closes the run instead
        QString text;
    };
    const Case cases[] = {
        {"success while busy", PanelOperationPlan::FinalMessage::WhileBusy, false,
         "Kullanıcı bilgileri gönderme işlemi tamamlandı!"},
        {"success after", PanelOperationPlan::FinalMessage::AfterBusy, false,
         "Kullanıcı bilgileri gönderme işlemi tamamlandı!"},
        {"failure while busy", PanelOperationPlan::FinalMessage::WhileBusy, true,
         "Kullanıcılar gönderildi, Ancak kullanıcı sayısı gönderilemedi. Tekrar deneyiniz!"},
        {"failure after", PanelOperationPlan::FinalMessage::AfterBusy, true,
         "Kullanıcılar gönderildi, Ancak kullanıcı sayısı gönderilemedi. Tekrar deneyiniz!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        // A refused count makes the follow-up fail twice. Its failure text then closes the run and
        // the outcome is Stopped.
        if (c.countRefused)
            p.refuse("MU");
        messages.clear();
        messages.answerNext(true);
        bool busyAtMessage = false, connectedAtMessage = false, heldAtMessage = false;
        messages.onShown = [&](const ScriptedMessages::Shown &s) {
            if (s.kind == ScriptedMessages::Kind::Message) {
                busyAtMessage = channel.isBusy();
                connectedAtMessage = channel.isConnected();
                heldAtMessage = channel.isHeld();
            }
        };
        PanelOperationPlan op = sendCardHolders(RunScope::SelectedPanel);
        op.finalMessage = c.timing;

        EXPECT_EQ(run().run(op), c.countRefused ? RunOutcome::Stopped : RunOutcome::Completed);

        messages.onShown = nullptr;
        EXPECT_EQ(messages.texts().last(), c.text);
        const bool whileBusy = c.timing == PanelOperationPlan::FinalMessage::WhileBusy;
        EXPECT_EQ(busyAtMessage, whileBusy);
        EXPECT_EQ(connectedAtMessage, whileBusy);
        EXPECT_EQ(heldAtMessage, whileBusy);
        EXPECT_EQ(sentCounts(p).size(), c.countRefused ? 2 : 1);
        expectClosedAndIdle();
    }
}

// The frameReceived hook sets the flag once the panel has received requestAfterFrames frames of
// the code requestOn. Every case expects the flag back at 0 after the run.
TEST_F(PanelRun, CancelRequests)
{
    struct Case
    {
        const char *what;
        bool pendingAtStart;
        bool clearPendingCancel;
        int requestAfterFrames; // the operator presses "İptal" once this many records arrived (0: never)
        RunOutcome want;
        QList<int> ids;
        int flagAfter;
        const char *requestOn = "NC"; // the frames counted by requestAfterFrames
    };
    // Third case: the request comes when ID 7 arrives, so the run stops before ID 12 and only {3,
    // 7} were sent. The last two cases request when the first "%MU" arrives: no record is left to
    // test, so the run completes.
    const Case cases[] = {
        {"a request left over does not stop an operator's run", true, true, 0, RunOutcome::Completed,
         {3, 7, 12, 15}, 0},
        {"a job keeps it and stops at its first record", true, false, 0, RunOutcome::Cancelled, {}, 0},
        {"a request during the run stops before the next record", false, true, 2, RunOutcome::Cancelled, {3, 7}, 0},
        // No record is tested after the follow-up: the request still ends
        // with the run that it was made in.
        {"a request after the last test ends with the run", false, true, 1, RunOutcome::Completed, {3, 7, 12, 15},
         0, "MU"},
        {"so does a job's", false, false, 1, RunOutcome::Completed, {3, 7, 12, 15}, 0, "MU"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        QObject::connect(&p, &fake::FakePanel::frameReceived, &p, [&](const fake::ReceivedFrame &) {
            if (c.requestAfterFrames > 0 && p.framesWithCode(c.requestOn).size() == c.requestAfterFrames)
                cancel = -1;
        });
        // A pending request before the run starts. clearPendingCancel decides whether an
        // operator's run drops it.
        cancel = c.pendingAtStart ? -1 : 0;
        messages.clear();
        messages.answerNext(true);
        PanelOperationPlan op = sendCardHolders(RunScope::SelectedPanel);
        op.clearPendingCancel = c.clearPendingCancel;

        EXPECT_EQ(run().run(op), c.want);

        EXPECT_EQ(sentIds(p), c.ids);
        EXPECT_EQ(cancel, c.flagAfter);
        if (c.want == RunOutcome::Cancelled) {
            EXPECT_TRUE(sentCounts(p).isEmpty()) << "no follow-up after a cancel";
            // The only text is the confirmation question.
            EXPECT_EQ(messages.texts().size(), 1) << "a cancelled run says nothing";
        }
        expectClosedAndIdle();
    }
}

// Slot 5 refuses the count, so it gets "%MU" twice and the question comes after its pass. Yes goes
// on to slot 6; No leaves slot 6 unconnected and slot 5 selected.
TEST_F(PanelRun, AFailedFollowUpInTheAllPanelsScopeAsksWhetherToGoOnWithTheNextSlot)
{
    for (bool goOn : {true, false}) {
        SCOPED_TRACE(goOn ? "Yes" : "No");
        fakes.clear();
        fake::FakePanel &first = addPanel(3);
        fake::FakePanel &refusing = addPanel(5);
        fake::FakePanel &last = addPanel(6);
        refusing.refuse("MU");
        messages.clear();
        messages.answerNext({true, goOn});

        EXPECT_EQ(run().run(sendCardHolders(RunScope::AllPanels)), goOn ? RunOutcome::Completed : RunOutcome::Stopped);

        EXPECT_EQ(sentCounts(first), QList<int>{15});
        EXPECT_EQ(sentCounts(refusing), (QList<int>{15, 15})) << "one retry";
        EXPECT_EQ(messages.texts()[1],
                  "5 nolu panele kullanıcı bilgileri gönderildi. Ancak kullanıcı sayısı gönderilemedi. Devam etmek "
                  "istiyor musunuz?");
        EXPECT_EQ(last.connectionCount(), goOn ? 1 : 0);
        EXPECT_EQ(sentIds(last), (goOn ? QList<int>{3, 7, 12, 15} : QList<int>{}));
        // Complete: the first configured slot; stopped: the slot it stopped at.
        EXPECT_EQ(table.currentPanel(), goOn ? 3 : 5);
        expectClosedAndIdle();
    }
}

TEST_F(PanelRun, AnotherOperationHoldingTheChannelRefusesTheRunBeforeAnythingIsSent)
{
    const QString busyText = QStringLiteral("Başka bir panel işlemi sürüyor. Lütfen daha sonra tekrar deneyiniz!");
    struct Case
    {
        const char *what;
        bool heldBeforeTheRun; // else a daily job takes it while the question is open
        bool asksNobody;       // a job's run: no question and nobody to tell
    };
    const Case cases[] = {
        {"held before the run", true, false},
        {"taken by a daily job while the question waited", false, false},
        {"a job that asks nobody stays silent", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        messages.clear();
        std::optional<protocol::PanelOperation> daily;
        // Another operation takes the channel under the owner "daily job" before the run starts.
        if (c.heldBeforeTheRun)
            daily.emplace(channel, QStringLiteral("daily job"));
        // In the second case, the channel is taken only when the question appears, between the
        // run's checks and its taking of the channel.
        messages.onShown = [&](const ScriptedMessages::Shown &shown) {
            if (shown.kind == ScriptedMessages::Kind::Question && !daily)
                daily.emplace(channel, QStringLiteral("daily job"));
        };
        messages.answerNext(true);
        // The run must leave this request to the operation that holds the channel.
        cancel = -1; // "İptal" in the job's window: the job's request
        PanelOperationPlan op = sendCardHolders(RunScope::SelectedPanel);
        // No question and no busy text, so the run may show nothing at all.
        if (c.asksNobody) {
            op.checks.clear();
            op.channelBusyText.reset();
        }

        EXPECT_EQ(run().run(op), RunOutcome::ChannelBusy);

        ASSERT_TRUE(daily);
        EXPECT_TRUE(daily->acquired());
        EXPECT_EQ(p.connectionCount(), 0);
        EXPECT_EQ(channel.owner(), QStringLiteral("daily job"));
        EXPECT_TRUE(channel.isBusy()) << "the other operation's busy state is not ended";
        EXPECT_EQ(cancel, -1) << "the request stays with the job that holds the channel";
        if (c.asksNobody) {
            EXPECT_TRUE(messages.shown().isEmpty());
        } else {
            EXPECT_EQ(messages.texts().value(1), busyText);
            EXPECT_EQ(messages.texts().size(), 2);
        }
        messages.onShown = nullptr;
        // The other operation is dropped before the next case.
        daily.reset();
    }
}

TEST_F(PanelRun, AJobThatAsksNobodyPassesAnUnreachablePanelOver)
{
    fake::FakePanel &first = addPanel(1);
    addUnreachable(2);
    fake::FakePanel &third = addPanel(4);
    PanelOperationPlan op = sendCardHolders(RunScope::AllPanels);
    op.owner = QStringLiteral("daily job");
    op.checks.clear();
    // An unreachable slot is passed over, and a refused record goes on without a question. With
    // doneAll reset, nothing is said at the end.
    op.unreachable = PanelOperationPlan::Unreachable::NextPanel;
    op.recordFailure = [](int, int, RunScope) { return RunFailure::goOn(); };
    op.doneAll.reset();
    refuseIds(first, {7});

    EXPECT_EQ(run().run(op), RunOutcome::Completed);

    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(sentIds(first), (QList<int>{3, 7, 12, 15}));
    EXPECT_EQ(sentIds(third), (QList<int>{3, 7, 12, 15}));
    // The unreachable slot's pass hides the bar it never showed.
    const QStringList pass{"show 4", "1", "2", "3", "4", "hide"};
    // Slot 1's pass, a "hide" for unreachable slot 2, slot 4's pass, then the run's final "hide".
    EXPECT_EQ(progress.events, pass + QStringList{"hide"} + pass + QStringList{"hide"});
    EXPECT_EQ(table.currentPanel(), 1);
    expectClosedAndIdle();
}

// PerSlot progress counts all 64 slots, configured or not, while the command runs only for slots
// 1, 3 and 4. The record index is 0 each time.
TEST_F(PanelRun, APerPanelCommandCountsTheSlotsServedOrPassedOver)
{
    // The anti-passback reset of all card holders: no records to select, one
    // command per panel, the progress counting slots 1..64.
    fake::FakePanel &first = addPanel(1);
    fake::FakePanel &silent = addPanel(3);
    fake::FakePanel &last = addPanel(4);
    // Slot 3 never answers "PA", so its failure question comes up and is answered Yes.
    silent.silent("PA");
    PanelOperationPlan op;
    op.owner = QStringLiteral("reset anti-passback");
    op.checks = {RunCheck::question(Msg("Tüm kullanıcıların Antipassback sayaçlarını silmek istediğinizden emin misiniz?")),
                 RunCheck::supervisor()};
    op.scope = RunScope::AllPanels;
    op.progress = PanelOperationPlan::Progress::PerSlot;
    QList<int> served;
    op.command = [&](protocol::CommandChannel &ch, int slot, int record) {
        EXPECT_EQ(record, 0);
        served << slot;
        return stepResult(protocol::ResetAllAntiPassback(ch, table.address(slot, slot)));
    };
    op.recordFailure = [this](int, int slot, RunScope) {
        // The text names the slot's Panel ID and begins with a space, as the expected " 3 nolu
        // ..." shows.
        return RunFailure::ask(" " + QString::number(table.slot(slot).panelId)
                               + Msg(" nolu panelde tüm kullanıcıların Antipassback sayaç hafızası silinemedi! Devam etmek istiyor musunuz?"));
    };
    messages.answerNext({true, true});

    EXPECT_EQ(run().run(op), RunOutcome::Completed);

    EXPECT_EQ(served, (QList<int>{1, 3, 4}));
    for (fake::FakePanel *p : {&first, &silent, &last})
        EXPECT_EQ(p->framesWithCode("PA").size(), 1);
    QStringList want{"show 64"};
    for (int slot = 1; slot <= 64; ++slot)
        want << QString::number(slot);
    want << "hide";
    EXPECT_EQ(progress.events, want);
    EXPECT_EQ(messages.texts().mid(1),
              (QStringList{" 3 nolu panelde tüm kullanıcıların Antipassback sayaç hafızası silinemedi! Devam etmek "
                           "istiyor musunuz?",
                           "Tüm işlemler tamamlandı!"}));
    expectClosedAndIdle();
}

TEST_F(PanelRun, AFailedFirstCommandPassesThePanelOverOnYes)
{
    // Erase the card memory, then send: a panel that does not confirm the
    // erase gets no card holder, and the operator decides about the rest.
    for (bool goOn : {true, false}) {
        SCOPED_TRACE(goOn ? "Yes" : "No");
        fakes.clear();
        fake::FakePanel &first = addPanel(1);
        fake::FakePanel &second = addPanel(2);
        first.silent("EC");
        PanelOperationPlan op = sendCardHolders(RunScope::AllPanels);
        op.beforeRecords = [this](protocol::CommandChannel &ch, int slot) {
            // The erase waits up to 50 s: cut that wait for the silent panel
            // only, the other commands keep the fixture's deadlines.
            const protocol::ChannelTiming usual = ch.timing();
            // The short timing is set only around the erase and restored before returning, so a
            // failure leaves no short timing behind for the next panel.
            ch.setTiming(protocol::ChannelTiming::fast(0.01));
            const int erased = protocol::EraseAllUsers(ch, table.address(slot, slot));
            ch.setTiming(usual);
            return stepResult(erased);
        };
        // A failed erase skips that panel's records and follow-up and asks whether to go on with
        // the next slot.
        op.beforeRecordsFailure = [](int slot, RunScope) {
            return RunFailure::ask(Msg("Hata") + ", " + QString::number(slot)
                                   + Msg(" nolu panelin kart hafızası silinemedi! Sıradaki panelden devam etmek istiyor musunuz?"));
        };
        messages.clear();
        progress.events.clear();
        messages.answerNext({true, goOn});

        EXPECT_EQ(run().run(op), goOn ? RunOutcome::Completed : RunOutcome::Stopped);

        EXPECT_EQ(first.framesWithCode("EC").size(), 1);
        EXPECT_TRUE(sentIds(first).isEmpty());
        EXPECT_TRUE(sentCounts(first).isEmpty());
        EXPECT_EQ(messages.texts()[1],
                  "Hata, 1 nolu panelin kart hafızası silinemedi! Sıradaki panelden devam etmek istiyor musunuz?");
        EXPECT_EQ(sentIds(second), (goOn ? QList<int>{3, 7, 12, 15} : QList<int>{}));
        EXPECT_EQ(second.framesWithCode("EC").size(), goOn ? 1 : 0);
        const QStringList passedOver{"show 4", "hide"};
        const QStringList served{"show 4", "1", "2", "3", "4", "hide"};
        // Yes: slot 1 shows and hides an empty bar, slot 2 is served in full, then the final
        // "hide". No: the run ends after slot 1's "show 4".
        EXPECT_EQ(progress.events, goOn ? passedOver + served + QStringList{"hide"} : QStringList{"show 4"});
        expectClosedAndIdle();
    }
}

TEST_F(PanelRun, ASelectionMadeAfterTheConnectionReportsAnEmptyListWhileBusy)
{
    fake::FakePanel &p = addPanel(1);
    rows.clear();
    PanelOperationPlan op = sendCardHolders(RunScope::SelectedPanel);
    // The selection is made after the connection, so an empty list is reported with the channel
    // connected and busy, and no progress bar is shown.
    op.selectAfterConnect = true;
    messages.answerNext(true);
    bool connectedAtMessage = false;
    messages.onShown = [&](const ScriptedMessages::Shown &s) {
        if (s.kind == ScriptedMessages::Kind::Message)
            connectedAtMessage = channel.isConnected() && channel.isBusy();
    };

    EXPECT_EQ(run().run(op), RunOutcome::NothingToDo);

    messages.onShown = nullptr;
    EXPECT_EQ(p.connectionCount(), 1);
    EXPECT_TRUE(connectedAtMessage);
    EXPECT_EQ(messages.texts().last(), "Kullanıcı listesi boş!");
    EXPECT_TRUE(progress.events.isEmpty());
    expectClosedAndIdle();
}

// The unreachable answer is asked once, for slot 2. Going on in all panels announces and serves
// slot 3. Both ways of ending stop before slot 3, one with a message and one without. A
// selected-panel run on slot 2 has no other slot, so goOn still ends Unreachable.
TEST_F(PanelRun, AnOperationsOwnUnreachableAnswerDecidesWhetherTheRunGoesOn)
{
    // Each connection is announced before it is tried, and the answer to a
    // panel that cannot be connected is the operation's own.
    struct Case
    {
        const char *name;
        RunScope scope;
        RunFailure answer;
        RunOutcome outcome;
        QList<int> announced;
        QStringList shown;
        bool laterPanelServed;
    };
    const QList<Case> cases{
        {"all panels, go on", RunScope::AllPanels, RunFailure::goOn(), RunOutcome::Completed, {1, 2, 3}, {}, true},
        {"all panels, told and ended", RunScope::AllPanels, RunFailure::inform(Msg("Hata, İşlem tamamlanamadı!")),
         RunOutcome::Unreachable, {1, 2}, {"Hata, İşlem tamamlanamadı!"}, false},
        {"all panels, ended quietly", RunScope::AllPanels, RunFailure::endQuietly(), RunOutcome::Unreachable, {1, 2},
         {}, false},
        {"selected panel, go on has nothing left", RunScope::SelectedPanel, RunFailure::goOn(),
         RunOutcome::Unreachable, {2}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakes.clear();
        // A fresh table, so the current panel and the slots from the last case are gone.
        table = PanelTable{};
        fake::FakePanel &first = addPanel(1);
        addUnreachable(2);
        fake::FakePanel &third = addPanel(3);
        table.setCurrentPanel(2);
        messages.clear();

        QList<int> announced;
        QList<int> unreachable;
        PanelOperationPlan op = sendCardHolders(c.scope);
        // With no checks and no closing messages, the only text left to show is the operation's
        // own unreachable answer.
        op.checks.clear();
        op.doneAll.reset();
        op.doneSelected.reset();
        op.beforeConnect = [&](int slot) { announced << slot; };
        op.unreachable = PanelOperationPlan::Unreachable::OwnAnswer;
        op.unreachableFailure = [&](int slot, RunScope) {
            unreachable << slot;
            return c.answer;
        };

        EXPECT_EQ(run().run(op), c.outcome);
        EXPECT_EQ(announced, c.announced);
        EXPECT_EQ(unreachable, QList<int>{2});
        EXPECT_EQ(messages.texts(), c.shown);
        EXPECT_EQ(sentIds(third).isEmpty(), !c.laterPanelServed);
        EXPECT_EQ(sentIds(first).isEmpty(), c.scope == RunScope::SelectedPanel);
        expectClosedAndIdle();
    }
}

TEST_F(PanelRun, ASelectedPanelRunCanGoToAGivenSlotAndLeaveTheSelectionAlone)
{
    fake::FakePanel &first = addPanel(1);
    fake::FakePanel &third = addPanel(3);
    table.setCurrentPanel(1);
    PanelOperationPlan op = sendCardHolders(RunScope::SelectedPanel);
    op.checks.clear();
    // The run goes to slot 3 while slot 1 stays the current panel; slot 1 is never connected.
    op.slot = 3;

    EXPECT_EQ(run().run(op), RunOutcome::Completed);

    EXPECT_EQ(first.connectionCount(), 0);
    EXPECT_EQ(sentIds(third), (QList<int>{3, 7, 12, 15}));
    EXPECT_EQ(table.currentPanel(), 1);
    expectClosedAndIdle();
}
