/*
 * Builds the frames sent to a panel and judges the text that comes back. PanelCommand writes "%",
 * the code, headerAddress (serialDigits and then the panel number), the body and a closing "**\r";
 * the PanelAddress overloads only unpack the struct. The reply tests work on the whole received
 * text: findReply finds "$" + code, and the tests that use it fall back to a fixed position when
 * that reply is not found.
 */
#include "protocol/panelcommand.h"

#include "protocol/fieldformat.h"

#include <algorithm>

namespace vt::protocol {

QByteArray serialDigits(int serialHigh, int serialLow)
{
    return (fmt::HexByte(serialHigh) + fmt::HexByte(serialLow)).toLatin1();
}

QByteArray headerAddress(int serialHigh, int serialLow, int panelNo)
{
    return serialDigits(serialHigh, serialLow) + fmt::FormatPanelNo(panelNo).toLatin1();
}

QByteArray headerAddress(const PanelAddress &to)
{
    return headerAddress(to.serialHigh, to.serialLow, to.panelNo);
}

QByteArray PanelCommand(QByteArrayView code, int serialHigh, int serialLow, int panelNo,
                        QByteArrayView body)
{
    QByteArray f;
    // The 13 covers the fixed parts for a two-byte code: "%" 1, code 2, serial 4, panel 3 and
    // "**\r" 3; it only sets capacity, so a longer code just grows the array.
    f.reserve(13 + body.size());
    f.append('%');
    f.append(code.data(), code.size());
    f.append(headerAddress(serialHigh, serialLow, panelNo));
    f.append(body.data(), body.size());
    f.append("**\r");
    return f;
}

QByteArray PanelCommand(QByteArrayView code, const PanelAddress &to, QByteArrayView body)
{
    return PanelCommand(code, to.serialHigh, to.serialLow, to.panelNo, body);
}

qsizetype findReply(QByteArrayView r, QByteArrayView code)
{
    QByteArray needle("$");
    needle.append(code.data(), code.size());
    return r.indexOf(needle);
}

bool codeTest(QByteArrayView r, QByteArrayView code)
{
    const qsizetype d = r.indexOf('$');
    // Only the first "$" is looked at, whatever code follows it; with no "$" the code must stand
    // at the very start, so "NC0A1F003**" passes for "NC".
    const qsizetype at = d < 0 ? 0 : d + 1;
    return r.size() >= at + 2 && r.sliced(at, 2) == code;
}

bool oTest(QByteArrayView r, QByteArrayView code)
{
    const qsizetype p = findReply(r, code);
    // Without "$" + code the text is read as if the reply began at its
    // start, so its 10th character (index 9) is examined.
    const qsizetype at = p < 0 ? 9 : p + kDataOffset;
    return at < r.size() && r.at(at) == 'O';
}

bool codeAnywhereTest(QByteArrayView r, QByteArrayView code)
{
    // Look between the whole replies of other codes, never inside them.
    qsizetype from = 0;
    for (;;) {
        const qsizetype dollar = r.indexOf('$', from);
        // The stretch from `from` up to the next "$" (or the end of r) is the only place a match
        // counts.
        const QByteArrayView before = r.sliced(from, (dollar < 0 ? r.size() : dollar) - from);
        if (before.indexOf(code) >= 0)
            return true;
        if (dollar < 0)
            return false;
        const qsizetype end = r.indexOf("**", dollar + 1);
        // The two bytes after the "$", or fewer when r ends sooner; only when they differ from
        // code is this reply skipped whole.
        const bool otherCode = r.sliced(dollar + 1).first(std::min<qsizetype>(2, r.size() - dollar - 1)) != code;
        if (end < 0 || !otherCode) {
            // Our own reply, or a piece that never closed: read on from
            // just after its "$".
            from = dollar + 1;
            continue;
        }
        // Resume after the other reply's "**" so nothing inside it can match.
        from = end + 2;
    }
}

QByteArray replyData(QByteArrayView r, QByteArrayView code, int width)
{
    const qsizetype p = findReply(r, code);
    // With no "$" + code the data is read from index 9, the 10th character, as in oTest.
    const qsizetype from = p < 0 ? kDataOffset - 1 : p + kDataOffset;
    if (from >= r.size())
        return {};
    QByteArrayView data = r.sliced(from);
    // With width 4 and data "123456**", the result is "1234"; the trailing "**" is kept when width
    // is negative.
    if (width >= 0 && data.size() > width)
        data = data.first(width);
    return data.toByteArray();
}

} // namespace vt::protocol
