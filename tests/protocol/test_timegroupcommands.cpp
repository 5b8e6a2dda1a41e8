/*
 * Tests how a TimeGroups row is built into a fixed-length time group record, how that record is
 * uploaded as an "NG" frame, and the "EG" command that erases all time groups. timeGroupRow fills
 * every column, and each case changes a few of them. The record holds the four-digit group number,
 * the two-digit restriction type, a 60-character body, and a last character taken from an
 * additional-hour column. The body must hold only the columns that its type reads. A value that
 * does not fit fails the record, with the column's name in the reason, and SendTimeGroup then
 * sends nothing.
 */
#include "channelfixture.h"
#include "protocol/timegroupcommands.h"

#include "sqlrow.h"

#include <QSqlField>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

namespace {

// Monday comes first: in the weekly mask Monday is bit 0 and Sunday is bit 6, so "Sali" alone
// gives "02" and all seven days give "7F".
const QStringList kDays = {"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma", "Cumartesi", "Pazar"};

// A TimeGroups row with every column filled, so each type's body shows
// that it takes its own columns and no others.
QSqlRecord timeGroupRow(int type, const QList<std::pair<QString, QVariant>> &changes = {})
{
    // Group number 3 appears as "0003" in the first four characters of every record built from
    // this row.
    QList<std::pair<QString, QVariant>> cols = {
        {"Zaman Grup No", 3},
        {"Gecis Sinirlama Tipi", type},
        {"Baslangic Tarihi", QDate(2024, 3, 5)},
        {"Bitis Tarihi", QDate(2025, 1, 31)},
        {"Baslangic Saati", QTime(8, 5, 9)},
        {"Bitis Saati", QTime(17, 0, 0)},
        {"Ilave Saat Kontrolu", -1},
        {"Ilave Baslangic Saati", QTime(12, 30)},
        {"Ilave Bitis Saati", QTime(13, 45)},
        {"Baslangic Saati 1", QTime(7, 0)},
        {"Baslangic Saati 2", QVariant()},
        {"Baslangic Saati 3", "19:15:00"},
        {"Saat 1", 7},
        {"Saat 2", 24},
        {"Saat 3", 0},
        {"Saat 4", 23},
        {"Saat 5", QVariant()},
        {"Saat 6", -1},
        {"Ek Saat", 4},
        {"Ek Saat 2", 6},
    };
    for (int i = 0; i < kDays.size(); ++i) {
        // Days at -1 count as set: bits 0 and 6 make the mask 41 in hex.
        cols.append({kDays[i], (i == 0 || i == 6) ? -1 : 0}); // Monday and Sunday
        // Day i starts at 6+i o'clock and ends at 14+i:30, so type 13 writes Monday as "0600"
        // "1430" and Sunday as "1200" "2030".
        cols.append({kDays[i] + " Baslangic Saati", QTime(6 + i, 0)});
        cols.append({kDays[i] + " Bitis Saati", QTime(14 + i, 30)});
    }
    for (int d = 1; d <= 31; ++d)
        cols.append({QStringLiteral("Gun%1").arg(d), d == 9 ? -1 : 0});
    QStringList unknown;
    const QSqlRecord r = vt::test::makeRow(cols, changes, QMetaType::fromType<QString>(), &unknown);
    // Any name returned in unknown fails the test, which keeps each case's column names spelled as
    // the row has them.
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u',').toStdString();
    return r;
}

QByteArray zeros(int n) { return QByteArray(n, '0'); }

QList<std::pair<QString, QVariant>> allDays(bool on)
{
    QList<std::pair<QString, QVariant>> out;
    for (const QString &d : kDays)
        out.append({d, on ? -1 : 0});
    return out;
}

QList<std::pair<QString, QVariant>> allMonthDays()
{
    QList<std::pair<QString, QVariant>> out;
    for (int d = 1; d <= 31; ++d)
        out.append({QStringLiteral("Gun%1").arg(d), -1});
    return out;
}

} // namespace

