// Sending time groups to fake panels on loopback from a real database:
// the rows go in ascending number, the empty table, all panels with an
// unreachable slot, an erase refused and passed over, a refused row and a
// row whose record cannot be built, no configured slot, and the erase
// button's question and two endings.

#include "fakepanel.h"
#include "loopbackpanels.h"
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
#include "timegroups/timegroupsend.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace vt;
using test::RecordingBusy;
using test::RecordingProgress;
using namespace vt::timegroups;
using namespace vt::panels;

// Lets gtest print a QString in a failure message as quoted text rather than as raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each NG frame the panel received, in arrival order, gives one group number read from the first
// four characters of its body; a body starting "000303" gives 3.
QList<int> sentGroups(const fake::FakePanel &p)
{
    QList<int> groups;
    for (const fake::ReceivedFrame &f : p.framesWithCode("NG"))
        groups << f.body.left(4).toInt();
    return groups;
}

// Builds 1 to n, or an empty list for n below 1; the tests that keep the created rows expect
// groups 1 to 16 from it.
QList<int> upTo(int n)
{
    QList<int> l;
    for (int i = 1; i <= n; ++i)
        l << i;
    return l;
}

// Each test starts on a newly created database in its own temporary folder, with fake panels on
// loopback and every service the send needs held as members.
class SendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The database is moved out of the result only after ok() was asserted, so a failed
        // creation stops the test before the value is used.
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        // Short channel timing keeps the cases where a fake panel stays silent from waiting long.
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
        lists.writeRows(table, StationAccess::serverStation());
        // Administrator rights are the default here; the erase test logs in without them and
        // expects the run to be declined.
        session.loggedInAs(QStringLiteral("admin"), true);
    }

    // An ASSERT inside a void helper returns only from the helper, so a failing statement is
    // reported but the test goes on.
    void exec(const char *sql)
    {
        const db::Status s = db.exec(QString::fromUtf8(sql));
        ASSERT_TRUE(s.ok()) << sql << ": " << s.error().toStdString();
    }

    // The fake panel lives in fakes under its slot and is destroyed when that map is cleared.
    fake::FakePanel &addPanel(int slot)
    {
        return test::addLoopbackPanel(table, fakes, slot);
    }

    // Configures the slot on a loopback port that nothing listens on; 0 from unusedLoopbackPort
    // means no port was found.
    void addUnreachable(int slot)
    {
        const quint16 port = test::unusedLoopbackPort();
        ASSERT_NE(port, 0);
        test::configureLoopbackSlot(table, slot, port, 0x4C);
    }

    // A fresh TimeGroupSend per call, but over the fixture's shared channel, messages and
    // progress, so several runs in one test see each other's recorded state unless cleared.
    TimeGroupSend send() { return TimeGroupSend(TimeGroupPanelServices{db, channel, selection, messages, gate, &progress}); }

    // Every run must leave the channel closed and not busy, whatever its outcome.
    void expectClosedAndIdle()
    {
        EXPECT_FALSE(channel.isConnected());
        EXPECT_FALSE(channel.isBusy());
    }

    QTemporaryDir dir;
    db::Database db;
    PanelTable table;
    PanelListModel lists;
    ScriptedMessages messages;
    StationAccess station = StationAccess::serverStation();
    OpenPanelSettingsEditor openEditor;
    // Members are built in declaration order, so everything selection and gate take by reference
    // must stay declared above them.
    PanelSelection selection{table, lists, station, messages, openEditor};
    protocol::CommandChannel channel;
    OperatorSession session;
    SupervisorGate gate{session, messages, [] {}};
    RecordingProgress progress;
    std::map<int, std::unique_ptr<fake::FakePanel>> fakes;
};

