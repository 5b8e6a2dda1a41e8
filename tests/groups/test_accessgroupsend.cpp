// Sending access groups to fake panels on loopback from a real database:
// every group with a door-rights row of the slot goes, one without is
// passed over while the progress goes on, the values of the record per
// scope, the question after a refused group, the empty lists, and the
// erase with its long deadline.

#include "fakepanel.h"
#include "loopbackpanels.h"
#include "groups/accessgroupsend.h"
#include "database/schema.h"
#include "panels/panellistmodel.h"
#include "panels/paneloperationrun.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "protocol/panelcommand.h"
#include "runrecorders.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace vt;
using test::RecordingBusy;
using test::RecordingProgress;
using namespace vt::groups;
using namespace vt::panels;

// googletest prints a failing QString value through a PrintTo overload it can find for the type;
// this one shows the text in quotes instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A "%TN" body: the group number, the eight time groups, then the fields.
struct SentGroup
{
    int grupNo;
    // The fields stay raw byte slices, so the tests compare the zero-padded text exactly as sent,
    // such as "004" or "0025".
    QByteArray passCount, passZone, insideLimit, insideZone, approval, doors, flags;
};

SentGroup parse(const QByteArray &body)
{
    // The offsets are 0–3 for the group number and 4–27 for eight three-digit time groups (8 × 3 =
    // 24). After that come pass count (3), pass zone (2), inside limit (4), inside zone (2) and
    // approval (1). Doors take bytes 40–43, bytes 44–47 are skipped, and flags take bytes 48–51,
    // which makes a 52-byte body.
    return {body.left(4).toInt(), body.mid(28, 3), body.mid(31, 2), body.mid(33, 4), body.mid(37, 2),
            body.mid(39, 1),      body.mid(40, 4), body.mid(48, 4)};
}

QList<int> sentGroups(const fake::FakePanel &p)
{
    // Group numbers are kept in the order the fake panel received its "TN" frames, with repeats
    // kept; a non-numeric number field gives 0 through toInt.
    QList<int> groups;
    for (const fake::ReceivedFrame &f : p.framesWithCode("TN"))
        groups << parse(f.body).grupNo;
    return groups;
}