TEST(TimeGroupRecord, EveryTypeGivesItsBody)
{
    // The type 13 body is the mask "41", then each day's start and end as HHMM, then "00": 2 + 7×8
    // + 2 = 60 characters.
    QByteArray dayHours = "41";
    for (int i = 0; i < 7; ++i)
        dayHours += QByteArray::number(6 + i).rightJustified(2, '0') + "00"
            + QByteArray::number(14 + i).rightJustified(2, '0') + "30";
    dayHours += "00";

    // last is the record's final character: "4" from Ek Saat for most types, and "6" from Ek Saat
    // 2 for types 11 and 12.
    struct Case { int type; QByteArray body; char last; };
    const Case cases[] = {
        {0, zeros(60), '4'},
        {1, "050324" "310125" + zeros(48), '4'},
        {2, "050324" "310125" + zeros(48), '4'},
        {3, "080509" "170000" + zeros(48), '4'},
        {4, "080509" "170000" + zeros(48), '4'},
        {5, "41" "01" "1230" "1345" + zeros(48), '4'},
        {6, "00" "01" "00" "00" "0000" + zeros(48), '4'},
        {7, zeros(60), '4'},
        {8, "0700" "0000" "1915" + zeros(48), '4'},
        {9, "0700" "0000" "1915" + zeros(48), '4'},
        {10, "0700" "0000" "1915" + zeros(48), '4'},
        {11, "07" "00" "00" "23" "00" "00" + zeros(48), '6'}, // Ek Saat 2
        {12, "07" "00" "00" "23" "00" "00" + zeros(48), '6'},
        {13, dayHours, '4'},
        {14, zeros(60), '4'},
        {99, zeros(60), '4'},
    };
    for (const auto &c : cases) {
        const RecordBuild r = TimeGroupRecord(timeGroupRow(c.type));
        ASSERT_TRUE(r.ok()) << c.type << ": " << r.reason.toStdString();
        ASSERT_EQ(r.text.size(), kTimeGroupRecordLength) << c.type;
        // The layout is group number at 0–3, type at 4–5, body at 6–65, and the extra-hour digit
        // last.
        EXPECT_EQ(r.text.left(4), QByteArray("0003")) << c.type;
        EXPECT_EQ(r.text.mid(4, 2), QByteArray::number(c.type).rightJustified(2, '0')) << c.type;
        EXPECT_EQ(r.text.mid(6, 60), c.body) << "type " << c.type;
        EXPECT_EQ(r.text.back(), c.last) << c.type;
    }
}

TEST(TimeGroupRecord, BodyVariantsOfTheEdgeRows)
{
    using Changes = QList<std::pair<QString, QVariant>>;
    struct Case { const char *name; int type; Changes changes; QByteArray body; };
    // A null or 0 "Ilave Saat Kontrolu" zeroes the extra hours even when their times are filled. A
    // date or time that cannot be read, or is null, is written as zeros. Year 2000 is written as
    // "00". An empty day mask still writes every day's hours.
    const Case cases[] = {
        {"weekly, no day, no extra hours", 5,
         allDays(false) + Changes{{"Ilave Saat Kontrolu", 0}}, zeros(60)},
        {"weekly, all days", 5, allDays(true) + Changes{{"Ilave Saat Kontrolu", QVariant()}},
         "7F" "00" "0000" "0000" + zeros(48)},
        {"weekly, Sali alone", 5, allDays(false) + Changes{{"Sali", -1}, {"Ilave Saat Kontrolu", 0}},
         "02" + zeros(58)},
        {"weekly, extra hours not a time", 5, Changes{{"Ilave Baslangic Saati", "soon"}},
         "41" "01" "0000" "1345" + zeros(48)},
        {"monthly, every day", 6, allMonthDays(), "FF" "FF" "FF" "7F" "0000" + zeros(48)},
        {"monthly, Gun1 and Gun31", 6, Changes{{"Gun9", 0}, {"Gun1", -1}, {"Gun31", -1}},
         "01" "00" "00" "40" "0000" + zeros(48)},
        {"two dates, empty end, year 2000", 1,
         Changes{{"Baslangic Tarihi", QDate(2000, 3, 5)}, {"Bitis Tarihi", QVariant()}},
         "050300" "000000" + zeros(48)},
        {"two dates as ISO text, one not a date", 2,
         Changes{{"Baslangic Tarihi", "2009-11-30"}, {"Bitis Tarihi", "31.12.2009x"}},
         "301109" "000000" + zeros(48)},
        {"two times as text", 3, Changes{{"Baslangic Saati", "06:07:08"}, {"Bitis Saati", ""}},
         "060708" "000000" + zeros(48)},
        {"day hours with an empty mask", 13, allDays(false) + Changes{{"Sali Bitis Saati", QVariant()}},
         "00" "0600" "1430" "0700" "0000" "0800" "1630" "0900" "1730" "1000" "1830" "1100" "1930"
         "1200" "2030" "00"},
    };
    for (const auto &c : cases) {
        const RecordBuild r = TimeGroupRecord(timeGroupRow(c.type, c.changes));
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.reason.toStdString();
        EXPECT_EQ(r.text.mid(6, 60), c.body) << c.name;
    }
}

