/*
 * Checks how the daily-permission body and the group-calendar record are laid out and when they
 * fail, then sends both through a connected channel to the fake panel and reads back the raw
 * frames. The builders are tested directly with hand-made rows and records. The fixture test then
 * checks three things: the Send functions wrap the same bytes in a frame, replies map to 1, -1 or
 * 0, and a value that does not fit sends nothing.
 */
#include "channelfixture.h"
#include "protocol/calendarcommands.h"

#include <QSqlField>
#include <functional>
#include <QSqlRecord>

using namespace vt;
using namespace vt::protocol;

namespace {

// Builds a two-column row shaped like the one the daily body reads: the ID as a 64-bit integer and
// the approval flag as an int. Either value may be a null QVariant, to exercise the Null cases.
QSqlRecord userRow(const QVariant &id, const QVariant &approved)
{
    QSqlRecord r;
    r.append(QSqlField(QStringLiteral("ID"), QMetaType(QMetaType::LongLong)));
    r.append(QSqlField(QStringLiteral("Gunluk Gecis Onayi"), QMetaType(QMetaType::Int)));
    r.setValue(0, id);
    r.setValue(1, approved);
    return r;
}

// Its body is the 34-character example below: '3', the kind digit, 0830 (seconds dropped), 1705,
// 151209, 010110, then the groups as 0005, 0000 and 0012, four digits each.
GroupCalendarRecord exampleCalendar(const QString &kind)
{
    GroupCalendarRecord c;
    c.calendarNo = 3;
    c.calendarType = kind;
    c.time1 = QTime(8, 30, 59);
    c.time2 = QTime(17, 5);
    c.date1 = QDate(2009, 12, 15);
    c.date2 = QDate(2010, 1, 1);
    c.groupNo1 = 5;
    c.groupNo2 = 0;
    c.groupNo3 = 12;
    return c;
}

} // namespace

TEST(DailyPermission, BodyFromTheUsersRow)
{
    // The body is the ID zero-padded to five digits followed by one approval digit, so {7, -1}
    // gives 00007 then 1.
    struct Case { QVariant id; QVariant approved; const char *want; };
    const Case cases[] = {
        {7, -1, "000071"},
        {7, QVariant(), "000070"},   // Null approval
        {7, 0, "000070"},
        {7, 1, "000071"},            // any non-zero Yes/No counts as set
        {20000, -1, "200001"},
        {99999, 0, "999990"},
    };
    for (const auto &c : cases) {
        const auto body = dailyPermissionBody(userRow(c.id, c.approved));
        ASSERT_TRUE(body) << c.want;
        EXPECT_EQ(*body, QByteArray(c.want));
    }
    // Cut to five digits these would approve another card holder.
    for (const QVariant &id : {QVariant(123456), QVariant(0), QVariant(-3), QVariant(), QVariant(QStringLiteral("x"))})
        EXPECT_FALSE(dailyPermissionBody(userRow(id, -1))) << id.toString().toStdString();
}

TEST(GroupCalendar, RecordPutsTimesBeforeDates)
{
    const char *example = "3008301705151209010110000500000012";
    // The spaces around the kind show that it is trimmed before it is compared.
    EXPECT_EQ(exampleCalendar(QStringLiteral(" İki Saat Arası ")).body().bytes(), QByteArray(example));

    struct Case { QString kind; char digit; };
    // Only the exact trimmed text İki Saat Arası gives '0'. The comparison is case-sensitive, and
    // any other text, empty included, gives '1'.
    const Case kinds[] = {
        {QStringLiteral("İki Saat Arası"), '0'},
        {QStringLiteral("İki Tarih Arası"), '1'},
        {QStringLiteral("iki saat arası"), '1'},
        {QString(), '1'},
    };
    for (const auto &c : kinds) {
        const QByteArray body = exampleCalendar(c.kind).body().bytes();
        EXPECT_EQ(body.size(), GroupCalendarRecord::kWidth);
        EXPECT_EQ(body.at(1), c.digit) << c.kind.toStdString();
    }

    // Years are written as two digits, so the twelve characters from offset 10 are date1 as 010699
    // followed by date2 as 010609.
    GroupCalendarRecord years = exampleCalendar(QString());
    years.date1 = QDate(1999, 6, 1);
    years.date2 = QDate(2009, 6, 1);
    EXPECT_EQ(years.body().bytes().mid(10, 12), QByteArray("010699010609"));
}