class SendTest : public ::testing::Test
{
protected:
    // Each test gets a fresh main database in its own temporary folder and a channel with
    // scaled-down timing. It also gets four groups: group 5 has text in two number columns and -5
    // as its inside limit, to exercise those paths.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        // fast(0.05) scales the channel's deadlines, for example 12 s becomes 600 ms, as the erase
        // test asserts.
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
        channel.setBusyIndicator(&busy);
        busy.channel = &channel;
        lists.writeRows(table, StationAccess::serverStation());
        session.loggedInAs(QStringLiteral("admin"), true);
        // Group 3 came from a workbook: no door-rights rows yet.
        exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Grup Gecis Sayisi], [Grup Gecis Sayisi Global Bolge No], "
             "[Grup Icerdeki Kisi Sayisi], [Grup Icerdeki Kisi Sayisi Global Bolge No], [Gunluk Onay Gerekli], "
             "[Antipassback Gecersiz]) VALUES "
             "(1, 'Genel', 4, 2, 25, 3, -1, 0), (2, 'Misafir', 256, 100, 10000, 0, 0, -1), "
             "(3, 'Aktarılan', 0, 1, 0, 1, 0, 0), (5, 'Eksi', 'x', 'y', -5, 2, 0, 0)");
    }

    void exec(const char *sql)
    {
        const db::Status s = db.exec(QString::fromUtf8(sql));
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on
        // after a failed statement.
        ASSERT_TRUE(s.ok()) << sql << ": " << s.error().toStdString();
    }

    // Door-rights rows of groups 1, 2 and 5 for a slot; group 1 may pass
    // door 2 there under time group 7.
    void addRights(int slot)
    {
        // The one ":s" parameter fills the panel number of all three rows.
        const db::Status s = db.exec(
            QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Panel No], [Seri No], Kapi2, [Kapi2 Zaman Grup No]) "
                           "VALUES (1, :s, 1, -1, 7), (2, :s, 1, 0, 1), (5, :s, 1, 0, 1)"),
            {{QStringLiteral(":s"), slot}});
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }

    // A fake panel in slot `slot`: serial 4C/slot, panel number = slot.
    fake::FakePanel &addPanel(int slot)
    {
        // The panel lives in the fakes map behind a unique_ptr, so the reference stays valid as
        // more panels are added, until fakes is cleared.
        return test::addLoopbackPanel(table, fakes, slot);
    }

    void addUnreachable(int slot)
    {
        const quint16 port = test::unusedLoopbackPort();
        // A port of 0 means no free loopback port was found, so the slot could not be set up.
        ASSERT_NE(port, 0);
        configure(slot, port);
    }

    void configure(int slot, int port)
    {
        // The slot gets the same serial prefix as a fake panel but points at a port nothing
        // listens on.
        test::configureLoopbackSlot(table, slot, port, 0x4C);
    }

    // Progress and cancel go by address, so the recorders keep gathering events across runs until
    // clearRecords.
    GroupPanelServices services() { return {db, channel, selection, messages, gate, &progress, &cancel}; }
    // Each call builds a new AccessGroupSend; only the database, channel and recorders carry over
    // between runs.
    RunOutcome sendSelected() { return AccessGroupSend(services()).cmdSendZoneSelectedPanel_Click(); }
    RunOutcome sendAll() { return AccessGroupSend(services()).cmdSendTimeZoneAllPanels_Click(); }
    RunOutcome erase() { return AccessGroupSend(services()).cmdEraseAllGroups_Click(); }

    void expectClosedAndIdle()
    {
        EXPECT_FALSE(channel.isConnected());
        EXPECT_FALSE(channel.isBusy());
        // With no busy changes at all (a run that never went busy) there is nothing to check;
        // otherwise the last change must be the busy state ending.
        if (!busy.changes.isEmpty()) {
            EXPECT_FALSE(busy.changes.last());
        }
    }

    void clearRecords()
    {
        messages.clear();
        progress.events.clear();
        busy.changes.clear();
        busy.openWhenEnded = false;
    }

    QTemporaryDir dir;
    db::Database db;
    PanelTable table;
    PanelListModel lists;
    ScriptedMessages messages;
    StationAccess station = StationAccess::serverStation();
    OpenPanelSettingsEditor openEditor;
    // Members are built in declaration order, so table, lists, station, messages and openEditor
    // must stay declared above selection, and session and messages above gate.
    PanelSelection selection{table, lists, station, messages, openEditor};
    protocol::CommandChannel channel;
    RecordingBusy busy;
    OperatorSession session;
    SupervisorGate gate{session, messages, [] {}};
    RecordingProgress progress;
    // This is passed by address; these tests never change it.
    int cancel = 0;
    // Declared last, the fake panels are destroyed first, before the channel and the table that
    // point at their ports.
    std::map<int, std::unique_ptr<fake::FakePanel>> fakes;
};