// Rows are inserted as 3, 1, 2 and must go out as 1, 2, 3.
TEST_F(SendTest, TheRowsGoInAscendingNumberToTheSelectedPanel)
{
    exec("DELETE FROM TimeGroups");
    exec("INSERT INTO TimeGroups ([Zaman Grup No], [Zaman Grup Adi], [Gecis Sinirlama Tipi], [Baslangic Saati], "
         "[Bitis Saati]) VALUES (3, 'Üç', 3, '08:00:00', '17:30:00'), (1, 'Bir', 0, NULL, NULL), "
         "(2, 'İki', 0, NULL, NULL)");
    // The panel on slot 1 is configured but not selected and must receive nothing.
    fake::FakePanel &other = addPanel(1);
    fake::FakePanel &p = addPanel(2);
    table.setCurrentPanel(2);
    // The first answer is the Yes to the send question.
    messages.answerNext(true);

    EXPECT_EQ(send().cmdSendTimeGroups_Click(), RunOutcome::Completed);

    EXPECT_EQ(sentGroups(p), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(p.framesWithCode("EG").isEmpty()) << "the selected panel is not erased first";
    EXPECT_TRUE(other.frames().isEmpty());
    // Each frame carries the header address built for slot 2.
    for (const fake::ReceivedFrame &f : p.frames())
        EXPECT_EQ(f.address, protocol::headerAddress(0x4C, 2, 2));
    // Group 3's record: "0003" for its number, "03" for its type, then 08:00:00 and 17:30:00
    // written without colons, then 48 zeros and a closing "0".
    EXPECT_EQ(p.framesWithCode("NG").last().body,
              QByteArray("000303") + "080000173000" + QByteArray(48, '0') + "0");
    // The progress bar is shown with the row count, stepped once per row and hidden at the end.
    EXPECT_EQ(progress.events, (QStringList{"show 3", "1", "2", "3", "hide"}));
    EXPECT_EQ(messages.texts(), (QStringList{"Zaman grup ayarlarını seçilen panele göndermek istiyor musunuz?",
                                             "Tüm işlemler tamamlandı!"}));
    expectClosedAndIdle();
}

// The single-panel send connects to the selected panel before it finds the table empty; the
// all-panels send finds it empty before contacting any panel.
TEST_F(SendTest, AnEmptyTableIsToldAfterTheSelectedPanelWasConnected)
{
    exec("DELETE FROM TimeGroups");
    fake::FakePanel &p = addPanel(1);
    table.setCurrentPanel(1);

    messages.answerNext(true);
    EXPECT_EQ(send().cmdSendTimeGroups_Click(), RunOutcome::NothingToDo);
    EXPECT_EQ(messages.texts().last(), "Zaman grup listesi boş!");
    EXPECT_EQ(p.connectionCount(), 1) << "the selected panel is connected first";
    expectClosedAndIdle();

    messages.clear();
    messages.answerNext(true);
    EXPECT_EQ(send().cmdSendTimeGroupsAllPanels_Click(), RunOutcome::NothingToDo);
    EXPECT_EQ(messages.texts().last(), "Zaman grup listesi boş!");
    // The count is still 1 from the first run, so the second run made no connection.
    EXPECT_EQ(p.connectionCount(), 1) << "no panel is contacted";
    expectClosedAndIdle();
}

// Slot 1 is erased and loaded, the run stops at the unreachable slot 2 with the port message, and
// slot 5 is never reached.
TEST_F(SendTest, AllPanelsEndAtAnUnreachableSlot)
{
    fake::FakePanel &one = addPanel(1);
    addUnreachable(2);
    fake::FakePanel &five = addPanel(5);
    messages.answerNext(true);

    EXPECT_EQ(send().cmdSendTimeGroupsAllPanels_Click(), RunOutcome::Unreachable);

    EXPECT_EQ(one.framesWithCode("EG").size(), 1);
    EXPECT_EQ(one.frames().first().code, QByteArray("EG")) << "erased before it is loaded";
    EXPECT_EQ(sentGroups(one), upTo(16));
    EXPECT_EQ(five.connectionCount(), 0);
    EXPECT_EQ(messages.texts().last(), "TCPIP Portu Açılamadı");
    EXPECT_EQ(table.currentPanel(), 2) << "the slot it stopped at stays selected";
    expectClosedAndIdle();
}

// Slot 1 answers nothing to EG, so its erase fails; the second Yes continues with slot 2, and slot
// 1 gets no rows.
TEST_F(SendTest, ARefusedEraseAndYesPassTheSlotOver)
{
    fake::FakePanel &one = addPanel(1);
    fake::FakePanel &two = addPanel(2);
    one.silent("EG");
    messages.answerNext({true, true});

    EXPECT_EQ(send().cmdSendTimeGroupsAllPanels_Click(), RunOutcome::Completed);

    EXPECT_TRUE(sentGroups(one).isEmpty());
    EXPECT_EQ(two.framesWithCode("EG").size(), 1);
    EXPECT_EQ(sentGroups(two), upTo(16));
    ASSERT_EQ(messages.texts().size(), 3);
    EXPECT_EQ(messages.texts().at(1), "Hata, 1 nolu panelin zaman grup hafızası silinemedi! Sıradaki panelden devam "
                                      "etmek istiyor musunuz?");
    EXPECT_EQ(messages.texts().at(2), "Tüm işlemler tamamlandı!");
    // After a completed run the selection goes back to the first configured slot.
    EXPECT_EQ(table.currentPanel(), 1) << "the first configured slot again";
    expectClosedAndIdle();

    // No ends the run at the slot.
    fakes.clear();
    // The earlier fakes were destroyed by fakes.clear(), so new ones take the same slots.
    fake::FakePanel &again = addPanel(1);
    fake::FakePanel &next = addPanel(2);
    again.silent("EG");
    messages.clear();
    // Yes to the send question, No to continuing after the refused erase, so slot 2 is never
    // contacted.
    messages.answerNext({true, false});
    EXPECT_EQ(send().cmdSendTimeGroupsAllPanels_Click(), RunOutcome::Stopped);
    EXPECT_EQ(next.connectionCount(), 0);
    expectClosedAndIdle();
}

TEST_F(SendTest, ARefusedRowAsksAndYesGoesOn)
{
    // Group 9 cannot be built: its extra hour does not fit one digit.
    exec("UPDATE TimeGroups SET [Ek Saat] = 12 WHERE [Zaman Grup No] = 9");
    fake::FakePanel &p = addPanel(1);
    // The panel answers "X" to group 7 and "O" to every other group.
    p.setScript("NG", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, f.body.left(4) == "0007" ? "X" : "O")};
    });
    // Three answers: the send question, then Yes after group 7 and Yes after group 9.
    messages.answerNext({true, true, true});

    EXPECT_EQ(send().cmdSendTimeGroupsAllPanels_Click(), RunOutcome::Completed);

    // Group 7 is sent once and refused, and is not sent again; group 9 is never sent at all.
    QList<int> sent = upTo(16);
    sent.removeAll(9);
    EXPECT_EQ(sentGroups(p), sent) << "each row once, 9 nowhere";
    ASSERT_EQ(messages.texts().size(), 4);
    EXPECT_EQ(messages.texts().at(1), "7 nolu zaman grubu ayarları gönderilemedi, Devam etmek istiyor musunuz?");
    EXPECT_EQ(messages.texts().at(2), "9 nolu zaman grubu ayarları gönderilemedi, Devam etmek istiyor musunuz?");
    EXPECT_EQ(messages.texts().at(3), "Tüm işlemler tamamlandı!");
    expectClosedAndIdle();

    // No to the question ends the run there.
    p.clearFrames();
    messages.clear();
    messages.answerNext({true, false});
    EXPECT_EQ(send().cmdSendTimeGroups_Click(), RunOutcome::Stopped);
    // Groups 1 to 7 went out before the No after group 7 ended the run.
    EXPECT_EQ(sentGroups(p), upTo(7));
    expectClosedAndIdle();
}

