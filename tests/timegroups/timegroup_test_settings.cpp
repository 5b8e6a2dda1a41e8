// The type settings without widgets: which frame each type opens, how a
// box shows its column and what typed text it lets through to the column.

#include "timegroups/timegroupsettings.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

using namespace vt::timegroups;

// Lets gtest print a QString in a failure message as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A box name that does not exist fails the expectation with that name and returns a default
// TextInput, so the test goes on instead of calling value() on an empty optional.
TextInput input(const char *name)
{
    const auto in = textInput(QString::fromLatin1(name));
    EXPECT_TRUE(in.has_value()) << name;
    return in.value_or(TextInput{});
}

// Types 1 to 13 other than 7 each open a frame; 0, 7, out-of-range numbers, a null value, text
// that is not a number and 5.5 open none, while the text "13" counts as 13.
TEST(TimeGroupSettings, EachTypeOpensItsFrame)
{
    const std::pair<QVariant, const char *> cases[] = {
        {1, "frGroupTwoDate"},          {2, "frGroupTwoDate"},         {3, "frGroupTwoHour"},
        {4, "frGroupTwoHour"},          {5, "frGroupWeekly"},          {6, "frGroupMonthly"},
        {8, "frGroupMultiHourAllow"},   {9, "frGroupMultiHourAllow"},  {10, "frGroupMultiHourAllow"},
        {11, "frGroupSixHourAllow"},    {12, "frGroupSixHourAllow"},   {13, "frGroupWeeklyTimeLimit"},
        {QStringLiteral("13"), "frGroupWeeklyTimeLimit"},
        {0, ""}, {7, ""}, {99, ""}, {-1, ""}, {QVariant(), ""}, {QStringLiteral("x"), ""}, {5.5, ""},
    };
    for (const auto &[type, frame] : cases)
        EXPECT_EQ(frameOfType(type), QString::fromLatin1(frame)) << type.toString().toStdString();
}

// The counts come from the names' prefixes, so a box renamed outside those prefixes would change
// them.
TEST(TimeGroupSettings, EveryInputNamesAColumnOfItsFrame)
{
    // The table of the dialog: 15 txtFields, 16 txtWeeklyTwoTime, 7 + 1 + 31 + 7 check boxes.
    int fields = 0;
    int weekly = 0;
    for (const TextInput &in : textInputs()) {
        fields += in.name.startsWith(QLatin1String("txtFields(")) ? 1 : 0;
        weekly += in.name.startsWith(QLatin1String("txtWeeklyTwoTime(")) ? 1 : 0;
    }
    EXPECT_EQ(fields, 15);
    EXPECT_EQ(weekly, 16);
    EXPECT_EQ(checkInputs().size(), 46);
    // Spot checks that a box's index leads to the right column, such as txtFields(29) to "Saat 6".
    EXPECT_EQ(input("txtFields(29)").column, "Saat 6");
    EXPECT_EQ(input("txtWeeklyTwoTime(3)").column, "Pazartesi Baslangic Saati");
    EXPECT_EQ(input("txtWeeklyTwoTime(14)").column, "Pazar Bitis Saati");
    EXPECT_EQ(input("txtFields(8)").column, "Ek Saat 2");
    // The last check box of the monthly frame stands for day 31, in both its column and its
    // caption.
    EXPECT_EQ(checkInputsOf(QStringLiteral("frGroupMonthly")).last().column, "Gun31");
    EXPECT_EQ(checkInputsOf(QStringLiteral("frGroupMonthly")).last().caption, "31.Gün");
    // Every settings frame must have a caption to show.
    for (const QString &frame : settingsFrames())
        EXPECT_FALSE(frameCaption(frame).isEmpty()) << frame.toStdString();
}