TEST(SendValues, TheHandlersRulesPerScope)
{
    struct Case
    {
        const char *what;
        QVariant inside, insideZone, pass, passZone, flag;
        RunScope scope;
        protocol::AccessGroupValues want;
    };
    using V = protocol::AccessGroupValues;
    // All five flags take the same value, because the column lookup below returns c.flag for every
    // column it does not name.
    const auto v = [](int in, int inZ, int pass, int passZ, int flag) {
        V x;
        x.maxInCount = in;
        x.maxInZone = inZ;
        x.passCount = pass;
        x.passCountZone = passZ;
        x.dailyApproval = x.sameTagBlockOff = x.localCapacityOff = x.clearInsideAtNight = x.antiPassbackOff = flag;
        return x;
    };
    // Traces: "above the limits" has 10000 and 256 becoming 0 and pass zone 101 becoming 1, while
    // inside zone 3 is kept for the selected panel. "zone 3 to all panels" turns 3 into 1 and both
    // -5 and -1 into 0. "numeric texts" reads " 12 " as 12 and flag 5 as 1.
    const Case cases[] = {
        {"in range", 9999, 2, 255, 1, -1, RunScope::AllPanels, v(9999, 2, 255, 1, 1)},
        {"above the limits", 10000, 3, 256, 101, 0, RunScope::SelectedPanel, v(0, 3, 0, 1, 0)},
        {"zone 3 to all panels", -5, 3, -1, 3, 1, RunScope::AllPanels, v(0, 1, 0, 1, 1)},
        {"zone 100 to the selected panel", 0, 100, 0, 0, QVariant(), RunScope::SelectedPanel, v(0, 100, 0, 1, 0)},
        {"no numbers", "x", "y", "", QVariant(), "z", RunScope::SelectedPanel, v(0, 1, 0, 1, 0)},
        {"numeric texts", " 12 ", "2", "7", "2", 5, RunScope::AllPanels, v(12, 2, 7, 2, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto value = [&](const QString &column) -> QVariant {
            if (column == "Grup Icerdeki Kisi Sayisi")
                return c.inside;
            if (column == "Grup Icerdeki Kisi Sayisi Global Bolge No")
                return c.insideZone;
            if (column == "Grup Gecis Sayisi")
                return c.pass;
            if (column == "Grup Gecis Sayisi Global Bolge No")
                return c.passZone;
            return c.flag;
        };
        const V got = accessGroupValues(value, c.scope);
        // Of the flags, only dailyApproval and antiPassbackOff are compared.
        EXPECT_EQ(got.maxInCount, c.want.maxInCount);
        EXPECT_EQ(got.maxInZone, c.want.maxInZone);
        EXPECT_EQ(got.passCount, c.want.passCount);
        EXPECT_EQ(got.passCountZone, c.want.passCountZone);
        EXPECT_EQ(got.dailyApproval, c.want.dailyApproval);
        EXPECT_EQ(got.antiPassbackOff, c.want.antiPassbackOff);
    }
}

TEST_F(SendTest, EveryGroupWithRowsGoesToTheSelectedPanel)
{
    // Panel 1 also has door-rights rows, so its silence shows that only the current panel is sent
    // to.
    fake::FakePanel &other = addPanel(1);
    fake::FakePanel &p = addPanel(2);
    addRights(2);
    addRights(1);
    table.setCurrentPanel(2);
    bool busyAtMessage = false;
    // This records whether the channel is busy when the closing message, not the question, is
    // shown.
    messages.onShown = [&](const ScriptedMessages::Shown &s) {
        if (s.kind == ScriptedMessages::Kind::Message)
            busyAtMessage = channel.isBusy();
    };
    // This answers the confirmation question with yes.
    messages.answerNext(true);

    EXPECT_EQ(sendSelected(), RunOutcome::Completed);

    // The callback is dropped so that no later message calls a lambda holding references to this
    // test's locals.
    messages.onShown = nullptr;
    EXPECT_EQ(sentGroups(p), (QList<int>{1, 2, 5})) << "group 3 has no rows: passed over";
    EXPECT_TRUE(other.frames().isEmpty());
    for (const fake::ReceivedFrame &f : p.frames())
        EXPECT_EQ(f.address, protocol::headerAddress(0x4C, 2, 2));
    // There are four groups in GroupsMaster, so the progress shows 4 and takes four steps,
    // including one for group 3, though only three frames go out.
    EXPECT_EQ(progress.events, (QStringList{"show 4", "1", "2", "3", "4", "hide"}));
    EXPECT_EQ(messages.texts(), (QStringList{"Grup ayarlarını seçilen panele göndermek istiyor musunuz?",
                                             "Tüm işlemler tamamlandı!"}));
    EXPECT_TRUE(busyAtMessage) << "the selected panel hears it while busy";

    const QList<fake::ReceivedFrame> frames = p.framesWithCode("TN");
    ASSERT_EQ(frames.size(), 3);
    const SentGroup one = parse(frames[0].body);
    EXPECT_EQ(frames[0].body.size(), 52);
    // These are the first two time-group fields; the second, 007, is group 1's door-2 time group
    // from addRights.
    EXPECT_EQ(frames[0].body.mid(4, 6), QByteArray("001007")) << "door 2's time group";
    EXPECT_EQ(one.passCount, "004");
    EXPECT_EQ(one.passZone, "02");
    EXPECT_EQ(one.insideLimit, "0025");
    EXPECT_EQ(one.insideZone, "03") << "zone 3 goes as it is to the selected panel";
    EXPECT_EQ(one.approval, "1");
    // Only door 2 is allowed for group 1, so only the second door digit is 1.
    EXPECT_EQ(one.doors, "0100");
    const SentGroup two = parse(frames[1].body);
    EXPECT_EQ(two.passCount, "000") << "256";
    EXPECT_EQ(two.passZone, "01") << "zone 100";
    EXPECT_EQ(two.insideLimit, "0000") << "10000";
    EXPECT_EQ(two.insideZone, "01") << "zone 0";
    EXPECT_EQ(two.flags, "0001");
    const SentGroup five = parse(frames[2].body);
    EXPECT_EQ(five.insideLimit, "0000") << "-5";
    EXPECT_EQ(five.passCount, "000") << "not a number";
    EXPECT_EQ(five.passZone, "01");
    expectClosedAndIdle();
}

TEST_F(SendTest, EveryGroupGoesToEveryConfiguredPanel)
{
    fake::FakePanel &a = addPanel(2);
    fake::FakePanel &b = addPanel(40);
    addRights(2);
    addRights(40);
    // This starts true so that a message never shown also fails the check below.
    bool busyAtMessage = true;
    messages.onShown = [&](const ScriptedMessages::Shown &s) {
        if (s.kind == ScriptedMessages::Kind::Message)
            busyAtMessage = channel.isBusy() || channel.isConnected();
    };
    messages.answerNext(true);

    EXPECT_EQ(sendAll(), RunOutcome::Completed);

    messages.onShown = nullptr;
    for (fake::FakePanel *p : {&a, &b}) {
        EXPECT_EQ(sentGroups(*p), (QList<int>{1, 2, 5}));
        EXPECT_EQ(parse(p->framesWithCode("TN").first().body).insideZone, "01") << "zone 3 goes as 1 to all panels";
    }
    EXPECT_EQ(b.framesWithCode("TN").first().address, protocol::headerAddress(0x4C, 40, 40));
    EXPECT_EQ(messages.texts().last(), "Tüm işlemler tamamlandı!");
    EXPECT_FALSE(busyAtMessage) << "all panels hear it after the busy state and the socket";
    // Each panel gets its own show, four steps and hide, and the run ends with one more hide.
    EXPECT_EQ(progress.events, (QStringList{"show 4", "1", "2", "3", "4", "hide", "show 4", "1", "2", "3", "4",
                                            "hide", "hide"}));
    expectClosedAndIdle();
}

TEST_F(SendTest, NoAfterARefusedGroupEndsTheWholeRun)
{
    addRights(1);
    addRights(2);
    for (bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        // Clearing frees the previous round's panels before their slots are reused; older
        // references would dangle.
        fakes.clear();
        fake::FakePanel &a = addPanel(1);
        fake::FakePanel &b = addPanel(2);
        // Panel a answers "X" to group 2 alone and "O" to every other group.
        a.setScript("TN", [](const fake::ReceivedFrame &f) {
            return fake::Answer{fake::FakePanel::reply(f, f.body.left(4) == "0002" ? "X" : "O")};
        });
        clearRecords();
        // The first yes confirms the run; goOn answers the question asked after the refused group.
        messages.answerNext({true, goOn});

        EXPECT_EQ(sendAll(), goOn ? RunOutcome::Completed : RunOutcome::Stopped);

        ASSERT_GE(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts().at(1), "2 nolu grup ayarları gönderilemedi, Devam etmek istiyor musunuz?");
        // With no, panel a stops after its refused group 2 and panel b is never sent anything.
        EXPECT_EQ(sentGroups(a), (goOn ? QList<int>{1, 2, 5} : QList<int>{1, 2}));
        EXPECT_EQ(sentGroups(b), (goOn ? QList<int>{1, 2, 5} : QList<int>{}));
        // Yes adds the closing message to the confirmation and the question; no ends at the
        // question.
        EXPECT_EQ(messages.texts().size(), goOn ? 3 : 2);
        expectClosedAndIdle();
    }
}

TEST_F(SendTest, AnEmptyGroupListIsToldBeforeOrAfterTheConnection)
{
    exec("DELETE FROM GroupsMaster");
    fake::FakePanel &p = addPanel(1);
    table.setCurrentPanel(1);

    messages.answerNext(true);
    // The selected-panel run connects and goes busy before it finds the list empty.
    EXPECT_EQ(sendSelected(), RunOutcome::NothingToDo);
    EXPECT_EQ(messages.texts().last(), "Geçiş grup listesi boş!");
    EXPECT_EQ(p.connectionCount(), 1) << "the selected panel is connected first";
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    expectClosedAndIdle();

    clearRecords();
    messages.answerNext(true);
    EXPECT_EQ(sendAll(), RunOutcome::NothingToDo);
    EXPECT_EQ(messages.texts().last(), "Grup listesi boş");
    // The count is still 1 from the first run, so the all-panels run found the empty list before
    // contacting any panel.
    EXPECT_EQ(p.connectionCount(), 1) << "no panel is contacted";
    EXPECT_TRUE(busy.changes.isEmpty());
}

TEST_F(SendTest, AnUnreachablePanelEndsTheRun)
{
    fake::FakePanel &a = addPanel(1);
    addUnreachable(2);
    fake::FakePanel &c = addPanel(3);
    // Every slot has rows, so a panel's missing frames can only come from the run ending.
    for (int s : {1, 2, 3})
        addRights(s);
    messages.answerNext(true);

    EXPECT_EQ(sendAll(), RunOutcome::Unreachable);

    EXPECT_EQ(sentGroups(a), (QList<int>{1, 2, 5}));
    // Slot 3 comes after the unreachable slot 2, so nothing reaches it once the run has ended.
    EXPECT_TRUE(c.frames().isEmpty());
    EXPECT_EQ(messages.texts().last(), "TCPIP Portu Açılamadı");
    expectClosedAndIdle();
}

TEST_F(SendTest, TheEraseWaitsItsTwelveSeconds)
{
    // 12 s, scaled down with the channel's timing.
    channel.setTiming(protocol::ChannelTiming::fast(0.05));
    // 12 s × 1000 × 0.05 gives 600 ms.
    const int deadlineMs = channel.scaledMs(12);
    ASSERT_EQ(deadlineMs, 600);
    struct Case
    {
        int answerAtMs;
        QString text;
    };
    // The answers come at 480 ms, within the 600 ms deadline, and at 840 ms, past it.
    const Case cases[] = {
        {deadlineMs * 8 / 10, "İşlem başarı ile tamamlandı!"},
        {deadlineMs * 14 / 10, "Hata, İşlem tamamlanamadı!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answerAtMs);
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        table.setCurrentPanel(1);
        // The fake panel answers the "TE" frame only after the given delay.
        p.late("TE", c.answerAtMs);
        clearRecords();
        bool busyAtMessage = true;
        bool openAtMessage = false;
        messages.onShown = [&](const ScriptedMessages::Shown &s) {
            if (s.kind == ScriptedMessages::Kind::Message) {
                busyAtMessage = channel.isBusy();
                openAtMessage = channel.isConnected();
            }
        };
        messages.answerNext(true);

        erase();

        messages.onShown = nullptr;
        EXPECT_EQ(messages.texts().first(), "Tüm geçiş grup hafızasını silmek istediğinizden emin misiniz?\r\n"
                                            "(Not: Bu işlem 5-6 saniye sürecektir!)");
        EXPECT_EQ(messages.texts().last(), c.text);
        // Exactly one "TE" frame is sent, even when the answer comes too late.
        EXPECT_EQ(p.framesWithCode("TE").size(), 1);
        EXPECT_FALSE(busyAtMessage) << "the busy state ends before the message";
        EXPECT_TRUE(openAtMessage) << "the socket closes after it";
        expectClosedAndIdle();
    }
}

} // namespace
