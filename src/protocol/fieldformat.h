#pragma once

// The fixed-width fields of the panel protocol. Pure functions that never
// fail: a value too long for its field keeps its first characters (decimal
// and text fields) or becomes zeros (hexadecimal fields). Callers that must
// not lose digits check the value's range before they format it.

#include <QString>
#include <QVariant>
#include <cstdint>

namespace vt::fmt {

QString ZeroPad(std::int16_t value, int width);
QString ZeroPadLong(std::int32_t value, int width);
// Numbers and numeric texts are written as whole numbers; anything else
// (Null, text that is no number, a number beyond 64 bits, NaN) gives width
// zeros.
QString ZeroPadVariant(const QVariant &value, int width);
QString SpacePad(const QString &text, int width);
QString FormatPanelNo(int n);
QString HexByte(int value);
QString HexWord(std::int64_t value);
inline QString SerialToHex(std::int64_t value) { return HexWord(value); }
QString PadSerialText(const QString &text);

// The padding rule shared by the ZeroPad family, on a ready decimal text.
QString zeroPadText(QString s, int width);

// Wider card numbers (10 digits need more than 31 bits): the same rule over
// a 64-bit value.
QString ZeroPadLongLong(std::int64_t value, int width);

} // namespace vt::fmt
