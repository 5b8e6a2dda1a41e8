/*
 * Checks text conversion to and from the 1254 code page. encode returns no value when any
 * character has no byte, and decode maps bytes back to text. canEncode reports whether text fits,
 * encodeLossy writes ? for what does not, and encodeFixed pads or cuts to a width counted in
 * bytes.
 */
#include "platform/text1254.h"

#include <gtest/gtest.h>

using namespace vt::text1254;

TEST(Text1254, TurkishLettersHaveTheirBytes)
{
    const QString s = QStringLiteral("ĞİŞğış çÇöÖüÜ €");
    const auto bytes = encode(s);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArray("\xD0\xDD\xDE\xF0\xFD\xFE \xE7\xC7\xF6\xD6\xFC\xDC \x80"));
    EXPECT_EQ(decode(*bytes), s);
}

TEST(Text1254, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        const QString s = decode(one);
        // Bytes with no character decode to the Unicode replacement character, so they have
        // nothing to round-trip.
        if (s.at(0).unicode() == 0xFFFD)
            continue; // the five unassigned bytes
        EXPECT_EQ(encode(s).value_or(QByteArray()), one) << b;
    }
}

TEST(Text1254, RefusesWhatItCannotHold)
{
    EXPECT_FALSE(encode(QStringLiteral("Ð")));   // Latin-1 Eth gave its byte to Ğ
    EXPECT_FALSE(encode(QStringLiteral("日本")));
    EXPECT_FALSE(canEncode(QStringLiteral("aý")));  // ý (0xFD in Latin-1) is ı here
    EXPECT_EQ(encodeLossy(QStringLiteral("a日b")), QByteArray("a?b"));
}

TEST(Text1254, FixedWidthIsCountedInBytes)
{
    // "Kapı" is four bytes here, so two spaces pad it to six. Eighteen one-byte letters are cut to
    // 16.
    EXPECT_EQ(encodeFixed(QStringLiteral("Kapı"), 6).value(), QByteArray("Kap\xFD  "));
    EXPECT_EQ(encodeFixed(QStringLiteral("ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ"), 16)->size(), 16);
    EXPECT_FALSE(encodeFixed(QStringLiteral("日"), 16));
}
