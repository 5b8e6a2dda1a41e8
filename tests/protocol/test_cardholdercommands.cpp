/*
 * Tests the 42-character user record built from a users row, the clamp on the user count, and the
 * commands that send, read, delete and erase card holders through a channel connected to the fake
 * panel. The builders take the row and an injected time, so the expected text is fixed. The
 * channel tests script the panel's reply for each command code, then check the logged frames and
 * the value each command returns. A record or number that does not fit fails before anything is
 * framed.
 */
#include "channelfixture.h"
#include "protocol/cardholdercommands.h"
#include "schemafixture.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include "sqlrow.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

namespace {

// This is the injected now: a Null or empty time or date in a row becomes 2359 or 311224 from this
// instant, and the seconds are not written.
const QDateTime kNow(QDate(2024, 12, 31), QTime(23, 59, 58));

// A Users row as a query hands it over: one field per column.
QSqlRecord usersRow(const QList<std::pair<QString, QVariant>> &changes = {})
{
    // With these defaults the record is the expected text of the first test. Each test changes
    // only the column it exercises, so every other offset keeps a known value.
    QList<std::pair<QString, QVariant>> cols = {
        {"ID", 42},
        {"Kart ID", qlonglong(1234567890)},
        {"Sifre", 987},
        {"Gecis Modu", 3},
        {"Grup No", 12},
        {"Grup Takvimi Aktif", -1},
        {"Gecici Grup Aktif", 0},
        {"Grup Takvimi No", 5},
        {"Gecici Grup No", 7},
        {"Gecici Grup Saat", QTime(8, 5, 30)},
        {"Gecici Grup Tarih", QDate(2009, 3, 4)},
    };
    return vt::test::makeRow(cols, changes, QMetaType::fromType<QString>());
}

QVariant null() { return QVariant(); }

} // namespace

TEST(UserRecord, FullRowLaysOutEveryField)
{
    const RecordBuild r = UserRecord(usersRow(), kNow);
    ASSERT_TRUE(r.ok()) << r.reason.toStdString();
    //                  ID    card      PIN  GM grp A T C tgrp hhmm DDMMYY
    EXPECT_EQ(r.text, "00042" "1234567890" "0987" "03" "0012" "1" "0" "5" "0007" "0805" "040309");
    // The field widths 5+10+4+2+4+1+1+1+4+4+6 add up to 42, which gives the offsets used in the
    // next test: card at 5, PIN at 15, the three flags at 25 to 27, the time at 32 and the date at
    // 36.
    EXPECT_EQ(r.text.size(), kUserRecordLength);
}

TEST(UserRecord, FieldsFollowTheirRules)
{
    struct Case { const char *column; QVariant value; int offset; const char *want; };
    // Each case changes one column and compares the text at that column's offset. For a Null time
    // or date, the ten characters from 32 also cover the other field, showing that it keeps the
    // row's own value.
    const Case cases[] = {
        // Calendar number: one digit 1..8, anything else "1".
        {"Grup Takvimi No", 0, 27, "1"},
        {"Grup Takvimi No", 9, 27, "1"},
        {"Grup Takvimi No", -3, 27, "1"},
        {"Grup Takvimi No", null(), 27, "1"},
        {"Grup Takvimi No", "x", 27, "1"},
        {"Grup Takvimi No", 8, 27, "8"},
        // Yes/No: set only when true.
        {"Grup Takvimi Aktif", -1, 25, "1"},
        {"Grup Takvimi Aktif", 0, 25, "0"},
        {"Grup Takvimi Aktif", null(), 25, "0"},
        {"Gecici Grup Aktif", true, 26, "1"},
        {"Gecici Grup Aktif", null(), 26, "0"},
        // A Null time or date is the injected now, each on its own.
        {"Gecici Grup Saat", null(), 32, "2359040309"},
        {"Gecici Grup Tarih", null(), 32, "0805311224"},
        {"Gecici Grup Saat", "", 32, "2359"},
        // Stored as ISO text, as SQLite hands them back.
        {"Gecici Grup Saat", "17:45:00", 32, "1745"},
        {"Gecici Grup Tarih", "2000-01-09", 36, "090100"},
        {"Gecici Grup Tarih", "2031-12-25 00:00:00", 36, "251231"},
        // Ten-digit card numbers beyond 32 bits keep every digit.
        {"Kart ID", qlonglong(4294967295LL), 5, "4294967295"},
        {"Kart ID", qlonglong(9999999999LL), 5, "9999999999"},
        {"Kart ID", "3000000000", 5, "3000000000"},
        {"Kart ID", null(), 5, "0000000000"},
        {"Sifre", null(), 15, "0000"},
        {"Sifre", 9999, 15, "9999"},
        {"ID", 99999, 0, "99999"},
    };
    for (const auto &c : cases) {
        const RecordBuild r = UserRecord(usersRow({{c.column, c.value}}), kNow);
        ASSERT_TRUE(r.ok()) << c.column << ": " << r.reason.toStdString();
        EXPECT_EQ(r.text.size(), kUserRecordLength) << c.column;
        EXPECT_EQ(r.text.mid(c.offset, qstrlen(c.want)), QByteArray(c.want))
            << c.column << " = " << c.value.toString().toStdString();
    }
}

