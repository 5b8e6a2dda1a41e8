/*
 * Formats values into the protocol's fixed-width fields. Every decimal formatter here ends in
 * zeroPadText, which pads with zeros on the left or keeps the leading characters. SpacePad applies
 * the same rule on the right with spaces. The hexadecimal formatters give all zeros outside their
 * range.
 */
#include "protocol/fieldformat.h"

#include "platform/legacynumbers.h"

#include <cmath>

namespace vt::fmt {

QString zeroPadText(QString s, int width)
{
    if (width < 0)
        return s;
    // Too long a value keeps its leading characters: "12345" at width 3 gives "123". A sign is
    // padded like a digit, so "-5" at width 4 gives "00-5".
    if (width < s.size())
        return s.left(width);
    return QString(width - s.size(), u'0') + s;
}

QString ZeroPad(std::int16_t value, int width)
{
    return zeroPadText(QString::number(value), width);
}

QString ZeroPadLong(std::int32_t value, int width)
{
    return zeroPadText(QString::number(value), width);
}

QString ZeroPadLongLong(std::int64_t value, int width)
{
    return zeroPadText(QString::number(value), width);
}

QString ZeroPadVariant(const QVariant &value, int width)
{
    QString s;
    if (legacy::IsNumeric(value)) {
        const double d = value.typeId() == QMetaType::QString ? legacy::Val(value.toString())
                                                               : value.toDouble();
        // Whole numbers only: the access-file fields are IDs, codes and card
        // numbers, so a fraction is rounded the runtime's way. What no
        // 64-bit integer holds (1e55, infinity, NaN) is no such number and
        // is written like any other non-number.
        const double r = legacy::RoundHalfEven(d);
        // The bound stays below 2^63 (about 9.22e18), so the cast cannot overflow. Outside it s
        // stays empty and the field becomes all zeros.
        if (std::isfinite(r) && r >= -9.2e18 && r <= 9.2e18)
            s = QString::number(static_cast<long long>(r));
    }
    return zeroPadText(s, width);
}

QString SpacePad(const QString &text, int width)
{
    if (width < 0)
        return text;
    if (width < text.size())
        return text.left(width);
    return text + QString(width - text.size(), u' ');
}

QString FormatPanelNo(int n)
{
    const QString s = QString::number(n);
    // Three digits for 0..99, so 7 gives "007". Negative numbers and numbers from 100 up are
    // written as they are, so 1000 takes four characters.
    if (n >= 0 && n <= 9)
        return QStringLiteral("00") + s;
    if (n >= 10 && n <= 99)
        return QStringLiteral("0") + s;
    return s;
}

QString HexByte(int value)
{
    if (value < 0 || value > 255)
        return QStringLiteral("00");
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

QString HexWord(std::int64_t value)
{
    if (value < 0 || value > 65535)
        return QStringLiteral("0000");
    return QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

QString PadSerialText(const QString &text)
{
    const QString t = text.trimmed();
    // More than four characters after trimming gives "0000" rather than a cut serial. " ab " gives
    // "00ab", with no check that the characters are hexadecimal.
    if (t.size() > 4)
        return QStringLiteral("0000");
    return QString(4 - t.size(), u'0') + t;
}

} // namespace vt::fmt