// Slot 3 has no panel and no slot is configured: the all-panels run contacts nothing, still ends
// with the done message and leaves slot 1 selected.
TEST_F(SendTest, NoConfiguredSlotSendsNothing)
{
    table.setCurrentPanel(3);
    messages.answerNext(true);
    EXPECT_EQ(send().cmdSendTimeGroupsAllPanels_Click(), RunOutcome::Completed);
    EXPECT_EQ(messages.texts().last(), "Tüm işlemler tamamlandı!");
    EXPECT_EQ(table.currentPanel(), 1);
}

// The erase question is a Question-kind message of two lines joined by "\r\n", followed by the
// outcome: success after one EG frame, an error when the panel stays silent.
TEST_F(SendTest, TheEraseButtonAsksTwoLinesAndTellsTheOutcome)
{
    fake::FakePanel &p = addPanel(1);
    table.setCurrentPanel(1);
    messages.answerNext(true);
    EXPECT_EQ(send().cmdEraseAllTimeGroups_Click(), RunOutcome::Completed);
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts().at(0), "Tüm zaman grup hafızasını silmek istediğinizden emin misiniz?\r\n"
                                      "(Not: Bu işlem 5-6 saniye sürecektir!)");
    EXPECT_EQ(messages.shown().at(0).kind, ScriptedMessages::Kind::Question);
    EXPECT_EQ(messages.texts().at(1), "İşlem başarı ile tamamlandı!");
    EXPECT_EQ(p.framesWithCode("EG").size(), 1);
    expectClosedAndIdle();

    p.silent("EG");
    messages.clear();
    messages.answerNext(true);
    EXPECT_EQ(send().cmdEraseAllTimeGroups_Click(), RunOutcome::Stopped);
    EXPECT_EQ(messages.texts().last(), "Hata, İşlem tamamlanamadı!");
    expectClosedAndIdle();

    // Without administrator rights nothing is sent.
    session.loggedInAs(QStringLiteral("izleyici"), false);
    p.clearFrames();
    messages.clear();
    messages.answerNext(true);
    EXPECT_EQ(send().cmdEraseAllTimeGroups_Click(), RunOutcome::Declined);
    EXPECT_EQ(messages.texts().last(), "Yetki hatası, Yönetici şifresi gerekli!");
    EXPECT_TRUE(p.frames().isEmpty());
}

} // namespace
