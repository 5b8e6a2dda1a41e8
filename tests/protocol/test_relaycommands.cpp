/*
 * Tests the relay schedule record for one day and time slot. RelayScheduleRecord builds its
 * 28-character body, fromRow fills a record from a ProgRelay2 row, and ParseRelayScheduleReply
 * reads a panel reply back. SendRelaySchedule and ReadRelaySchedule are run against the fixture's
 * fake panel. These runs check the frames sent, how acceptance, refusal and silence map to
 * outcomes, and that an out-of-range day or slot stops the request before anything is sent.
 */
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

// The body holds day 1, slot 05, active 1, first time 0745 and second time 0800, then 16 mask
// characters; the seconds of 07:45:30 are dropped.
const QByteArray kExample = "1051074508001010000001000000";

} // namespace

TEST(RelaySchedule, RecordOfTheExampleSlot)
{
    EXPECT_EQ(exampleSlot().body().bytes(), kExample);
    EXPECT_EQ(exampleSlot().body().bytes().size(), RelayScheduleRecord::kWidth);
}

TEST(RelaySchedule, DayOrSlotTooWideFailsTheRecord)
{
    // Cut, day 10 would ring Monday's bell and slot 160 slot 16's.
    struct Case { int day; int slot; const char *mentions; };
    // The day has one digit and the slot two, so 9 and 99 are the largest values that fit, and
    // negative values fail too.
    const Case cases[] = {{10, 5, "day"}, {-1, 5, "day"}, {1, 100, "slot"}, {1, -2, "slot"}};
    for (const auto &c : cases) {
        RelayScheduleRecord r = exampleSlot();
        r.day = c.day;
        r.slot = c.slot;
        const CommandBody b = r.body();
        EXPECT_FALSE(b.ok()) << c.day << "/" << c.slot;
        EXPECT_TRUE(b.reason().startsWith(QString::fromLatin1(c.mentions))) << b.reason().toStdString();
    }
    RelayScheduleRecord last = exampleSlot();
    last.day = 9;
    last.slot = 99;
    EXPECT_TRUE(last.body().ok());
}

TEST(RelaySchedule, RowOfProgRelay2IsReadByColumnName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Database db = test::copySchemaDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
    ASSERT_TRUE(db.isOpen());
    // -1 marks true in these columns; setting Cihaz 1, Cihaz 3 and Role 2 gives exampleSlot's
    // mask.
    ASSERT_TRUE(db.exec(QStringLiteral(
        "UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = '07:45:30', [Saat 2] = '08:00:00', [Cihaz 1] = -1,"
        " [Cihaz 3] = -1, [Role 2] = -1 WHERE [Panel No] = 1 AND [Haftanin Gunu] = 1 AND [Zaman Dilimi] = 5")));
    auto q = db.select(QStringLiteral(
        "SELECT * FROM ProgRelay2 WHERE [Panel No] = 1 AND [Haftanin Gunu] = 1 AND [Zaman Dilimi] = 5"));
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    ASSERT_TRUE(q->next());
    // Day and slot come from the sender's counters, not from the row.
    EXPECT_EQ(RelayScheduleRecord::fromRow(q->record(), 1, 5), exampleSlot());
    // Another day and slot change only the first three characters.
    EXPECT_EQ(RelayScheduleRecord::fromRow(q->record(), 2, 6).body().bytes(), "2061074508001010000001000000");
    q->finish();
}

