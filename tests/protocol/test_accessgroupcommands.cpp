/*
 * Checks that AccessGroupRecord turns a database detail row plus AccessGroupValues into the
 * 52-character text body a panel expects, and that SendAccessGroup and EraseAllAccessGroups
 * exchange frames with a fake panel. detailRow builds the row each record test starts from, and
 * tables of cases then vary one column or value and compare a slice of the body at its known
 * offset. The channel tests use the fixture's channel and panel: connectChannel runs before any
 * command, and the panel's behaviour for a code decides whether a command yields 1, -1 or 0.
 */
#include "channelfixture.h"
#include "protocol/accessgroupcommands.h"

#include "sqlrow.h"

#include <QSqlField>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

namespace {

// Group 7 on this panel: door 1 permitted under time group 3, doors 2..4
// not permitted, doors 2..8 under time group 1.
QSqlRecord detailRow(const QList<std::pair<QString, QVariant>> &changes = {}, int doorColumns = 8)
{
    // Kapi1 holds -1, a true value, so door 1 reads as permitted, while the 0 of doors 2..4 reads
    // as not permitted.
    QList<std::pair<QString, QVariant>> cols = {
        {"Kayit No", 1}, {"Grup No", 7}, {"Panel No", 1},
        {"Kapi1", -1},   {"Kapi2", 0},   {"Kapi3", 0},   {"Kapi4", 0},
    };
    // With doorColumns below 8 the later time-group columns are left out of the row entirely.
    for (int n = 1; n <= doorColumns; ++n)
        cols.append({QStringLiteral("Kapi%1 Zaman Grup No").arg(n), n == 1 ? 3 : 1});
    return vt::test::makeRow(cols, changes, QMetaType::fromType<int>());
}

// Layout by offset: group number in 4 digits at 0, eight 3-digit door time groups at 4, pass count
// in 3 digits at 28 and its zone in 2 at 31, inside count in 4 at 33 and its zone in 2 at 37, then
// one-digit options from 39 with door permissions 1..4 at 40..43.
const QByteArray kExampleBody = "0007003001001001001001001001000010000010100000000000";

} // namespace

TEST(AccessGroupRecord, ExampleGroupGivesTheKnownBody)
{
    const RecordBuild r = AccessGroupRecord(detailRow(), AccessGroupValues{});
    ASSERT_TRUE(r.ok()) << r.reason.toStdString();
    EXPECT_EQ(r.text, kExampleBody);
    EXPECT_EQ(r.text.size(), kAccessGroupRecordLength);
}

TEST(AccessGroupRecord, CountsAndZonesAreClampedAsThePanelsExpect)
{
    struct Case { const char *name; AccessGroupValues v; int offset; const char *want; };
    // Starts from default values and applies one setter, so each case changes a single field.
    auto with = [](auto set) { AccessGroupValues v; set(v); return v; };
    // Counts past their width wrap to zero (256 gives 000, 10000 gives 0000), while zones outside
    // 1..99 fall back to 01; the options case sets digit 39 and two flags that show as 1010 at
    // 48..51.
    const Case cases[] = {
        {"passCount 255", with([](auto &v) { v.passCount = 255; }), 28, "255"},
        {"passCount 256", with([](auto &v) { v.passCount = 256; }), 28, "000"},
        {"passCountZone 0", with([](auto &v) { v.passCountZone = 0; }), 31, "01"},
        {"passCountZone 99", with([](auto &v) { v.passCountZone = 99; }), 31, "99"},
        {"passCountZone 100", with([](auto &v) { v.passCountZone = 100; }), 31, "01"},
        {"passCountZone -4", with([](auto &v) { v.passCountZone = -4; }), 31, "01"},
        {"maxInCount 9999", with([](auto &v) { v.maxInCount = 9999; }), 33, "9999"},
        {"maxInCount 10000", with([](auto &v) { v.maxInCount = 10000; }), 33, "0000"},
        {"maxInZone 0", with([](auto &v) { v.maxInZone = 0; }), 37, "01"},
        {"maxInZone 99", with([](auto &v) { v.maxInZone = 99; }), 37, "99"},
        {"maxInZone 100", with([](auto &v) { v.maxInZone = 100; }), 37, "01"},
        {"options", with([](auto &v) {
             v.dailyApproval = 1;
             v.sameTagBlockOff = 1;
             v.clearInsideAtNight = 1;
         }), 39, "1" "1000" "0000" "1010"},
        {"antiPassbackOff", with([](auto &v) { v.antiPassbackOff = 1; }), 51, "1"},
    };
    for (const auto &c : cases) {
        const RecordBuild r = AccessGroupRecord(detailRow(), c.v);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.reason.toStdString();
        // Only the slice under test is compared, as long as the expected text.
        EXPECT_EQ(r.text.mid(c.offset, qstrlen(c.want)), QByteArray(c.want)) << c.name;
    }
}

