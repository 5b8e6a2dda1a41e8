#pragma once

// The number rules the stored data and the panels were shaped by: Val reads
// leading digits, IsNumeric accepts what Val-like conversion accepts, CInt and
// CLng round half to even and refuse values outside their ranges. Everybody
// uses these instead of re-deriving the rules inline.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace vt::legacy {

// Reads the longest numeric prefix of text: leading white space (no-break
// and other Unicode spaces too, as IsNumeric trims them), an optional sign,
// digits (blanks between them are skipped), one decimal point and an optional
// exponent; "&H" / "&O" prefixes read hexadecimal / octal. No number gives 0.
double Val(const QString &text);

// Val's reading where the digits it reads make a number a double can hold;
// nullopt where they do not ("1E400", "1E-400", "1E400abc"): such a text
// is no 0. A text without digits reads as Val reads it, 0.
std::optional<double> ValNumber(const QString &text);

// True when Val reads 0 from text and from any longer text that starts
// with it: Val's reading ends inside text (at a character no number goes
// on with: "abc", "-x", ".x", "0 x", "&Hg") with no number read. For the
// start of a text whose rest was not kept.
bool ValIsZeroWhateverFollows(const QString &text);

// True when Val's reading of text takes at least one digit: the text
// begins with a number (after blanks and a sign), whatever follows it
// ("0,4", "12abc", "&H1F"; not "", "abc", "-x", ".").
bool ValReadsDigits(const QString &text);

// True when the whole text, blanks around it aside, is one number: optional
// sign, digits with at most one decimal point, optional exponent, or a
// "&H"/"&O" literal. Empty and blank texts are not numeric.
bool IsNumeric(const QString &text);
bool IsNumeric(const QVariant &value);

// Round half to even, as the old runtime's integer conversions do.
double RoundHalfEven(double value);

// The number a stored value holds, as the old runtime reads it: a number as
// it is (a Boolean as -1 or 0), a text as Val reads it where IsNumeric
// accepts it ("&H4D2" is 1234, "1D3" 1000, " 12 " 12). nullopt for Null, an
// empty or non-numeric text, and a text whose number a double cannot hold
// ("1E400"): no failed reading stands for 0.
std::optional<double> NumberOf(const QVariant &value);

// Integer conversions with the old runtime's rounding; nullopt on overflow
// (the runtime raised an error there).
std::optional<std::int16_t> CInt(double value);
std::optional<std::int32_t> CLng(double value);

// The same for any stored value, read by NumberOf.
std::optional<std::int16_t> CInt(const QVariant &value);
std::optional<std::int32_t> CLng(const QVariant &value);

inline constexpr bool fitsInt16(long long v) { return v >= -32768 && v <= 32767; }
inline constexpr bool fitsInt32(long long v) { return v >= INT32_MIN && v <= INT32_MAX; }
inline constexpr bool fitsUInt16(long long v) { return v >= 0 && v <= 65535; }

// A TCP/UDP port is 1..65535; anything else is no port.
inline constexpr bool isValidPort(long long v) { return v >= 1 && v <= 65535; }

// A stored Yes/No value: true is -1, but any non-zero number reads as set.
bool YesNo(const QVariant &value);
inline constexpr int YesNoValue(bool b) { return b ? -1 : 0; }

// The value of a 16-bit field read from a column: non-numeric or Null gives
// fallback; out-of-range values give fallback too (the old code raised
// errors there and went on with what the field held).
std::int16_t ToInt16(const QVariant &value, std::int16_t fallback = 0);

} // namespace vt::legacy