TEST(RelaySchedule, ReplyIsReadOnlyWhenWhole)
{
    // 11 characters of header and reply code, the 28-character record and the closing ** make 41.
    const QByteArray whole = "$ZR1A2B001O" + kExample + "**";
    ASSERT_EQ(whole.size(), 41);
    // Seconds never travel: the slot comes back at whole minutes.
    RelayScheduleRecord want = exampleSlot();
    want.time1 = QTime(7, 45);
    EXPECT_EQ(ParseRelayScheduleReply(whole), std::optional(want));
    // Bytes before the reply do not stop it being found.
    EXPECT_TRUE(ParseRelayScheduleReply("noise" + whole));

    struct Case { const char *what; QByteArray reply; };
    // Offsets in whole: 1–2 hold the reply code, 10 the O of acceptance, 15 the first time's hour,
    // 21 the second time's minute, and 24 a place inside the mask.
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
    // The value is 1 when the panel accepts, -1 when it refuses and 0 when it stays silent.
    EXPECT_EQ(SendRelaySchedule(channel, kTo, exampleSlot()).value, 1);
    ASSERT_EQ(panel.framesWithCode("ZW").size(), 1);
    // The sent frame starts with % where a reply starts with $, and it ends with a carriage
    // return.
    EXPECT_EQ(panel.framesWithCode("ZW").at(0).raw, "%ZW1A2B001" + kExample + "**\r");
    EXPECT_EQ(panel.framesWithCode("ZW").at(0).raw.size(), 41);
    panel.refuse("ZW");
    EXPECT_EQ(SendRelaySchedule(channel, kTo, exampleSlot()).value, -1);
    panel.silent("ZW");
    EXPECT_EQ(SendRelaySchedule(channel, kTo, exampleSlot()).value, 0);

    // A slot that does not fit its field is never sent.
    panel.accept("ZW");
    panel.clearFrames();
    RelayScheduleRecord wide = exampleSlot();
    wide.slot = 160;
    // Slot 160 is refused before sending, and the reason quotes the value.
    const CommandOutcome out = SendRelaySchedule(channel, kTo, wide);
    EXPECT_EQ(out.value, -1);
    EXPECT_TRUE(out.reason.contains(QStringLiteral("160"))) << out.reason.toStdString();
    EXPECT_TRUE(panel.frames().isEmpty());
}

TEST_F(RelayFixture, ReadWaitsForAllFortyOneCharacters)
{
    connectChannel();
    // 26 characters first, the rest later: the whole reply is returned.
    panel.setScript("ZR", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, "O" + f.body + "1074508001010000001000000"), 0, 2, 30};
    });
    // The reply is returned as text, complete with its $ header and closing **.
    const QString text = ReadRelaySchedule(channel, kTo, 1, 5).text;
    EXPECT_EQ(text, QStringLiteral("$ZR1A2B001O") + QString::fromLatin1(kExample) + "**");
    // The request body is just the day and the two-digit slot, here 105.
    EXPECT_EQ(panel.framesWithCode("ZR").at(0).raw, QByteArray("%ZR1A2B001105**\r"));
    const auto slot = ParseRelayScheduleReply(text.toLatin1());
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->relays, exampleSlot().relays);
    EXPECT_EQ(slot->time1, QTime(7, 45));

    // Only the first 26 characters ever come: no slot is read from them.
    panel.setScript("ZR", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, "O" + f.body + "1074508001010000001000000").left(26)};
    });
    // A reply that stops at 26 characters counts as no reply, so the result is TIMEOUT rather than
    // a partial slot.
    EXPECT_EQ(ReadRelaySchedule(channel, kTo, 1, 5).text, QStringLiteral("TIMEOUT"));

    panel.setScript("ZR", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, "X" + QByteArray(28, '0'))};
    });
    // X in place of O is a refusal, returned as ERROR.
    EXPECT_EQ(ReadRelaySchedule(channel, kTo, 1, 5).text, QStringLiteral("ERROR"));
    panel.silent("ZR");
    EXPECT_EQ(ReadRelaySchedule(channel, kTo, 7, 16).text, QStringLiteral("TIMEOUT"));
    EXPECT_EQ(panel.framesWithCode("ZR").last().body, QByteArray("716"));

    // A day or slot too wide for its field asks for nothing.
    panel.clearFrames();
    // Day 10 and slot 100 fail with a reason before any frame is sent.
    for (const auto &[day, slotNo] : {std::pair{10, 1}, std::pair{1, 100}}) {
        const ReadOutcome r = ReadRelaySchedule(channel, kTo, day, slotNo);
        EXPECT_EQ(r.text, QStringLiteral("ERROR"));
        EXPECT_FALSE(r.reason.isEmpty());
    }
    EXPECT_TRUE(panel.frames().isEmpty());
}
