/*
 * Lays out the settings body from a PanelRecord and reads one back, both driven by the same two
 * tables: kPanelFields for the panel's numeric fields and kDoorFields for the fields of each door
 * block, each entry giving offset, width, column and an accessor. Encoding writes zero-padded
 * digits and stops at the first value that does not fit, reporting its column; names are added
 * after the numbers. Reading applies each entry's Rule through readField, so a short or odd report
 * still yields values in range.
 */
#include "protocol/panelsettingsrecord.h"

#include "platform/legacynumbers.h"
#include "platform/text1254.h"
#include "protocol/commandbody.h"
#include "protocol/fieldformat.h"

#include <cmath>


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

// One numeric field of the body; `value` and `other` are read only by the Choice, Flag and Digit
// rules.
struct PanelField
{
    int offset;
    int width;
    const char *column; // the PanelSettings column, for the operator
    PanelRef ref;
    Rule rule;
    int value = 0;
    int other = 0;
};

// The same for a door block; the offset is relative to the block's start, so one table serves all
// four doors.
struct DoorField
{
    int offset; // within the block
    int width;
    const char *column; // after "Kapi<n> "
    DoorRef ref;
    Rule rule;
    int value = 0;
    int other = 0;
};

constexpr int kCardCountOffset = 1;
constexpr int kCardCountWidth = 4;
// Not in kPanelFields; encodePanelSettingsRecord writes it itself and reading ignores it.
constexpr int kConstantOffset = 67; // always the digit 0
constexpr int kPanelNameOffset = 102;
constexpr int kDoorNameOffset = 1;
constexpr int kNameWidth = PanelRecord::kNameWidth;

// Captureless lambdas convert to the plain function pointers PanelRef and DoorRef, so the tables
// can be const arrays.
#define VT_P(expr) [](PanelRecord &r) -> int & { return r.expr; }
#define VT_D(expr) [](PanelRecord &r, int d) -> int & { return r.expr[d]; }