// An hour box shows HH:mm and drops the seconds, even from a stored date-time such as "1899-12-30
// 08:05:00"; txtFields(22) keeps the seconds; txtFields(24) shows a date as dd/MM/yyyy, ignoring
// any time part; a null value shows nothing; 6.0 shows as "6".
TEST(TimeGroupSettings, ABoxShowsItsColumn)
{
    const struct
    {
        const char *box;
        QVariant stored;
        const char *shown;
    } cases[] = {
        {"txtWeeklyTwoTime(3)", QStringLiteral("08:00:00"), "08:00"},
        {"txtFields(21)", QStringLiteral("1899-12-30 08:05:00"), "08:05"},
        {"txtFields(22)", QStringLiteral("17:45:30"), "17:45:30"},
        {"txtFields(24)", QStringLiteral("2024-03-05"), "05/03/2024"},
        {"txtFields(24)", QStringLiteral("2024-03-05 00:00:00"), "05/03/2024"},
        {"txtFields(24)", QVariant(), ""},
        {"txtFields(9)", 6, "6"},
        {"txtFields(9)", 6.0, "6"},
        {"txtFields(18)", 3, "3"},
    };
    for (const auto &c : cases) {
        const TextInput in = input(c.box);
        EXPECT_EQ(inputText(in.kind, c.stored), QString::fromUtf8(c.shown)) << c.box;
    }
}

// inputValue gives the value to store or nothing when the text is refused, and prefixOf tells
// separately whether the text may stay in the box while typing goes on.
TEST(TimeGroupSettings, OnlyWhatTheColumnHoldsGetsThrough)
{
    const struct
    {
        const char *box;
        const char *typed;
        QVariant stored;   // invalid: refused
        bool beginning;    // may stand in the box while typed
    } cases[] = {
        {"txtFields(21)", "08:30", QTime(8, 30), true},
        {"txtFields(21)", "8:30", QTime(8, 30), true},
        {"txtFields(21)", "08:", QVariant(), true},
        {"txtFields(21)", "25:70", QVariant(), false},
        {"txtFields(21)", "23:60", QVariant(), false},
        {"txtFields(21)", "ab", QVariant(), false},
        {"txtFields(21)", "08:30:00", QVariant(), false},
        {"txtFields(22)", "08:30:15", QTime(8, 30, 15), true},
        {"txtFields(22)", "24:00:00", QVariant(), false},
        {"txtFields(24)", "05/03/2024", QDate(2024, 3, 5), true},
        {"txtFields(24)", "5/3/2024", QDate(2024, 3, 5), true},
        {"txtFields(24)", "2024-03-05", QDate(2024, 3, 5), true},
        {"txtFields(24)", "05/03", QVariant(), true},
        {"txtFields(24)", "31/02/2024", QVariant(), true},
        {"txtFields(24)", "32/01/2024", QVariant(), false},
        {"txtFields(24)", "05.03.2024", QVariant(), false},
        {"txtFields(9)", "23", 23, true},
        {"txtFields(9)", "100", QVariant(), false},
        {"txtFields(9)", "-1", QVariant(), false},
        {"txtFields(9)", "1a", QVariant(), false},
        {"txtFields(18)", "8", 8, true},
        {"txtFields(18)", "12", QVariant(), false},
        {"txtFields(8)", "x", QVariant(), false},
    };
    for (const auto &c : cases) {
        // Every failure inside the loop names the box and the typed text.
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        const TextInput in = input(c.box);
        const std::optional<QVariant> v = inputValue(in, QString::fromUtf8(c.typed));
        // An invalid stored value in the table marks a refused input.
        if (c.stored.isValid()) {
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(*v, c.stored);
        } else {
            EXPECT_FALSE(v.has_value());
        }
        EXPECT_EQ(prefixOf(in.kind, QString::fromUtf8(c.typed)), c.beginning);
    }
}

// Blank text in the date box gives a null value that clears the column, while blank text in a
// weekly hour box is refused outright.
TEST(TimeGroupSettings, AnEmptyBoxClearsOnlyAColumnThatMayBeEmpty)
{
    const std::optional<QVariant> date = inputValue(input("txtFields(24)"), QStringLiteral("  "));
    ASSERT_TRUE(date.has_value());
    EXPECT_TRUE(date->isNull());
    // The per-day hours are never empty.
    EXPECT_FALSE(inputValue(input("txtWeeklyTwoTime(3)"), QString()).has_value());
}

} // namespace