TEST(AccessGroupRecord, DoorColumnsOfTheRow)
{
    // Permissions: Null is not permitted; any true value is.
    RecordBuild r = AccessGroupRecord(detailRow({{"Kapi1", QVariant()}, {"Kapi3", -1}}), {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text.mid(40, 4), QByteArray("0010"));

    // An older database without the columns of doors 5..8, or an empty one.
    r = AccessGroupRecord(detailRow({{"Kapi2 Zaman Grup No", QVariant()}}, 4), {});
    ASSERT_TRUE(r.ok()) << r.reason.toStdString();
    // A null time group on door 2 and the missing columns of doors 5..8 both come out as 000
    // rather than failing the record.
    EXPECT_EQ(r.text.mid(4, 24), QByteArray("003" "000" "001" "001" "000" "000" "000" "000"));
}

TEST(AccessGroupRecord, ValueThatDoesNotFitFailsTheRecord)
{
    struct Case { const char *name; QList<std::pair<QString, QVariant>> changes; AccessGroupValues v; const char *mentions; };
    AccessGroupValues negativePass;
    negativePass.passCount = -1;
    AccessGroupValues negativeIn;
    negativeIn.maxInCount = -20;
    AccessGroupValues option;
    option.localCapacityOff = 10;
    // Unlike over-large counts, negative counts and row values too wide for their field fail, and
    // the reason must name the column or value concerned.
    const Case cases[] = {
        {"group 10000", {{"Grup No", 10000}}, {}, "Grup No"},
        {"group empty", {{"Grup No", QVariant()}}, {}, "Grup No"},
        {"door time group 1000", {{"Kapi3 Zaman Grup No", 1000}}, {}, "Kapi3 Zaman Grup No"},
        {"door time group negative", {{"Kapi1 Zaman Grup No", -1}}, {}, "Kapi1 Zaman Grup No"},
        {"negative passage count", {}, negativePass, "passage count"},
        {"negative inside count", {}, negativeIn, "inside count"},
        {"two-digit option", {}, option, "local capacity"},
    };
    for (const auto &c : cases) {
        const RecordBuild r = AccessGroupRecord(detailRow(c.changes), c.v);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.reason.contains(QString::fromLatin1(c.mentions))) << c.name << ": " << r.reason.toStdString();
    }
}

class AccessGroupCommands : public ChannelFixture
{
};

TEST_F(AccessGroupCommands, SendAccessGroupFrameAndResults)
{
    connectChannel();
    using B = fake::FakePanel::Behaviour;
    // Accept yields 1, refuse -1 and no reply 0.
    const std::pair<B, int> cases[] = {{B::Accept, 1}, {B::Refuse, -1}, {B::Silent, 0}};
    for (const auto &[behaviour, want] : cases) {
        panel.behave("TN", behaviour);
        EXPECT_EQ(SendAccessGroup(channel, kTo, detailRow(), {}).value, want) << int(behaviour);
    }
    const auto frames = panel.framesWithCode("TN");
    ASSERT_EQ(frames.size(), 3);
    // The fixed header %TN1A2B001, the 52-character body and the trailer **\r make 10 + 52 + 3 =
    // 65 characters.
    EXPECT_EQ(frames[0].raw, "%TN1A2B001" + kExampleBody + "**\r");
    EXPECT_EQ(frames[0].raw.size(), 65);

    panel.clearFrames();
    // Group 12345 does not fit four digits, so the record fails before anything is written; value
    // -1 with sent() false tells this apart from a panel refusal.
    const CommandOutcome bad = SendAccessGroup(channel, kTo, detailRow({{"Grup No", 12345}}), {});
    EXPECT_EQ(bad.value, -1);
    EXPECT_FALSE(bad.sent());
    EXPECT_TRUE(panel.frames().isEmpty());
}

TEST_F(AccessGroupCommands, EraseAllAccessGroupsWaitsItsLongDeadline)
{
    // S = 12 s, scaled to 240 ms; a two-second command would give up at 40 ms.
    channel.setTiming(protocol::ChannelTiming::fast(0.02));
    connectChannel();
    panel.late("TE", 170); // "after 10 seconds" of 12
    // The 170 ms delay lies between the 40 ms short deadline and the 240 ms erase deadline, so
    // success shows the longer one is used.
    EXPECT_EQ(EraseAllAccessGroups(channel, kTo), 1);
    EXPECT_EQ(panel.framesWithCode("TE")[0].raw, QByteArray("%TE1A2B001**\r"));
    // A reply carrying the wrong code yields -1, like a refusal, rather than 0.
    panel.rawReply("TE", "$XX1A2B001O**");
    EXPECT_EQ(EraseAllAccessGroups(channel, kTo), -1);
    panel.silent("TE");
    // No reply at all gives 0 once the long deadline passes.
    EXPECT_EQ(EraseAllAccessGroups(channel, kTo), 0);
}
