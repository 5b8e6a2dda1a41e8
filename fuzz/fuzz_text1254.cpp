// Windows-1254, the code page of Turkish names on the wire and in
// Config.cfg: bytes to text and back, and text to bytes and back.
//
// Input: byte 0 the field width; the rest is read both as Windows-1254
// bytes and as UTF-16 text.

#include "fuzzsupport.h"

#include "platform/text1254.h"

using namespace vt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    const int width = int(int8_t(in.byte()));
    const QByteArray bytes = in.rest().toByteArray();

    // Every byte is one character; only the unassigned ones fail to go back.
    const QString decoded = text1254::decode(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    const bool unassigned = decoded.contains(QChar(0xFFFD));
    FUZZ_CHECK(text1254::canEncode(decoded) == !unassigned);
    const auto back = text1254::encode(decoded);
    FUZZ_CHECK(back.has_value() == !unassigned);
    if (back)
        FUZZ_CHECK(*back == bytes);
    FUZZ_CHECK(text1254::encodeLossy(decoded).size() == bytes.size());

    // Any text: encodable exactly when every character has a byte, and then
    // it reads back unchanged.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    const auto encoded = text1254::encode(text);
    FUZZ_CHECK(encoded.has_value() == text1254::canEncode(text));
    const QByteArray lossy = text1254::encodeLossy(text);
    FUZZ_CHECK(lossy.size() == text.size());
    if (encoded) {
        FUZZ_CHECK(encoded->size() == text.size() && *encoded == lossy);
        FUZZ_CHECK(text1254::decode(*encoded) == text);
    }

    // A fixed field is cut or padded by bytes.
    const auto fixed = text1254::encodeFixed(text, width, ' ');
    FUZZ_CHECK(fixed.has_value() == encoded.has_value());
    if (fixed) {
        FUZZ_CHECK(width < 0 ? *fixed == *encoded : fixed->size() == width);
        FUZZ_CHECK(width < 0 || encoded->startsWith(fixed->first(std::min<qsizetype>(width, encoded->size()))));
    }
    return 0;
}