TEST(GroupCalendar, ValuesTooWideForTheirFieldsFailTheRecord)
{
    // Cut to its field, calendar 12 would be calendar 1 and group 12345
    // group 1234.
    struct Case { const char *what; std::function<void(GroupCalendarRecord &)> change; const char *mentions; };
    const Case cases[] = {
        {"calendar 10", [](GroupCalendarRecord &c) { c.calendarNo = 10; }, "calendar"},
        {"calendar -1", [](GroupCalendarRecord &c) { c.calendarNo = -1; }, "calendar"},
        {"group 1 of five digits", [](GroupCalendarRecord &c) { c.groupNo1 = 12345; }, "access group 1"},
        {"group 3 negative", [](GroupCalendarRecord &c) { c.groupNo3 = -7; }, "access group 3"},
        {"year of five digits", [](GroupCalendarRecord &c) { c.date2 = QDate(10000, 1, 1); }, "date 2 year"},
    };
    for (const auto &c : cases) {
        GroupCalendarRecord r = exampleCalendar(QString());
        c.change(r);
        const CommandBody b = r.body();
        EXPECT_FALSE(b.ok()) << c.what;
        EXPECT_TRUE(b.reason().contains(QString::fromLatin1(c.mentions))) << c.what << ": " << b.reason().toStdString();
    }
    // These are the largest values that still fit: one digit for the calendar and four for each
    // group.
    GroupCalendarRecord widest = exampleCalendar(QString());
    widest.calendarNo = 9;
    widest.groupNo1 = widest.groupNo2 = widest.groupNo3 = 9999;
    EXPECT_TRUE(widest.body().ok());
}

class CalendarFixture : public vt::test::ChannelFixture
{
};

TEST_F(CalendarFixture, FramesAndResults)
{
    connectChannel();
    // For ID 7 with approval set the body is 000071, which appears after %CS and the address in
    // the first logged frame.
    EXPECT_EQ(SendDailyPermission(channel, kTo, userRow(7, -1)).value, 1);
    EXPECT_EQ(SendGroupCalendar(channel, kTo, 3, QStringLiteral("İki Saat Arası"), QDate(2009, 12, 15),
                                QDate(2010, 1, 1), QTime(8, 30, 59), QTime(17, 5), 5, 0, 12)
                  .value,
              1);
    // Each frame is the code, the ten-character address header, the body, then **\r, so the
    // calendar frame is 10 + 34 + 3 = 47 bytes.
    ASSERT_EQ(panel.frames().size(), 2);
    EXPECT_EQ(panel.frames().at(0).raw, QByteArray("%CS1A2B001000071**\r"));
    EXPECT_EQ(panel.frames().at(1).raw, QByteArray("%CZ1A2B001" "3008301705151209010110000500000012" "**\r"));
    EXPECT_EQ(panel.frames().at(1).raw.size(), 47);

    // For the calendar a refusal gives -1 and silence gives 0, and the overload taking a
    // GroupCalendarRecord is judged like the one taking separate values.
    panel.refuse("CZ");
    EXPECT_EQ(SendGroupCalendar(channel, kTo, exampleCalendar(QString())).value, -1);
    panel.silent("CZ");
    EXPECT_EQ(SendGroupCalendar(channel, kTo, exampleCalendar(QString())).value, 0);
    panel.refuse("CS");
    EXPECT_EQ(SendDailyPermission(channel, kTo, userRow(7, 0)).value, -1);

    // A row whose ID cannot be sent, or a calendar that does not fit its
    // fields, sends nothing and says why.
    panel.accept("CZ");
    // Frames are cleared so that the emptiness check below shows neither failing call reached the
    // panel.
    panel.clearFrames();
    const CommandOutcome user = SendDailyPermission(channel, kTo, userRow(123456, -1));
    EXPECT_EQ(user.value, -1);
    EXPECT_TRUE(user.reason.contains(QStringLiteral("123456"))) << user.reason.toStdString();
    GroupCalendarRecord wide = exampleCalendar(QString());
    wide.groupNo2 = 10000;
    const CommandOutcome calendar = SendGroupCalendar(channel, kTo, wide);
    EXPECT_EQ(calendar.value, -1);
    EXPECT_FALSE(calendar.sent());
    EXPECT_TRUE(panel.frames().isEmpty());
}