// Every numeric field of the body but the card count, in body order.
const PanelField kPanelFields[] = {
    {0, 1, "Kontrol Modu", VT_P(kontrolModu), Rule::Flag, 0, 1},
    {5, 2, "Panel M1 Role", VT_P(panelMRole[0]), Rule::RelayTime},
    {7, 2, "Panel M2 Role", VT_P(panelMRole[1]), Rule::RelayTime},
    {9, 2, "Panel M3 Role", VT_P(panelMRole[2]), Rule::RelayTime},
    {11, 2, "Panel M4 Role", VT_P(panelMRole[3]), Rule::RelayTime},
    {13, 1, "SingleUart", VT_P(singleUart), Rule::Number},
    {14, 3, "Panel GW1", VT_P(panelGw[0]), Rule::Number},
    {17, 3, "Panel GW2", VT_P(panelGw[1]), Rule::Number},
    {20, 3, "Panel GW3", VT_P(panelGw[2]), Rule::Number},
    {23, 3, "Panel GW4", VT_P(panelGw[3]), Rule::Number},
    {26, 3, "Panel IP1", VT_P(panelIp[0]), Rule::Number},
    {29, 3, "Panel IP2", VT_P(panelIp[1]), Rule::Number},
    {32, 3, "Panel IP3", VT_P(panelIp[2]), Rule::Number},
    {35, 3, "Panel IP4", VT_P(panelIp[3]), Rule::Number},
    {38, 5, "Panel TCP Port", VT_P(panelTcpPort), Rule::Port},
    {43, 3, "Panel Subnet1", VT_P(panelSubnet[0]), Rule::Number},
    {46, 3, "Panel Subnet2", VT_P(panelSubnet[1]), Rule::Number},
    {49, 3, "Panel Subnet3", VT_P(panelSubnet[2]), Rule::Number},
    {52, 3, "Panel Subnet4", VT_P(panelSubnet[3]), Rule::Number},
    {55, 3, "Panel Remote IP1", VT_P(panelRemoteIp[0]), Rule::Number},
    {58, 3, "Panel Remote IP2", VT_P(panelRemoteIp[1]), Rule::Number},
    {61, 3, "Panel Remote IP3", VT_P(panelRemoteIp[2]), Rule::Number},
    {64, 3, "Panel Remote IP4", VT_P(panelRemoteIp[3]), Rule::Number},
    {68, 1, "Global Capacity Control", VT_P(globalCapacityControl), Rule::Flag, 0, 1},
    {69, 1, "Panel Local Capacity1", VT_P(panelLocalCapacity[0]), Rule::Flag, 0, 1},
    {70, 1, "Panel Local Capacity Clear1", VT_P(panelLocalCapacityClear[0]), Rule::Flag, 0, 1},
    {71, 4, "Panel Local Capacity Value1", VT_P(panelLocalCapacityValue[0]), Rule::Capacity},
    {75, 1, "Panel Local Capacity2", VT_P(panelLocalCapacity[1]), Rule::Flag, 0, 1},
    {76, 1, "Panel Local Capacity Clear2", VT_P(panelLocalCapacityClear[1]), Rule::Flag, 0, 1},
    {77, 4, "Panel Local Capacity Value2", VT_P(panelLocalCapacityValue[1]), Rule::Capacity},
    {81, 1, "Panel Model", VT_P(panelModel), Rule::Flag, 0, 2},
    {82, 1, "Status Data Update Time", VT_P(statusDataUpdateTime), Rule::Flag, 1, 0},
    {83, 1, "Status Data Update", VT_P(statusDataUpdate), Rule::Choice, 3, 0},
    {84, 1, "Status Data Update Type", VT_P(statusDataUpdateType), Rule::Flag, 1, 0},
    {85, 1, "Buton Aktif", VT_P(butonAktif), Rule::Flag, 1, 0},
    {86, 1, "Button Loop", VT_P(buttonLoop), Rule::Flag, 0, 1},
    {87, 1, "Loop Trigger Time", VT_P(loopTriggerTime), Rule::Digit, 0, 1},
    {88, 1, "Lokal APB", VT_P(lokalApb), Rule::Flag, 1, 0},
    {89, 1, "Lokal APB2", VT_P(lokalApb2), Rule::Flag, 1, 0},
    {90, 1, "Global APB", VT_P(globalApb), Rule::Flag, 1, 0},
    {91, 1, "Global Access Count Control", VT_P(globalAccessCountControl), Rule::Flag, 1, 0},
    {92, 1, "Global MaxIn Count Control", VT_P(globalMaxInCountControl), Rule::Flag, 1, 0},
    {93, 2, "Panel Global Bolge1", VT_P(panelGlobalBolge[0]), Rule::Number},
    {95, 2, "Panel Global Bolge2", VT_P(panelGlobalBolge[1]), Rule::Number},
    {97, 2, "Panel Same Tag Block", VT_P(panelSameTagBlock), Rule::Number},
    {99, 1, "Panel Same Tag Block Type", VT_P(panelSameTagBlockType), Rule::Number},
    {100, 1, "Panel Same Tag Block MinSec", VT_P(panelSameTagBlockMinSec), Rule::Number},
    {101, 1, "Gecici Grup Aktif", VT_P(geciciGrupAktif), Rule::Flag, 1, 0},
    {222, 1, "Yangin Aktif", VT_P(yanginAktif), Rule::Flag, 1, 0},
    {223, 1, "Yangin Yayin Aktif", VT_P(yanginYayinAktif), Rule::Flag, 1, 0},
};

