#pragma once

// Text of the single-byte code pages older files carry (an Excel 5/95
// workbook names its own in a record): the Windows pages 874 and 1250-1258
// and Mac Roman, each byte to its character.

#include <QByteArrayView>
#include <QString>

namespace vt::codepage {

// bytes as text of that page, numbered as a workbook numbers it (1251 for
// Cyrillic, 10000 or 32768 for Mac Roman, 32769 for Windows Latin 1, 367
// for ASCII). A page it does not know reads as Windows Latin 1 (1252), the
// page such files are written in most often; a byte the page leaves
// unassigned reads as U+FFFD.
QString decode(int page, QByteArrayView bytes);

} // namespace vt::codepage
