#include "platform/legacynumbers.h"
#include "platform/wincolor.h"

#include <gtest/gtest.h>

using namespace vt::legacy;

TEST(LegacyNumbers, ValReadsLeadingNumber)
{
    struct Case { const char *text; double value; };
    const Case cases[] = {
        {"123", 123}, {"  42abc", 42}, {"1 2 3", 123}, {"-7", -7}, {"+5", 5},
        {"3.5x", 3.5}, {"1e3", 1000}, {"1.5E+2", 150}, {"2D1", 20}, {"abc", 0}, {"", 0},
        {"&H1A", 26}, {"&HFFFF", -1}, {"&O17", 15}, {".5", 0.5}, {"12.3.4", 12.3}, {"- 3", -3},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Val's reading where the digits it reads fit a double; digits that make a
// number too large or too small for one are no number, never 0 (Val's own
// reading of them).
TEST(LegacyNumbers, ValNumberIsNoneWhereTheDigitsReadDoNotFitADouble)
{
    struct Case { const char *text; std::optional<double> value; };
    const Case cases[] = {
        {"12abc", 12}, {"", 0}, {"abc", 0}, {"&H4D2", 1234}, {"1E308", 1e308}, {"0E400", 0}, {"-0D999x", 0},
        {"1E400", std::nullopt}, {"-1E400", std::nullopt}, {"1E-400", std::nullopt}, {" 1D-400 x", std::nullopt},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ValNumber(text), c.value) << c.text;
        EXPECT_EQ(Val(text), c.value.value_or(0)) << c.text;
    }
}

// The start of a text whose rest is unknown reads as no number only when
// nothing that may follow could make one: each start said to reads as 0
// with rests that make a number of any start that can begin one, and each
// start said not to is a number already or becomes one with such a rest.
// A sign, a point or a zero followed by something no number goes on with
// ends the reading as surely as a letter does.
TEST(LegacyNumbers, ValIsZeroWhateverFollowsOnlyWhereNothingCanMakeANumber)
{
    struct Case { QString start; bool zero; };
    const Case cases[] = {
        {"abc", true},  {"  kırk", true}, {"\u00A0x1", true}, {"#N/A", true}, {"e5", true},
        {"-x", true},   {".x", true},     {"- x", true},       {"+.y", true},   {"0x", true},
        {"0 x", true},  {"0.0.", true},   {"&x", true},        {"&Hg", true},   {"&H0g", true},
        {"-" + QString(300, u'x'), true}, {"." + QString(300, u'x'), true},
        {"0", false},   {"00", false},    {"  ", false},       {"", false},     {"-", false},
        {"+", false},   {".", false},     {"&", false},        {"&H", false},   {"12x", false},
        {"- ", false},  {"0 ", false},    {"0.0", false},      {"&H0", false},  {"&O", false},
    };
    const char *const rests[] = {"1", " 1", "H1F", "O7", "1e3"};
    for (const auto &c : cases) {
        EXPECT_EQ(ValIsZeroWhateverFollows(c.start), c.zero) << c.start.left(20).toStdString();
        bool becomesANumber = Val(c.start) != 0;
        for (const char *rest : rests) {
            const double v = Val(c.start + QString::fromUtf8(rest));
            if (c.zero) {
                EXPECT_EQ(v, 0) << c.start.left(20).toStdString() << rest;
            }
            becomesANumber = becomesANumber || v != 0;
        }
        EXPECT_EQ(becomesANumber, !c.zero) << c.start.left(20).toStdString();
    }
}

// Whether the reading takes a digit, whatever stops it: a number cut short
// ("0,4", "0x") is told from a text that holds none.
TEST(LegacyNumbers, ValReadsDigitsWhereAnyNumberBegins)
{
    struct Case { const char *text; bool digits; };
    const Case cases[] = {
        {"0", true},   {"0,4", true},  {" 0x", true},  {"-0;7", true}, {"- 1", true}, {".5", true},
        {"&H0", true}, {"&O7z", true}, {"12abc", true}, {"", false},   {"  ", false}, {"abc", false},
        {"-x", false}, {".", false},   {"+.y", false}, {"&Hg", false}, {"e5", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValReadsDigits(QString::fromUtf8(c.text)), c.digits) << c.text;
}

TEST(LegacyNumbers, IsNumericWholeText)
{
    struct Case { const char *text; bool numeric; };
    const Case cases[] = {
        {"12", true}, {" 12 ", true}, {"-3.5", true}, {"1e5", true}, {"&H1F", true},
        {"12a", false}, {"", false}, {"  ", false}, {"1 2", false}, {"e5", false}, {".", false},
        {"1.2.3", false}, {"&HZ", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.numeric) << c.text;
    EXPECT_FALSE(IsNumeric(QVariant()));
    EXPECT_TRUE(IsNumeric(QVariant(7)));
}

// A stored text that IsNumeric accepts converts to its own number, whatever
// white space leads it (a no-break space from a pasted cell, a vertical
// tab): never to 0, which would send card number 0 to a panel.
TEST(LegacyNumbers, NumericTextWithOtherWhiteSpaceReadsItsNumber)
{
    const QString texts[] = {QStringLiteral("\u00A012345"), QStringLiteral("\v12345"), QStringLiteral("\f12345 "),
                             QStringLiteral("\u3000 12345\u00A0")};
    for (const QString &t : texts) {
        ASSERT_TRUE(IsNumeric(t)) << t.toStdString();
        EXPECT_DOUBLE_EQ(Val(t), 12345) << t.toStdString();
        EXPECT_EQ(CLng(QVariant(t)), 12345) << t.toStdString();
        EXPECT_EQ(CInt(QVariant(t)), 12345) << t.toStdString();
    }
    EXPECT_TRUE(YesNo(QVariant(QStringLiteral("\u00A0-1"))));
}

// A stored value is the number its spelling gives, whatever type holds
// it (a text, the bytes of a blob); what holds no number a double can
// carry is none, never 0.
TEST(LegacyNumbers, AStoredValueIsTheNumberItSpells)
{
    const struct
    {
        QVariant stored;
        std::optional<double> number;
    } cases[] = {
        {1234, 1234.0},
        {1.5, 1.5},
        {true, -1.0},
        {QStringLiteral("&H4D2"), 1234.0},
        {QByteArray("&H4D2"), 1234.0},
        {QStringLiteral("&O2322"), 1234.0},
        {QStringLiteral("1D3"), 1000.0},
        {QByteArray("1D3"), 1000.0},
        {QStringLiteral(" 12 "), 12.0},
        {QStringLiteral("&HFFFF"), -1.0},
        {QStringLiteral("1E400"), std::nullopt},
        {QStringLiteral("1E-400"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString() + " of "
                     + (c.stored.isValid() ? c.stored.typeName() : "no value"));
        EXPECT_EQ(NumberOf(c.stored), c.number);
        EXPECT_EQ(CLng(c.stored), c.number ? CLng(*c.number) : std::nullopt);
    }
}

TEST(LegacyNumbers, CIntRoundsHalfToEvenAndRefusesOverflow)
{
    struct Case { double in; std::optional<std::int16_t> out; };
    const Case cases[] = {
        {12.5, 12}, {13.5, 14}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
        {32767, 32767}, {32767.5, std::nullopt}, {-32768, -32768}, {-32768.6, std::nullopt},
        {1e10, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CInt(c.in), c.out) << c.in;
    EXPECT_EQ(CLng(2147483647.0), 2147483647);
    EXPECT_EQ(CLng(2147483648.0), std::nullopt);
    EXPECT_EQ(CInt(QVariant(QStringLiteral("12.5"))), 12);
    EXPECT_EQ(CInt(QVariant(QStringLiteral("12a"))), std::nullopt);
    EXPECT_EQ(CInt(QVariant()), std::nullopt);
}

TEST(LegacyNumbers, YesNoAndRanges)
{
    EXPECT_TRUE(YesNo(QVariant(-1)));
    EXPECT_TRUE(YesNo(QVariant(1)));
    EXPECT_TRUE(YesNo(QVariant(true)));
    EXPECT_FALSE(YesNo(QVariant(0)));
    EXPECT_FALSE(YesNo(QVariant()));
    EXPECT_FALSE(YesNo(QVariant(QString())));
    EXPECT_EQ(YesNoValue(true), -1);
    EXPECT_TRUE(isValidPort(65535));
    EXPECT_FALSE(isValidPort(0));
    EXPECT_FALSE(isValidPort(65536));
    EXPECT_FALSE(fitsInt16(32768));
    EXPECT_EQ(ToInt16(QVariant(40000), 9), 9);
}

TEST(WinColor, BgrRoundTrip)
{
    const QColor c = vt::fromBgr(0x0000FF); // red in BBGGRR
    EXPECT_EQ(c, QColor(255, 0, 0));
    EXPECT_EQ(vt::toBgr(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(vt::fromBgr(0xC0FFC0), QColor(0xC0, 0xFF, 0xC0));
}