// Every numeric field of a door block, in block order.
const DoorField kDoorFields[] = {
    {0, 1, "Aktif", VT_D(kapiAktif), Rule::Flag, 1, 0},
    {17, 2, "Role", VT_D(kapiRole), Rule::Number},
    {19, 1, "Kapi Tipi", VT_D(kapiKapiTipi), Rule::Flag, 1, 2},
    {20, 1, "Gecis Modu", VT_D(kapiGecisModu), Rule::Choice, 2, 0},
    {21, 1, "Modeli", VT_D(kapiModeli), Rule::Choice, 4, 0},
    {22, 1, "Role Secimi", VT_D(kapiRoleSecimi), Rule::Choice, 2, 3},
    {23, 1, "Role No", VT_D(kapiRoleNo), Rule::Choice, 4, 0},
    {24, 1, "Button Loop", VT_D(kapiButtonLoop), Rule::Flag, 1, 0},
    {25, 1, "Lokal Bolge", VT_D(kapiLokalBolge), Rule::Flag, 2, 1},
};

#undef VT_P
#undef VT_D

void put(QByteArray &out, int offset, const QByteArray &bytes)
{
    // Replacing exactly bytes.size() bytes overwrites in place, so the body keeps its length as
    // long as offset + size stays inside it.
    out.replace(offset, bytes.size(), bytes);
}

QByteArray digits(int value, int width)
{
    return fmt::ZeroPadLong(value, width).toLatin1();
}

// A value that does not fit its field is refused, never cut: cut, a port,
// an address octet or a relay time would be another one.
QString fieldError(const QString &column, int value, int width)
{
    return QStringLiteral("[%1] %2: %3 haneli alana sığmıyor").arg(column).arg(value).arg(width);
}

// The name as the panel stores it: its first 16 characters in
// Windows-1254, filled up with blanks.
EncodedSettings encodeName(const QString &name, const QString &what)
{
    const QString sent = name.left(kNameWidth);
    // The whole 16-character name is tried first; only when that fails is it walked character by
    // character to name the first one Windows-1254 cannot hold.
    if (auto bytes = text1254::encodeFixed(sent, kNameWidth))
        return {*bytes, {}};
    QString bad;
    // Walking UCS-4 keeps a character outside the BMP whole instead of testing half a surrogate
    // pair.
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
    // An offset past the end gives empty text, and a field cut by the end gives only what is
    // there, e.g. width 3 at offset 222 of a 223-byte body gives one byte.
    if (offset >= from.size())
        return {};
    return from.sliced(offset, std::min<qsizetype>(width, from.size() - offset));
}

int number(QByteArrayView text)
{
    const double v = legacy::Val(QString::fromLatin1(text));
    // A value CInt cannot give, such as one beyond 16 bits, reads as 0.
    return legacy::CInt(v).value_or(0);
}

int readField(QByteArrayView text, Rule rule, int value, int other)
{
    switch (rule) {
    case Rule::Number:
        return number(text);
    case Rule::Port: {
        // Compared as a double first: "9E99" is no port, and no integer
        // either.
        const double v = legacy::Val(QString::fromLatin1(text));
        // "8080" gives 8080; "80.5", "0" and "65536" give 0.
        return v >= 1.0 && v <= 65535.0 && v == std::floor(v) ? int(v) : 0;
    }
    case Rule::RelayTime: {
        const int v = number(text);
        return v >= 1 && v <= 30 ? v : 0;
    }
    case Rule::Capacity:
        // "12345" reads as 9999; anything at or below 9999 passes unchanged.
        return std::min(number(text), 9999);
    case Rule::Choice: {
        // Empty text is checked first, because number("") would give 0 and pass as a valid choice.
        // For door Role Secimi (value 2, other 3): "1" gives 1, "5" gives 3, "" gives 3.
        if (text.isEmpty())
            return other;
        const int v = number(text);
        return v >= 0 && v <= value ? v : other;
    }
    case Rule::Flag:
        if (text.isEmpty())
            return other;
        // For Panel Model (value 0, other 2): "0" gives 0, and any other digit or text gives 2.
        return number(text) == value ? value : other;
    case Rule::Digit:
        // Only the first character counts: for Loop Trigger Time "7" gives 7, and "x" or empty
        // gives 1.
        if (text.isEmpty() || text.at(0) < '0' || text.at(0) > '9')
            return other;
        return text.at(0) - '0';
    }
    // Reached for no listed rule.
    return 0;
}

