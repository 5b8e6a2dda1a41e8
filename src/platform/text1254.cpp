/*
 * Converts between QString and Windows-1254 bytes one character at a time. toUnicode maps a byte
 * to one UTF-16 unit, and fromUnicode maps a unit back or returns -1 when it has no byte. The
 * public encoders build on fromUnicode and decode builds on toUnicode. encode and encodeFixed give
 * up at the first unmappable character, while encodeLossy puts '?' in its place.
 */
#include "text1254.h"

#include <array>

namespace vt::text1254 {

namespace {

// 0x80..0x9F; 0 marks an unassigned byte.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178,
};

char16_t toUnicode(unsigned char b)
{
    // Bytes below 0x80 are ASCII and map to themselves, e.g. 0x41 stays 'A'.
    if (b < 0x80)
        return b;
    // 0x80..0x9F index kHigh at b - 0x80; a zero entry yields U+FFFD.
    if (b < 0xA0)
        return kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(0xFFFD);
    switch (b) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return b;         // the rest matches Latin-1
    }
}

int fromUnicode(char16_t c)
{
    if (c < 0x80)
        return c;
    switch (c) {
    case 0x011E: return 0xD0;
    case 0x0130: return 0xDD;
    case 0x015E: return 0xDE;
    case 0x011F: return 0xF0;
    case 0x0131: return 0xFD;
    case 0x015F: return 0xFE;
    case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE:
        return -1; // these Latin-1 letters gave their bytes to Turkish ones
    default: break;
    }
    // The remaining Latin-1 range keeps its own value as the byte.
    if (c >= 0xA0 && c <= 0xFF)
        return c;
    // Other characters are searched for in kHigh, skipping zero entries, so an unassigned byte is
    // never produced.
    for (int i = 0; i < int(kHigh.size()); ++i)
        if (kHigh[i] && kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

bool canEncode(const QString &text)
{
    for (QChar ch : text)
        if (fromUnicode(ch.unicode()) < 0)
            return false;
    return true;
}

std::optional<QByteArray> encode(const QString &text)
{
    QByteArray out;
    // Each UTF-16 unit becomes one byte, and a surrogate maps to no byte, so characters outside
    // the BMP always fail.
    out.reserve(text.size());
    for (QChar ch : text) {
        const int b = fromUnicode(ch.unicode());
        if (b < 0)
            return std::nullopt;
        out.append(char(b));
    }
    return out;
}

QByteArray encodeLossy(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const int b = fromUnicode(ch.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(QChar(toUnicode(static_cast<unsigned char>(b))));
    return out;
}

std::optional<QByteArray> encodeFixed(const QString &text, int width, char pad)
{
    auto bytes = encode(text);
    if (!bytes)
        return std::nullopt;
    // A negative width means no fixed width: the bytes come back unchanged.
    if (width < 0)
        return bytes;
    // Width 3 cuts "abcd" to "abc" and pads "a" to "a" plus two pad bytes.
    if (bytes->size() > width)
        bytes->truncate(width);
    else
        bytes->append(QByteArray(width - bytes->size(), pad));
    return bytes;
}

} // namespace vt::text1254
