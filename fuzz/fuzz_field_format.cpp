// The fixed-width field formats every frame is built with: whatever they are
// given, each returns a text of its field's width (or the bare number the
// panel-number rule allows) and the hexadecimal fields read back. A command
// body takes a number only when all of its digits fit the field.
//
// Input: byte 0 the width, then a 64-bit value, then a text (UTF-8).

#include "fuzzsupport.h"

#include "protocol/commandbody.h"
#include "protocol/fieldformat.h"

#include <cstring>

using namespace vt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    const int width = int(int8_t(in.byte())); // negative widths too
    const QByteArrayView raw = in.take(8);
    std::int64_t v = 0;
    std::memcpy(&v, raw.data(), size_t(raw.size()));
    const QString text = QString::fromUtf8(in.rest());

    const auto padded = [&](const QString &digits, const QString &result) {
        if (width < 0)
            FUZZ_CHECK(result == digits);
        else
            FUZZ_CHECK(result.size() == width);
        // A field keeps the first characters of a value too long for it.
        if (width >= 0 && digits.size() >= width)
            FUZZ_CHECK(digits.startsWith(result));
        else if (width >= 0)
            FUZZ_CHECK(result.endsWith(digits) && result.first(width - digits.size()).count(u'0') == width - digits.size());
    };
    padded(QString::number(std::int16_t(v)), fmt::ZeroPad(std::int16_t(v), width));
    padded(QString::number(std::int32_t(v)), fmt::ZeroPadLong(std::int32_t(v), width));
    padded(QString::number(v), fmt::ZeroPadLongLong(v, width));
    padded(QString::number(std::int32_t(v)), fmt::ZeroPadVariant(QVariant(std::int32_t(v)), width));

    const QString spaced = fmt::SpacePad(text, width);
    FUZZ_CHECK(width < 0 ? spaced == text : spaced.size() == width);
    FUZZ_CHECK(width < 0 || spaced.startsWith(text.left(width)));

    const int n = int(std::int16_t(v));
    const QString panelNo = fmt::FormatPanelNo(n);
    if (n >= 0 && n <= 255)
        FUZZ_CHECK(panelNo.size() == 3 && panelNo.toInt() == n);
    else
        FUZZ_CHECK(panelNo == QString::number(n));

    const QString hexByte = fmt::HexByte(n);
    FUZZ_CHECK(hexByte.size() == 2 && hexByte == hexByte.toUpper());
    FUZZ_CHECK(hexByte.toInt(nullptr, 16) == (n >= 0 && n <= 255 ? n : 0));
    const QString hexWord = fmt::HexWord(v);
    FUZZ_CHECK(hexWord.size() == 4 && hexWord.toInt(nullptr, 16) == (v >= 0 && v <= 65535 ? v : 0));
    FUZZ_CHECK(fmt::SerialToHex(v) == hexWord);

    // A command body field: the number zero-padded when it fits, otherwise
    // a reason and zeros that keep the next field in its place.
    const bool fits = v >= 0 && width >= 1 && QString::number(v).size() <= width;
    FUZZ_CHECK(vt::protocol::fitsDigits(v, width) == fits);
    vt::protocol::CommandBody body;
    body.number(QStringLiteral("value"), v, width).number(QStringLiteral("next"), 7, 1);
    FUZZ_CHECK(body.ok() == fits && body.reason().isEmpty() == fits);
    const QByteArray first = fits ? fmt::ZeroPadLongLong(v, width).toLatin1() : QByteArray(std::max(width, 0), '0');
    FUZZ_CHECK(body.bytes() == first + "7");
    if (fits)
        FUZZ_CHECK(QByteArray::number(v) == QByteArray::number(body.bytes().chopped(1).toLongLong()));

    const QString serial = fmt::PadSerialText(text);
    const QString trimmed = text.trimmed();
    if (trimmed.size() > 4)
        FUZZ_CHECK(serial == QStringLiteral("0000"));
    else
        FUZZ_CHECK(serial == QString(4 - trimmed.size(), u'0') + trimmed);
    return 0;
}