QString readName(QByteArrayView text)
{
    QByteArray bytes = text.toByteArray();
    // A name cut short by the end of the body is padded to 16 blanks before decoding; trailing
    // blanks are not trimmed.
    if (bytes.size() < kNameWidth)
        bytes.append(QByteArray(kNameWidth - bytes.size(), ' '));
    return text1254::decode(bytes);
}

} // namespace

EncodedSettings encodeDoorSettingsBlock(const PanelRecord &record, int doorIndex)
{
    if (doorIndex < 0 || doorIndex > 3)
        return {{}, QStringLiteral("Kapı numarası geçersiz: %1").arg(doorIndex + 1)};
    // The accessors take a non-const record, so a copy is read through them; the caller's record
    // is never touched.
    PanelRecord r = record; // the references below are read-only here
    // Every one of the 26 bytes is then written by a field or the name; the '0' fill only gives
    // put a block of the right length to overwrite.
    QByteArray block(kDoorSettingsBlockLength, '0');
    for (const DoorField &f : kDoorFields) {
        const int v = f.ref(r, doorIndex);
        // Refused rather than cut; the error names the column as "Kapi<n> " plus the entry's
        // column.
        if (!fitsDigits(v, f.width))
            return {{}, fieldError(QStringLiteral("Kapi%1 %2").arg(doorIndex + 1).arg(QLatin1String(f.column)), v, f.width)};
        put(block, f.offset, digits(v, f.width));
    }
    // The name is encoded after the numbers, so a numeric error is reported ahead of a bad name
    // character.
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
    for (const PanelField &f : kPanelFields) {
        const int v = f.ref(r);
        if (!fitsDigits(v, f.width))
            return {{}, fieldError(QLatin1String(f.column), v, f.width)};
        put(body, f.offset, digits(v, f.width));
    }
    if (!fitsDigits(cardCount, kCardCountWidth))
        return {{}, fieldError(QStringLiteral("Kart Sayisi"), cardCount, kCardCountWidth)};
    put(body, kCardCountOffset, digits(cardCount, kCardCountWidth));
    // The body already holds '0' there; this writes the constant explicitly, as no table entry
    // covers offset 67.
    put(body, kConstantOffset, "0");

    EncodedSettings name = encodeName(record.panelAdi, QStringLiteral("Panel adı"));
    if (!name.ok())
        return name;
    put(body, kPanelNameOffset, name.bytes);

    // Door d occupies 118 + 26·d, so door 4 ends at 221, just before Yangin Aktif at 222; the
    // first door that fails stops the whole body.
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
    // Read with plain number, no rule; on the sending side this field comes from cardCount
    // instead.
    record.kartSayisi = number(fieldText(body, kCardCountOffset, kCardCountWidth));
    record.panelAdi = readName(fieldText(body, kPanelNameOffset, kNameWidth));
    for (int d = 0; d < 4; ++d) {
        // A body cut inside the door blocks hands over a shorter or empty block, which
        // readDoorSettingsBlock reads as missing text.
        const int at = kDoorSettingsBlockOffset + d * kDoorSettingsBlockLength;
        readDoorSettingsBlock(fieldText(body, at, kDoorSettingsBlockLength), record, d);
    }
}

PanelRecord decodePanelSettingsRecord(QByteArrayView body)
{
    // Starts from a default record, so fields the body does not carry, such as panelId, ipText,
    // serialHigh, seriNo or kapiCalismaModu, stay at their defaults.
    PanelRecord r;
    readPanelSettingsRecord(body, r);
    return r;
}

} // namespace vt::protocol
