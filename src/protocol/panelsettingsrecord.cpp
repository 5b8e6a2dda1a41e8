#include "protocol/panelsettingsrecord.h"

#include "platform/legacynumbers.h"
#include "platform/text1254.h"
#include "protocol/fieldformat.h"


namespace vt::protocol {

namespace {

// How a panel's report of a field is read back. Sending never applies a
// rule: the editor's value goes out as it is.
enum class Rule {
    Number,    // the numeric value; 0 when it does not fit 16 bits
    Port,      // a TCP port 1..65535 (panels listen above 32767 too), else 0
    RelayTime, // as Number, kept only within 1..30, else 0
    Capacity,  // as Number, above 9999 read as 9999
    Choice,    // the digit's value when within 0..`value`, else `other`
    Flag,      // `value` when the digit's value equals it, else `other`
    Digit,     // the digit when the character is one, else `other`
};

using PanelRef = int &(*)(PanelRecord &);
using DoorRef = int &(*)(PanelRecord &, int);

struct PanelField
{
    int offset;
    int width;
    PanelRef ref;
    Rule rule;
    int value = 0;
    int other = 0;
};

struct DoorField
{
    int offset; // within the block
    int width;
    DoorRef ref;
    Rule rule;
    int value = 0;
    int other = 0;
};

constexpr int kCardCountOffset = 1;
constexpr int kCardCountWidth = 4;
constexpr int kConstantOffset = 67; // always the digit 0
constexpr int kPanelNameOffset = 102;
constexpr int kDoorNameOffset = 1;
constexpr int kNameWidth = PanelRecord::kNameWidth;

#define VT_P(expr) [](PanelRecord &r) -> int & { return r.expr; }
#define VT_D(expr) [](PanelRecord &r, int d) -> int & { return r.expr[d]; }

// Every numeric field of the body but the card count, in body order.
const PanelField kPanelFields[] = {
    {0, 1, VT_P(kontrolModu), Rule::Flag, 0, 1},
    {5, 2, VT_P(panelMRole[0]), Rule::RelayTime},
    {7, 2, VT_P(panelMRole[1]), Rule::RelayTime},
    {9, 2, VT_P(panelMRole[2]), Rule::RelayTime},
    {11, 2, VT_P(panelMRole[3]), Rule::RelayTime},
    {13, 1, VT_P(singleUart), Rule::Number},
    {14, 3, VT_P(panelGw[0]), Rule::Number},
    {17, 3, VT_P(panelGw[1]), Rule::Number},
    {20, 3, VT_P(panelGw[2]), Rule::Number},
    {23, 3, VT_P(panelGw[3]), Rule::Number},
    {26, 3, VT_P(panelIp[0]), Rule::Number},
    {29, 3, VT_P(panelIp[1]), Rule::Number},
    {32, 3, VT_P(panelIp[2]), Rule::Number},
    {35, 3, VT_P(panelIp[3]), Rule::Number},
    {38, 5, VT_P(panelTcpPort), Rule::Port},
    {43, 3, VT_P(panelSubnet[0]), Rule::Number},
    {46, 3, VT_P(panelSubnet[1]), Rule::Number},
    {49, 3, VT_P(panelSubnet[2]), Rule::Number},
    {52, 3, VT_P(panelSubnet[3]), Rule::Number},
    {55, 3, VT_P(panelRemoteIp[0]), Rule::Number},
    {58, 3, VT_P(panelRemoteIp[1]), Rule::Number},
    {61, 3, VT_P(panelRemoteIp[2]), Rule::Number},
    {64, 3, VT_P(panelRemoteIp[3]), Rule::Number},
    {68, 1, VT_P(globalCapacityControl), Rule::Flag, 0, 1},
    {69, 1, VT_P(panelLocalCapacity[0]), Rule::Flag, 0, 1},
    {70, 1, VT_P(panelLocalCapacityClear[0]), Rule::Flag, 0, 1},
    {71, 4, VT_P(panelLocalCapacityValue[0]), Rule::Capacity},
    {75, 1, VT_P(panelLocalCapacity[1]), Rule::Flag, 0, 1},
    {76, 1, VT_P(panelLocalCapacityClear[1]), Rule::Flag, 0, 1},
    {77, 4, VT_P(panelLocalCapacityValue[1]), Rule::Capacity},
    {81, 1, VT_P(panelModel), Rule::Flag, 0, 2},
    {82, 1, VT_P(statusDataUpdateTime), Rule::Flag, 1, 0},
    {83, 1, VT_P(statusDataUpdate), Rule::Choice, 3, 0},
    {84, 1, VT_P(statusDataUpdateType), Rule::Flag, 1, 0},
    {85, 1, VT_P(butonAktif), Rule::Flag, 1, 0},
    {86, 1, VT_P(buttonLoop), Rule::Flag, 0, 1},
    {87, 1, VT_P(loopTriggerTime), Rule::Digit, 0, 1},
    {88, 1, VT_P(lokalApb), Rule::Flag, 1, 0},
    {89, 1, VT_P(lokalApb2), Rule::Flag, 1, 0},
    {90, 1, VT_P(globalApb), Rule::Flag, 1, 0},
    {91, 1, VT_P(globalAccessCountControl), Rule::Flag, 1, 0},
    {92, 1, VT_P(globalMaxInCountControl), Rule::Flag, 1, 0},
    {93, 2, VT_P(panelGlobalBolge[0]), Rule::Number},
    {95, 2, VT_P(panelGlobalBolge[1]), Rule::Number},
    {97, 2, VT_P(panelSameTagBlock), Rule::Number},
    {99, 1, VT_P(panelSameTagBlockType), Rule::Number},
    {100, 1, VT_P(panelSameTagBlockMinSec), Rule::Number},
    {101, 1, VT_P(geciciGrupAktif), Rule::Flag, 1, 0},
    {222, 1, VT_P(yanginAktif), Rule::Flag, 1, 0},
    {223, 1, VT_P(yanginYayinAktif), Rule::Flag, 1, 0},
};

// Every numeric field of a door block, in block order.
const DoorField kDoorFields[] = {
    {0, 1, VT_D(kapiAktif), Rule::Flag, 1, 0},
    {17, 2, VT_D(kapiRole), Rule::Number},
    {19, 1, VT_D(kapiKapiTipi), Rule::Flag, 1, 2},
    {20, 1, VT_D(kapiGecisModu), Rule::Choice, 2, 0},
    {21, 1, VT_D(kapiModeli), Rule::Choice, 4, 0},
    {22, 1, VT_D(kapiRoleSecimi), Rule::Choice, 2, 3},
    {23, 1, VT_D(kapiRoleNo), Rule::Choice, 4, 0},
    {24, 1, VT_D(kapiButtonLoop), Rule::Flag, 1, 0},
    {25, 1, VT_D(kapiLokalBolge), Rule::Flag, 2, 1},
};

#undef VT_P
#undef VT_D

void put(QByteArray &out, int offset, const QByteArray &bytes)
{
    out.replace(offset, bytes.size(), bytes);
}

QByteArray digits(int value, int width)
{
    return fmt::ZeroPadLong(value, width).toLatin1();
}

// The name as the panel stores it: its first 16 characters in
// Windows-1254, filled up with blanks.
EncodedSettings encodeName(const QString &name, const QString &what)
{
    const QString sent = name.left(kNameWidth);
    if (auto bytes = text1254::encodeFixed(sent, kNameWidth))
        return {*bytes, {}};
    QString bad;
    for (const char32_t c : sent.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (!text1254::canEncode(one)) {
            bad = one;
            break;
        }
    }
    return {{},
            QStringLiteral("%1 panele gönderilemeyen bir karakter içeriyor: \"%2\"").arg(what, bad)};
}

// The field's text; characters past the end of what came read as nothing.
QByteArrayView fieldText(QByteArrayView from, int offset, int width)
{
    if (offset >= from.size())
        return {};
    return from.sliced(offset, std::min<qsizetype>(width, from.size() - offset));
}

int number(QByteArrayView text)
{
    const double v = legacy::Val(QString::fromLatin1(text));
    return legacy::CInt(v).value_or(0);
}

int readField(QByteArrayView text, Rule rule, int value, int other)
{
    switch (rule) {
    case Rule::Number:
        return number(text);
    case Rule::Port: {
        const double v = legacy::Val(QString::fromLatin1(text));
        return legacy::isValidPort(qint64(v)) && v == double(qint64(v)) ? int(v) : 0;
    }
    case Rule::RelayTime: {
        const int v = number(text);
        return v >= 1 && v <= 30 ? v : 0;
    }
    case Rule::Capacity:
        return std::min(number(text), 9999);
    case Rule::Choice: {
        if (text.isEmpty())
            return other;
        const int v = number(text);
        return v >= 0 && v <= value ? v : other;
    }
    case Rule::Flag:
        if (text.isEmpty())
            return other;
        return number(text) == value ? value : other;
    case Rule::Digit:
        if (text.isEmpty() || text.at(0) < '0' || text.at(0) > '9')
            return other;
        return text.at(0) - '0';
    }
    return 0;
}

QString readName(QByteArrayView text)
{
    QByteArray bytes = text.toByteArray();
    if (bytes.size() < kNameWidth)
        bytes.append(QByteArray(kNameWidth - bytes.size(), ' '));
    return text1254::decode(bytes);
}

} // namespace

EncodedSettings encodeDoorSettingsBlock(const PanelRecord &record, int doorIndex)
{
    if (doorIndex < 0 || doorIndex > 3)
        return {{}, QStringLiteral("Kapı numarası geçersiz: %1").arg(doorIndex + 1)};
    PanelRecord r = record; // the references below are read-only here
    QByteArray block(kDoorSettingsBlockLength, '0');
    for (const DoorField &f : kDoorFields)
        put(block, f.offset, digits(f.ref(r, doorIndex), f.width));
    EncodedSettings name = encodeName(record.kapiAdi[doorIndex], QStringLiteral("Kapı %1 adı").arg(doorIndex + 1));
    if (!name.ok())
        return name;
    put(block, kDoorNameOffset, name.bytes);
    return {block, {}};
}

EncodedSettings encodePanelSettingsRecord(const PanelRecord &record, int cardCount)
{
    PanelRecord r = record;
    QByteArray body(kPanelSettingsRecordLength, '0');
    for (const PanelField &f : kPanelFields)
        put(body, f.offset, digits(f.ref(r), f.width));
    put(body, kCardCountOffset, digits(cardCount, kCardCountWidth));
    put(body, kConstantOffset, "0");

    EncodedSettings name = encodeName(record.panelAdi, QStringLiteral("Panel adı"));
    if (!name.ok())
        return name;
    put(body, kPanelNameOffset, name.bytes);

    for (int d = 0; d < 4; ++d) {
        EncodedSettings block = encodeDoorSettingsBlock(record, d);
        if (!block.ok())
            return block;
        put(body, kDoorSettingsBlockOffset + d * kDoorSettingsBlockLength, block.bytes);
    }
    return {body, {}};
}

void readDoorSettingsBlock(QByteArrayView block, PanelRecord &record, int doorIndex)
{
    if (doorIndex < 0 || doorIndex > 3)
        return;
    for (const DoorField &f : kDoorFields)
        f.ref(record, doorIndex) = readField(fieldText(block, f.offset, f.width), f.rule, f.value, f.other);
    record.kapiAdi[doorIndex] = readName(fieldText(block, kDoorNameOffset, kNameWidth));
}

void readPanelSettingsRecord(QByteArrayView body, PanelRecord &record)
{
    for (const PanelField &f : kPanelFields)
        f.ref(record) = readField(fieldText(body, f.offset, f.width), f.rule, f.value, f.other);
    record.kartSayisi = number(fieldText(body, kCardCountOffset, kCardCountWidth));
    record.panelAdi = readName(fieldText(body, kPanelNameOffset, kNameWidth));
    for (int d = 0; d < 4; ++d) {
        const int at = kDoorSettingsBlockOffset + d * kDoorSettingsBlockLength;
        readDoorSettingsBlock(fieldText(body, at, kDoorSettingsBlockLength), record, d);
    }
}

PanelRecord decodePanelSettingsRecord(QByteArrayView body)
{
    PanelRecord r;
    readPanelSettingsRecord(body, r);
    return r;
}

} // namespace vt::protocol
