#include "protocol/panelcommand.h"

#include "protocol/fieldformat.h"

namespace vt::protocol {

QByteArray headerAddress(int serialHigh, int serialLow, int panelNo)
{
    return (fmt::HexByte(serialHigh) + fmt::HexByte(serialLow) + fmt::FormatPanelNo(panelNo)).toLatin1();
}

QByteArray PanelCommand(QByteArrayView code, int serialHigh, int serialLow, int panelNo,
                        QByteArrayView body)
{
    QByteArray f;
    f.reserve(13 + body.size());
    f.append('%');
    f.append(code.data(), code.size());
    f.append(headerAddress(serialHigh, serialLow, panelNo));
    f.append(body.data(), body.size());
    f.append("**\r");
    return f;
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
    return r.indexOf(code) >= 0;
}

QByteArray replyData(QByteArrayView r, QByteArrayView code, int width)
{
    const qsizetype p = findReply(r, code);
    const qsizetype from = p < 0 ? kDataOffset - 1 : p + kDataOffset;
    if (from >= r.size())
        return {};
    QByteArrayView data = r.sliced(from);
    if (width >= 0 && data.size() > width)
        data = data.first(width);
    return data.toByteArray();
}

} // namespace vt::protocol
