#include "legacynumbers.h"

#include <cmath>

namespace vt::legacy {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Parses "&H.." or "&O.." starting at i (which points at '&'); returns true
// and the value when at least one digit follows.
bool parseRadixLiteral(const QString &s, qsizetype &i, double &out)
{
    if (i + 1 >= s.size())
        return false;
    const QChar kind = s.at(i + 1).toUpper();
    int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (!base)
        return false;
    qsizetype j = i + 2;
    long long v = 0;
    int digits = 0;
    while (j < s.size()) {
        int d = -1;
        const QChar c = s.at(j).toUpper();
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        if (d < 0 || d >= base)
            break;
        v = v * base + d;
        if (v > 0xFFFFFFFFLL)
            v &= 0xFFFFFFFFLL;
        ++digits;
        ++j;
    }
    if (!digits)
        return false;
    // Up to four hex digits make a 16-bit literal, more a 32-bit one; both
    // are signed as the runtime reads them.
    if (digits <= 4 && base == 16 && v > 0x7FFF && v <= 0xFFFF)
        v -= 0x10000;
    else if (v > 0x7FFFFFFF && v <= 0xFFFFFFFFLL)
        v -= 0x100000000LL;
    out = double(v);
    i = j;
    return true;
}

// Scans a decimal number at i. skipInnerBlanks: Val ignores blanks between
// digits. Returns the number of mantissa digits read.
int scanDecimal(const QString &s, qsizetype &i, bool skipInnerBlanks, QString &mantissa)
{
    int digits = 0;
    bool seenPoint = false;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            mantissa += c;
            ++digits;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            mantissa += c;
        } else if (skipInnerBlanks && isBlank(c)) {
            // skipped
        } else {
            break;
        }
        ++i;
    }
    return digits;
}

bool scanExponent(const QString &s, qsizetype &i, QString &out)
{
    if (i >= s.size())
        return false;
    const QChar e = s.at(i).toUpper();
    if (e != u'E' && e != u'D')
        return false;
    qsizetype j = i + 1;
    QString exp = QStringLiteral("e");
    if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
        exp += s.at(j++);
    int digits = 0;
    while (j < s.size() && s.at(j).isDigit() && s.at(j).unicode() < 128) {
        exp += s.at(j++);
        ++digits;
    }
    if (!digits)
        return false;
    out += exp;
    i = j;
    return true;
}

} // namespace

namespace {

// The rest of s from i is the start of an exponent ("e", "E+", "D-"): the
// digits that would make it one may follow.
bool exponentMayFollow(const QString &s, qsizetype i)
{
    if (i >= s.size())
        return false;
    const QChar e = s.at(i).toUpper();
    if (e != u'E' && e != u'D')
        return false;
    return i + 1 == s.size() || (i + 2 == s.size() && (s.at(i + 1) == u'+' || s.at(i + 1) == u'-'));
}

// Val's reading of text: the number, and in stop where the reading ended
// (text.size() when what follows the text could still be part of it).
// fits, when given, is false where the digits read make a number a double
// cannot hold (over- or underflow), which reads as 0.
double valRead(const QString &text, qsizetype &stop, bool *fits = nullptr)
{
    if (fits)
        *fits = true;
    // Leading white space of any kind, as IsNumeric trims it: a number that
    // IsNumeric accepts must read as that number here too.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && text.at(i) == u'&') {
        double v = 0;
        stop = i;
        if (parseRadixLiteral(text, stop, v))
            return v;
        // "&", "&H" or "&O" may still become a literal; any other
        // character after them ends the reading.
        const bool prefix = i + 1 < text.size() && (text.at(i + 1).toUpper() == u'H' || text.at(i + 1).toUpper() == u'O');
        stop = qMin(text.size(), i + (prefix ? 2 : 1));
        return 0.0;
    }
    QString num;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        num += text.at(i++);
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    const int digits = scanDecimal(text, i, true, num);
    if (!digits) {
        stop = i;
        return 0.0;
    }
    if (!scanExponent(text, i, num) && exponentMayFollow(text, i))
        i = text.size();
    stop = i;
    bool ok = false;
    const double v = num.toDouble(&ok);
    if (fits)
        *fits = ok;
    return ok ? v : 0.0;
}

} // namespace

double Val(const QString &text)
{
    qsizetype stop = 0;
    return valRead(text, stop);
}

std::optional<double> ValNumber(const QString &text)
{
    qsizetype stop = 0;
    bool fits = true;
    const double v = valRead(text, stop, &fits);
    if (!fits)
        return std::nullopt;
    return v;
}

bool ValIsZeroWhateverFollows(const QString &text)
{
    // Where the reading ends inside the text, nothing after it is read.
    qsizetype stop = 0;
    const double v = valRead(text, stop);
    return stop < text.size() && v == 0;
}

bool ValReadsDigits(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && text.at(i) == u'&') {
        double v = 0;
        return parseRadixLiteral(text, i, v);
    }
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    QString num;
    return scanDecimal(text, i, true, num) > 0;
}

bool IsNumeric(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    if (t.at(0) == u'&') {
        double v = 0;
        return parseRadixLiteral(t, i, v) && i == t.size();
    }
    QString num;
    if (t.at(i) == u'-' || t.at(i) == u'+')
        ++i;
    if (!scanDecimal(t, i, false, num))
        return false;
    scanExponent(t, i, num);
    return i == t.size();
}

bool IsNumeric(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return true;
    default:
        return IsNumeric(value.toString());
    }
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode is to-nearest-even
}

std::optional<std::int16_t> CInt(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = RoundHalfEven(value);
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> CLng(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = RoundHalfEven(value);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::optional<double> NumberOf(const QVariant &value)
{
    if (!IsNumeric(value))
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UShort:
        return value.toDouble();
    default:
        break;
    }
    // Any other value (a text, bytes) by its text, as IsNumeric read it:
    // converted as the value itself, "&H4D2" would read as 0.
    qsizetype stop = 0;
    bool fits = true;
    const double v = valRead(value.toString(), stop, &fits);
    if (!fits)
        return std::nullopt;
    return v;
}

std::optional<std::int16_t> CInt(const QVariant &value)
{
    const auto n = NumberOf(value);
    return n ? CInt(*n) : std::nullopt;
}

std::optional<std::int32_t> CLng(const QVariant &value)
{
    const auto n = NumberOf(value);
    return n ? CLng(*n) : std::nullopt;
}

bool YesNo(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const auto n = NumberOf(value);
    return n && *n != 0.0;
}

std::int16_t ToInt16(const QVariant &value, std::int16_t fallback)
{
    const auto v = CInt(value);
    return v ? *v : fallback;
}

} // namespace vt::legacy
