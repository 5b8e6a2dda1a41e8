// The old runtime's number rules (Val, IsNumeric, CInt, CLng and the
// conversions of stored values) and the column readers the command records
// are built with, over any text and any double.
//
// Input: byte 0 chooses how the rest is read as text (UTF-8 or Latin-1);
// the first eight bytes of the rest are also read as a double.

#include "fuzzsupport.h"

#include "platform/legacynumbers.h"
#include "protocol/fieldformat.h"
#include "protocol/recordfields.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

using namespace vt;
namespace rowfields = vt::protocol::rowfields;

namespace {

bool allAsciiDigits(const QString &t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return !t.isEmpty();
}

void checkIntegerConversions(double v)
{
    if (const auto i = legacy::CInt(v)) {
        FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= 32768.5);
        FUZZ_CHECK(double(*i) == legacy::RoundHalfEven(v));
    } else {
        FUZZ_CHECK(!std::isfinite(v) || std::fabs(legacy::RoundHalfEven(v)) >= 32767.0);
    }
    if (const auto l = legacy::CLng(v)) {
        FUZZ_CHECK(double(*l) == legacy::RoundHalfEven(v));
    } else {
        FUZZ_CHECK(!std::isfinite(v) || std::fabs(legacy::RoundHalfEven(v)) >= 2147483647.0);
    }
    // Half to even: the rounded value is never more than a half away.
    if (std::isfinite(v))
        FUZZ_CHECK(std::fabs(legacy::RoundHalfEven(v) - v) <= 0.5);
}

void checkText(const QString &t)
{
    const double v = legacy::Val(t);
    FUZZ_CHECK(!std::isnan(v));
    checkIntegerConversions(v);

    const bool numeric = legacy::IsNumeric(t);
    const QVariant stored(t);
    FUZZ_CHECK(legacy::IsNumeric(stored) == numeric);
    // Text that is no number converts to nothing, and a Yes/No reads false.
    if (!numeric) {
        FUZZ_CHECK(!legacy::CInt(stored) && !legacy::CLng(stored) && !legacy::YesNo(stored));
        FUZZ_CHECK(legacy::ToInt16(stored, 7) == 7);
        FUZZ_CHECK(!rowfields::wholeNumber(stored));
    } else {
        // A text that is one number, blanks around it aside, reads as that
        // number whatever the blanks are.
        FUZZ_CHECK(v == legacy::Val(t.trimmed()));
        const auto i = legacy::CInt(stored);
        FUZZ_CHECK(!i || *i == legacy::CInt(v));
        FUZZ_CHECK(legacy::YesNo(stored) == (v != 0.0));
    }
    if (allAsciiDigits(t) && t.size() <= 9) {
        FUZZ_CHECK(numeric && v == double(t.toLongLong()));
        FUZZ_CHECK(legacy::CLng(stored) == std::optional<std::int32_t>(std::int32_t(t.toLongLong())));
    }

    // The column readers.
    if (const auto n = rowfields::wholeNumber(stored)) {
        FUZZ_CHECK(numeric && std::fabs(double(*n)) <= 9.0e15);
        FUZZ_CHECK(double(*n) == legacy::RoundHalfEven(v));
    }
    if (const auto time = rowfields::timeOfDay(stored))
        FUZZ_CHECK(time->isValid());
    if (const auto date = rowfields::calendarDate(stored))
        FUZZ_CHECK(date->isValid());
    FUZZ_CHECK(rowfields::isBlank(stored) == t.trimmed().isEmpty());

    // The access-file fields: width digits, whatever the value; zeros for
    // a number no 64-bit integer holds.
    for (int width : {0, 1, 3, 4, 10}) {
        const QString field = fmt::ZeroPadVariant(stored, width);
        FUZZ_CHECK(field.size() == width);
        if (numeric && !(std::fabs(v) < 1e19))
            FUZZ_CHECK(field == QString(width, u'0'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    const uint8_t how = in.byte();
    const QByteArrayView rest = in.rest();

    const QString text = (how & 1) ? QString::fromLatin1(rest) : QString::fromUtf8(rest);
    checkText(text);

    if (rest.size() >= 8) {
        double d;
        std::memcpy(&d, rest.data(), sizeof d);
        checkIntegerConversions(d);
        const QVariant stored(d);
        FUZZ_CHECK(legacy::IsNumeric(stored));
        FUZZ_CHECK(legacy::YesNo(stored) == (d != 0.0));
        if (const auto n = rowfields::wholeNumber(stored))
            FUZZ_CHECK(double(*n) == legacy::RoundHalfEven(d));
        for (int width : {1, 4, 10}) {
            const QString field = fmt::ZeroPadVariant(stored, width);
            FUZZ_CHECK(field.size() == width);
            if (!(std::fabs(d) < 1e19))
                FUZZ_CHECK(field == QString(width, u'0'));
        }
    }
    return 0;
}