TEST(UserRecord, ValueThatDoesNotFitFailsTheRecord)
{
    struct Case { const char *column; QVariant value; };
    // An out-of-range, negative, Null or non-digit value fails the whole record. The text stays
    // empty and the reason names the column.
    const Case cases[] = {
        {"ID", 100000},
        {"ID", -1},
        {"ID", null()},
        {"Kart ID", qlonglong(10000000000LL)}, // 11 digits
        {"Kart ID", qlonglong(-5)},
        {"Sifre", -1},
        {"Sifre", 10000},
        {"Sifre", "12a4"},
        {"Gecis Modu", 100},
        {"Grup No", 10000},
        {"Gecici Grup No", 12345},
    };
    for (const auto &c : cases) {
        const RecordBuild r = UserRecord(usersRow({{c.column, c.value}}), kNow);
        EXPECT_FALSE(r.ok()) << c.column << " = " << c.value.toString().toStdString();
        EXPECT_TRUE(r.text.isEmpty());
        EXPECT_TRUE(r.reason.contains(QString::fromLatin1(c.column))) << r.reason.toStdString();
    }
}

TEST(UserRecord, RowsReadBackFromSqlite)
{
    // A copy of the schema database in a temporary directory shows how values read back through
    // SQLite are handled: the NULL calendar number becomes 1, the text time 06:07:00 becomes 0607,
    // and the NULL date comes from kNow as 311224.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Database db = test::copySchemaDatabase(dir.filePath("VT480_DB200.db"));
    ASSERT_TRUE(db.isOpen());
    const db::Status stored = db.exec(
        "INSERT INTO Users ([ID], [Kart ID], [Sifre], [Gecis Modu], [Grup No], [Grup Takvimi Aktif],"
        " [Gecici Grup Aktif], [Grup Takvimi No], [Gecici Grup No], [Gecici Grup Saat], [Gecici Grup Tarih])"
        " VALUES (7, :card, 12, 1, 3, -1, -1, NULL, 2, '06:07:00', NULL)",
        {{":card", qlonglong(4000000001LL)}});
    ASSERT_TRUE(stored.ok()) << stored.error().toStdString();

    auto q = db.select("SELECT * FROM Users WHERE [ID] > 0 ORDER BY [ID]");
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    ASSERT_TRUE(q->next());
    const RecordBuild r = UserRecord(q->record(), kNow);
    q->finish();
    ASSERT_TRUE(r.ok()) << r.reason.toStdString();
    EXPECT_EQ(r.text, "00007" "4000000001" "0012" "01" "0003" "1" "1" "1" "0002" "0607" "311224");
}

