#pragma once

// Turkish free text on the wire and in Config.cfg is Windows-1254, one byte
// per character. Fields are padded and cut by bytes, never by UTF-16 units.

#include <QByteArray>
#include <QString>
#include <optional>

namespace vt::text1254 {

// True when every character of text has a Windows-1254 byte.
bool canEncode(const QString &text);

// The bytes of text; nullopt when a character has no Windows-1254 byte.
std::optional<QByteArray> encode(const QString &text);

// Lossy form for places that must produce something: unmappable characters
// become '?'.
QByteArray encodeLossy(const QString &text);

// Every byte has a character (the five unassigned bytes map to U+FFFD).
QString decode(const QByteArray &bytes);

// text encoded, then cut to width bytes or padded with `pad` to width bytes.
std::optional<QByteArray> encodeFixed(const QString &text, int width, char pad = ' ');

} // namespace vt::text1254
