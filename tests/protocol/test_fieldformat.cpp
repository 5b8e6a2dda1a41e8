/*
 * Pins the field formatters at their edges, one expected string per call. Zero padding fills on
 * the left and cuts longer digits from the right, and hex fields give zeros for values outside
 * their range. Variant padding gives zeros for anything that is not a finite number within 64
 * bits, and the panel number pads to three digits but keeps wider values whole.
 */
#include "protocol/fieldformat.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vt::fmt;

// For example, ZeroPad(20000, 4) keeps the leading "2000", and ZeroPad(-5, 3) pads the text "-5"
// to "0-5".
TEST(FieldFormat, EdgeTable)
{
    // got is computed while the array is built, so every call runs before any comparison.
    struct Case { QString got; const char *want; };
    const Case cases[] = {
        {ZeroPad(7, 3), "007"},
        {ZeroPad(20000, 4), "2000"},
        {ZeroPad(-5, 3), "0-5"},
        {ZeroPad(0, 2), "00"},
        {ZeroPad(12, 0), ""},
        {ZeroPad(12, -1), "12"},
        {ZeroPadLong(9876543, 10), "0009876543"},
        {ZeroPadVariant(QVariant(), 4), "0000"},
        {ZeroPadVariant(QVariant(QStringLiteral("abc")), 3), "000"},
        {ZeroPadVariant(QVariant(QStringLiteral("42")), 5), "00042"},
        {ZeroPadVariant(QVariant(1234567890LL), 10), "1234567890"},
        // Numbers beyond any 64-bit integer, and NaN, are no such number:
        // zeros, not the digits of whatever an overflowing cast gives.
        {ZeroPadVariant(QVariant(QStringLiteral("1e55")), 4), "0000"},
        {ZeroPadVariant(QVariant(QStringLiteral("-1e55")), 4), "0000"},
        {ZeroPadVariant(QVariant(QStringLiteral("9E99")), 4), "0000"},
        {ZeroPadVariant(QVariant(QStringLiteral("nan")), 4), "0000"},
        {ZeroPadVariant(QVariant(QStringLiteral("inf")), 4), "0000"},
        {ZeroPadVariant(QVariant(1e55), 4), "0000"},
        {ZeroPadVariant(QVariant(-1e55), 4), "0000"},
        {ZeroPadVariant(QVariant(std::numeric_limits<double>::quiet_NaN()), 4), "0000"},
        {ZeroPadVariant(QVariant(std::numeric_limits<double>::infinity()), 4), "0000"},
        {ZeroPadVariant(QVariant(QStringLiteral("1e15")), 16), "1000000000000000"},
        {SpacePad(QStringLiteral("ABC"), 5), "ABC  "},
        {SpacePad(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 16), "ABCDEFGHIJKLMNOP"},
        {SpacePad(QStringLiteral(" x"), 3), " x "},
        {FormatPanelNo(7), "007"},
        {FormatPanelNo(42), "042"},
        {FormatPanelNo(255), "255"},
        {FormatPanelNo(256), "256"},
        {FormatPanelNo(-1), "-1"},
        {FormatPanelNo(1000), "1000"},
        {FormatPanelNo(0), "000"},
        {HexByte(0), "00"},
        {HexByte(10), "0A"},
        {HexByte(255), "FF"},
        {HexByte(256), "00"},
        {HexByte(-1), "00"},
        {HexWord(255), "00FF"},
        {HexWord(6699), "1A2B"},
        {HexWord(65536), "0000"},
        {HexWord(-1), "0000"},
        {SerialToHex(6699), "1A2B"},
        {PadSerialText(QString()), "0000"},
        {PadSerialText(QStringLiteral("1A")), "001A"},
        {PadSerialText(QStringLiteral("1A2B")), "1A2B"},
        {PadSerialText(QStringLiteral("1A2B3")), "0000"},
        {PadSerialText(QStringLiteral(" 12")), "0012"},
        {ZeroPadLongLong(9999999999LL, 10), "9999999999"},
    };
    // Counts cases, so a failure names the index of the row that gave it.
    int i = 0;
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want)) << "case " << i++;
}