TEST(TimeGroupRecord, ValueThatDoesNotFitFailsTheRecord)
{
    struct Case { int type; const char *column; QVariant value; };
    // These are the ranges these cases show: the group number must be 0 to 9999, the type 0 to 99
    // and a number, and an additional hour one digit; null fails both the number and the type.
    const Case cases[] = {
        {5, "Zaman Grup No", QVariant()},
        {5, "Zaman Grup No", 10000},
        {5, "Zaman Grup No", -3},
        {5, "Gecis Sinirlama Tipi", QVariant()},
        {5, "Gecis Sinirlama Tipi", -1},
        {5, "Gecis Sinirlama Tipi", 100},
        {5, "Gecis Sinirlama Tipi", "weekly"},
        {5, "Ek Saat", 10},
        {11, "Ek Saat 2", 12},
    };
    for (const auto &c : cases) {
        const RecordBuild r = TimeGroupRecord(timeGroupRow(c.type, {{c.column, c.value}}));
        EXPECT_FALSE(r.ok()) << c.column << " = " << c.value.toString().toStdString();
        EXPECT_TRUE(r.reason.contains(QString::fromLatin1(c.column))) << r.reason.toStdString();
    }
    // Only the additional-hour digit of its own type counts.
    EXPECT_TRUE(TimeGroupRecord(timeGroupRow(5, {{"Ek Saat 2", 12}})).ok());
    EXPECT_TRUE(TimeGroupRecord(timeGroupRow(11, {{"Ek Saat", 10}})).ok());
}

class TimeGroupCommands : public ChannelFixture
{
};

TEST_F(TimeGroupCommands, SendTimeGroupFrameAndResults)
{
    connectChannel();
    const QSqlRecord row = timeGroupRow(5);
    using B = fake::FakePanel::Behaviour;
    // Accept gives 1, Refuse -1 and Silent 0; each case leaves one NG frame.
    const std::pair<B, int> cases[] = {{B::Accept, 1}, {B::Refuse, -1}, {B::Silent, 0}};
    for (const auto &[behaviour, want] : cases) {
        panel.behave("NG", behaviour);
        EXPECT_EQ(SendTimeGroup(channel, kTo, row).value, want) << int(behaviour);
    }
    const auto frames = panel.framesWithCode("NG");
    ASSERT_EQ(frames.size(), 3);
    // 80 = 10 for "%NG1A2B001" + 67 for the record (4 + 2 + 60 + 1) + 3 for "**\r".
    EXPECT_EQ(frames[0].raw.size(), 80);
    EXPECT_EQ(frames[0].raw, "%NG1A2B001" + TimeGroupRecord(row).text + "**\r");

    panel.clearFrames();
    // 12345 needs five digits, so the record fails before any frame is sent.
    const CommandOutcome bad = SendTimeGroup(channel, kTo, timeGroupRow(5, {{"Zaman Grup No", 12345}}));
    EXPECT_EQ(bad.value, -1);
    EXPECT_FALSE(bad.sent());
    EXPECT_TRUE(panel.frames().isEmpty());
}

TEST_F(TimeGroupCommands, EraseAllTimeGroupsWaitsItsDeadline)
{
    // S = 5 s scaled to 250 ms; a two-second command would give up at 100 ms.
    connectChannel();
    // The answer comes at 160 ms, between the two limits, so getting 1 shows the erase uses its
    // longer deadline.
    panel.late("EG", 160);
    EXPECT_EQ(EraseAllTimeGroups(channel, kTo), 1);
    EXPECT_EQ(panel.framesWithCode("EG")[0].raw, QByteArray("%EG1A2B001**\r"));
    // A 13-byte reply of dots around "EG" still counts as accepted, while the next reply, whole in
    // shape but with code XX, is refused.
    panel.rawReply("EG", "..EG.........");
    EXPECT_EQ(EraseAllTimeGroups(channel, kTo), 1);
    panel.rawReply("EG", "$XX1A2B001O**");
    EXPECT_EQ(EraseAllTimeGroups(channel, kTo), -1);
    panel.silent("EG");
    EXPECT_EQ(EraseAllTimeGroups(channel, kTo), 0);
}