TEST(UserCount, ClampsAsThePanelsExpect)
{
    // Zero or negative counts become 2000, counts above 20000 become 20000, and anything from 1 to
    // 20000 is kept.
    const std::pair<int, int> cases[] = {{0, 2000}, {-7, 2000}, {1, 1}, {19999, 19999},
                                         {20000, 20000}, {25000, 20000}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(clampedUserCount(in), out) << in;
}

class CardHolderCommands : public ChannelFixture
{
};

TEST_F(CardHolderCommands, SendUserRecordCarriesTheRecordAndJudgesTheReply)
{
    connectChannel();
    // With the time Null the record takes the channel clock's time, so the frame body must equal a
    // record built with clock.now().
    const QSqlRecord row = usersRow({{"Gecici Grup Saat", null()}});
    panel.accept("NC");
    const CommandOutcome ok = SendUserRecord(channel, kTo, row);
    EXPECT_EQ(ok.value, 1);
    EXPECT_TRUE(ok.sent());
    auto frames = panel.framesWithCode("NC");
    ASSERT_EQ(frames.size(), 1);
    // The frame is 55 bytes: the ten-character %NC header, the 42-character record and **\r.
    EXPECT_EQ(frames[0].raw.size(), 55);
    EXPECT_EQ(frames[0].raw.left(10), QByteArray("%NC1A2B001"));
    EXPECT_EQ(frames[0].body, UserRecord(row, clock.now()).text);
    EXPECT_EQ(frames[0].body.mid(32, 4), QByteArray("2359")); // the injected clock

    // Another reply: -1 after one send, no repeat.
    panel.clearFrames();
    // A refusal is an answer, so the frame is sent once rather than repeated.
    panel.refuse("NC", "E");
    EXPECT_EQ(SendUserRecord(channel, kTo, row).value, -1);
    EXPECT_EQ(panel.framesWithCode("NC").size(), 1);
}

TEST_F(CardHolderCommands, SendUserRecordToASilentPanelSendsThreeTimes)
{
    connectChannel();
    // Silence makes the command resend the identical frame, three sends in all, and then return 0.
    panel.silent("NC");
    EXPECT_EQ(SendUserRecord(channel, kTo, usersRow()).value, 0);
    const auto frames = panel.framesWithCode("NC");
    ASSERT_EQ(frames.size(), 3);
    for (const auto &f : frames) {
        EXPECT_EQ(f.raw.size(), 55);
        EXPECT_EQ(f.raw, frames[0].raw);
    }
}

TEST_F(CardHolderCommands, RecordThatDoesNotFitSendsNothing)
{
    connectChannel();
    // An eleven-digit card does not fit in ten characters, so the record fails without being sent
    // and the reason names the column.
    const CommandOutcome card = SendUserRecord(channel, kTo, usersRow({{"Kart ID", qlonglong(12345678901LL)}}));
    EXPECT_EQ(card.value, -1);
    EXPECT_FALSE(card.sent());
    EXPECT_TRUE(card.reason.contains("Kart ID"));

    // ID 100000 needs six digits. Both this delete and the read of ID -1 fail before sending, and
    // the read answers ERROR with a reason.
    const CommandOutcome del = DeleteUserRecord(channel, kTo, 100000);
    EXPECT_EQ(del.value, -1);
    EXPECT_FALSE(del.sent());
    const ReadOutcome read = ReadUserRecord(channel, kTo, -1);
    EXPECT_EQ(read.text, "ERROR");
    EXPECT_FALSE(read.reason.isEmpty());

    // A command afterwards proves nothing was queued before it.
    panel.accept("DC");
    // Only this delete's frame is logged, so none of the failing calls left a frame behind. Its
    // body is the ID padded to five digits.
    EXPECT_EQ(DeleteUserRecord(channel, kTo, 5).value, 1);
    ASSERT_EQ(panel.frames().size(), 1);
    EXPECT_EQ(panel.frames()[0].raw, QByteArray("%DC1A2B00100005**\r"));
}

TEST_F(CardHolderCommands, ReadUserRecordJudgesEchoAndCard)
{
    connectChannel();
    // The 27 zeros fill the record after the five-digit ID and the ten-digit card, giving 42
    // characters of reply data.
    const QByteArray tail(27, '0');
    struct Case { const char *name; QByteArray data; const char *want; };
    const Case cases[] = {
        {"its own card holder", "00042" "1234567890" + tail, nullptr},
        {"another ID's echo", "00043" "1234567890" + tail, "ERROR"},
        {"card field with '-'", "00042" "-000000001" + tail, "ERROR"},
        {"zero card", "00042" "0000000000" + tail, "INVALID"},
        // A whole reply without the card holder is an answer, not silence.
        {"whole but without a record", "O", "ERROR"},
    };
    // A good read returns the whole reply without its final \r. ERROR and INVALID still leave the
    // reason empty, because the panel did answer.
    for (const auto &c : cases) {
        panel.replyData("UC", c.data);
        const ReadOutcome r = ReadUserRecord(channel, kTo, 42);
        if (c.want) {
            EXPECT_EQ(r.text, QString::fromLatin1(c.want)) << c.name;
        } else {
            EXPECT_EQ(r.text, "$UC1A2B001" + QString::fromLatin1(c.data) + "**") << c.name;
        }
        EXPECT_TRUE(r.reason.isEmpty()) << c.name;
    }
    EXPECT_EQ(panel.framesWithCode("UC").last().raw, QByteArray("%UC1A2B00100042**\r"));

    panel.silent("UC");
    EXPECT_EQ(ReadUserRecord(channel, kTo, 42).text, "TIMEOUT");
    // Fewer than 54 characters and no end by the deadline: no reply.
    panel.rawReply("UC", "$UC1A2B00100042" "1234567890");
    EXPECT_EQ(ReadUserRecord(channel, kTo, 42).text, "TIMEOUT");

    // A reply with another serial in its header is still this panel's
    // answer: the ID echo decides.
    panel.wrongSerial("UC", "00042" "1234567890" + tail);
    EXPECT_TRUE(ReadUserRecord(channel, kTo, 42).text.startsWith("$UCF"));
}

TEST_F(CardHolderCommands, DeleteAcceptsOnlyOAtTheDataOffset)
{
    connectChannel();
    using B = fake::FakePanel::Behaviour;
    // The delete judges the reply by its O: acceptance gives 1, refusal -1 and silence 0.
    const std::pair<B, int> cases[] = {{B::Accept, 1}, {B::Refuse, -1}, {B::Silent, 0}};
    for (const auto &[behaviour, want] : cases) {
        panel.behave("DC", behaviour);
        EXPECT_EQ(DeleteUserRecord(channel, kTo, 17).value, want) << int(behaviour);
    }
}

TEST_F(CardHolderCommands, SendUserCountSendsTheClampedCount)
{
    connectChannel();
    // The body is the clamped count in five digits, so 0 goes out as 02000.
    const std::pair<int, const char *> cases[] = {{0, "02000"}, {25000, "20000"}, {20000, "20000"}, {1, "00001"}};
    for (const auto &[count, body] : cases) {
        panel.clearFrames();
        EXPECT_EQ(SendUserCount(channel, kTo, count), 1) << count;
        ASSERT_EQ(panel.framesWithCode("MU").size(), 1);
        EXPECT_EQ(panel.framesWithCode("MU")[0].body, QByteArray(body));
    }
    // Unlike the delete, the count reports -1 for silence as well as for refusal.
    panel.refuse("MU");
    EXPECT_EQ(SendUserCount(channel, kTo, 5), -1);
    panel.silent("MU");
    EXPECT_EQ(SendUserCount(channel, kTo, 5), -1);
}

TEST_F(CardHolderCommands, EraseAllUsersWaitsItsLongDeadline)
{
    // S = 50 s, scaled to 500 ms; a two-second command would give up at 20 ms.
    channel.setTiming(protocol::ChannelTiming::fast(0.01));
    connectChannel();
    // The panel answers after 150 ms, far past the 20 ms a two-second command would wait, but
    // within the erase's longer scaled deadline.
    panel.late("EC", 150);
    EXPECT_EQ(EraseAllUsers(channel, kTo), 1);
    EXPECT_EQ(panel.framesWithCode("EC")[0].raw, QByteArray("%EC1A2B001**\r"));

    // "EC" anywhere in the text will do, even without "$EC".
    panel.rawReply("EC", "#xxEC-done-ok");
    EXPECT_EQ(EraseAllUsers(channel, kTo), 1);
    // A well-formed reply with another code holds no EC and gives -1. Only silence gives 0.
    panel.rawReply("EC", "$XX1A2B001O**");
    EXPECT_EQ(EraseAllUsers(channel, kTo), -1);
    panel.silent("EC");
    EXPECT_EQ(EraseAllUsers(channel, kTo), 0);
}
