#include "channelfixture.h"
#include "protocol/calendarcommands.h"

#include <QSqlField>
#include <QSqlRecord>

using namespace vt;
using namespace vt::protocol;

namespace {

QSqlRecord userRow(const QVariant &id, const QVariant &approved)
{
    QSqlRecord r;
    r.append(QSqlField(QStringLiteral("ID"), QMetaType(QMetaType::LongLong)));
    r.append(QSqlField(QStringLiteral("Gunluk Gecis Onayi"), QMetaType(QMetaType::Int)));
    r.setValue(0, id);
    r.setValue(1, approved);
    return r;
}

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
    EXPECT_EQ(exampleCalendar(QStringLiteral(" İki Saat Arası ")).body(), QByteArray(example));

    struct Case { QString kind; char digit; };
    const Case kinds[] = {
        {QStringLiteral("İki Saat Arası"), '0'},
        {QStringLiteral("İki Tarih Arası"), '1'},
        {QStringLiteral("iki saat arası"), '1'},
        {QString(), '1'},
    };
    for (const auto &c : kinds) {
        const QByteArray body = exampleCalendar(c.kind).body();
        EXPECT_EQ(body.size(), GroupCalendarRecord::kWidth);
        EXPECT_EQ(body.at(1), c.digit) << c.kind.toStdString();
    }

    GroupCalendarRecord years = exampleCalendar(QString());
    years.date1 = QDate(1999, 6, 1);
    years.date2 = QDate(2009, 6, 1);
    EXPECT_EQ(years.body().mid(10, 12), QByteArray("010699010609"));
}

class CalendarFixture : public vt::test::ChannelFixture
{
};

TEST_F(CalendarFixture, FramesAndResults)
{
    connectChannel();
    EXPECT_EQ(SendDailyPermission(channel, kPanelNo, userRow(7, -1)), 1);
    EXPECT_EQ(SendGroupCalendar(channel, kPanelNo, 3, QStringLiteral("İki Saat Arası"), QDate(2009, 12, 15),
                                QDate(2010, 1, 1), QTime(8, 30, 59), QTime(17, 5), 5, 0, 12),
              1);
    ASSERT_EQ(panel.frames().size(), 2);
    EXPECT_EQ(panel.frames().at(0).raw, QByteArray("%CS1A2B001000071**\r"));
    EXPECT_EQ(panel.frames().at(1).raw, QByteArray("%CZ1A2B001" "3008301705151209010110000500000012" "**\r"));
    EXPECT_EQ(panel.frames().at(1).raw.size(), 47);

    panel.refuse("CZ");
    EXPECT_EQ(SendGroupCalendar(channel, kPanelNo, exampleCalendar(QString())), -1);
    panel.silent("CZ");
    EXPECT_EQ(SendGroupCalendar(channel, kPanelNo, exampleCalendar(QString())), 0);
    panel.refuse("CS");
    EXPECT_EQ(SendDailyPermission(channel, kPanelNo, userRow(7, 0)), -1);

    // A row whose ID cannot be sent sends nothing.
    panel.clearFrames();
    EXPECT_EQ(SendDailyPermission(channel, kPanelNo, userRow(123456, -1)), -1);
    EXPECT_TRUE(panel.frames().isEmpty());
}
