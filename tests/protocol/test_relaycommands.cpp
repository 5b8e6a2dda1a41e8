#include "channelfixture.h"
#include "protocol/relaycommands.h"
#include "schemafixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::protocol;

namespace {

RelayScheduleRecord exampleSlot()
{
    RelayScheduleRecord r;
    r.day = 1;
    r.slot = 5;
    r.active = true;
    r.time1 = QTime(7, 45, 30);
    r.time2 = QTime(8, 0);
    r.relays = RelayMask({true, false, true, false}, {false, true, false, false});
    return r;
}

const QByteArray kExample = "1051074508001010000001000000";

} // namespace

TEST(RelaySchedule, RecordOfTheExampleSlot)
{
    EXPECT_EQ(exampleSlot().body(), kExample);
    EXPECT_EQ(exampleSlot().body().size(), RelayScheduleRecord::kWidth);
}

TEST(RelaySchedule, RowOfProgRelay2IsReadByColumnName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Database db = test::copySchemaDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
    ASSERT_TRUE(db.isOpen());
    ASSERT_TRUE(db.exec(QStringLiteral(
        "UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = '07:45:30', [Saat 2] = '08:00:00', [Cihaz 1] = -1,"
        " [Cihaz 3] = -1, [Role 2] = -1 WHERE [Panel No] = 1 AND [Haftanin Gunu] = 1 AND [Zaman Dilimi] = 5")));
    auto q = db.select(QStringLiteral(
        "SELECT * FROM ProgRelay2 WHERE [Panel No] = 1 AND [Haftanin Gunu] = 1 AND [Zaman Dilimi] = 5"));
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    ASSERT_TRUE(q->next());
    // Day and slot come from the sender's counters, not from the row.
    EXPECT_EQ(RelayScheduleRecord::fromRow(q->record(), 1, 5), exampleSlot());
    EXPECT_EQ(RelayScheduleRecord::fromRow(q->record(), 2, 6).body(), "2061074508001010000001000000");
    q->finish();
}

TEST(RelaySchedule, ReplyIsReadOnlyWhenWhole)
{
    const QByteArray whole = "$ZR1A2B001O" + kExample + "**";
    ASSERT_EQ(whole.size(), 41);
    // Seconds never travel: the slot comes back at whole minutes.
    RelayScheduleRecord want = exampleSlot();
    want.time1 = QTime(7, 45);
    EXPECT_EQ(ParseRelayScheduleReply(whole), std::optional(want));
    EXPECT_TRUE(ParseRelayScheduleReply("noise" + whole));

    struct Case { const char *what; QByteArray reply; };
    const Case bad[] = {
        {"first 26 characters only", whole.left(26)},
        {"no closing **", whole.left(39)},
        {"refused", QByteArray(whole).replace(10, 1, "X")},
        {"hour 24", QByteArray(whole).replace(15, 2, "24")},
        {"minute 60", QByteArray(whole).replace(21, 2, "60")},
        {"letter in the mask", QByteArray(whole).replace(24, 1, "A")},
        {"another code", QByteArray(whole).replace(1, 2, "ZW")},
    };
    for (const auto &c : bad)
        EXPECT_FALSE(ParseRelayScheduleReply(c.reply)) << c.what;
}

class RelayFixture : public vt::test::ChannelFixture
{
};

TEST_F(RelayFixture, WriteSendsTheRecordAndJudgesTheReply)
{
    connectChannel();
    EXPECT_EQ(SendRelaySchedule(channel, kPanelNo, exampleSlot()), 1);
    ASSERT_EQ(panel.framesWithCode("ZW").size(), 1);
    EXPECT_EQ(panel.framesWithCode("ZW").at(0).raw, "%ZW1A2B001" + kExample + "**\r");
    EXPECT_EQ(panel.framesWithCode("ZW").at(0).raw.size(), 41);
    panel.refuse("ZW");
    EXPECT_EQ(SendRelaySchedule(channel, kPanelNo, exampleSlot()), -1);
    panel.silent("ZW");
    EXPECT_EQ(SendRelaySchedule(channel, kPanelNo, exampleSlot()), 0);
}

TEST_F(RelayFixture, ReadWaitsForAllFortyOneCharacters)
{
    connectChannel();
    // 26 characters first, the rest later: the whole reply is returned.
    panel.setScript("ZR", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, "O" + f.body + "1074508001010000001000000"), 0, 2, 30};
    });
    const QString text = ReadRelaySchedule(channel, kPanelNo, 1, 5);
    EXPECT_EQ(text, QStringLiteral("$ZR1A2B001O") + QString::fromLatin1(kExample) + "**");
    EXPECT_EQ(panel.framesWithCode("ZR").at(0).raw, QByteArray("%ZR1A2B001105**\r"));
    const auto slot = ParseRelayScheduleReply(text.toLatin1());
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->relays, exampleSlot().relays);
    EXPECT_EQ(slot->time1, QTime(7, 45));

    // Only the first 26 characters ever come: no slot is read from them.
    panel.setScript("ZR", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, "O" + f.body + "1074508001010000001000000").left(26)};
    });
    EXPECT_EQ(ReadRelaySchedule(channel, kPanelNo, 1, 5), QStringLiteral("TIMEOUT"));

    panel.setScript("ZR", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, "X" + QByteArray(28, '0'))};
    });
    EXPECT_EQ(ReadRelaySchedule(channel, kPanelNo, 1, 5), QStringLiteral("ERROR"));
    panel.silent("ZR");
    EXPECT_EQ(ReadRelaySchedule(channel, kPanelNo, 7, 16), QStringLiteral("TIMEOUT"));
    EXPECT_EQ(panel.framesWithCode("ZR").last().body, QByteArray("716"));
}
