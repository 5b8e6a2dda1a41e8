// The terminal list's file byte for byte, the opening's defaults, and the
// records of both kinds of terminal as they are stored.

#include "devices/otherdevices.h"
#include "devices/terminalrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::devices;

namespace {

QByteArray readAll(const QString &path)
{
    // Any open failure gives an empty array, so a missing file compares as empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate makes the new bytes replace the whole file, so a shorter write really shortens it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

std::int32_t intAt(const QByteArray &bytes, int entry, int field)
{
    // Entries are 48 bytes and numbered from 1, with 4-byte little-endian fields. Field 1 of entry
    // 7 starts at 6*48 + 4 = 292.
    return qFromLittleEndian<std::int32_t>(bytes.constData() + (entry - 1) * 48 + 4 * field);
}

// What an opening does: read, then the defaults.
OtherDeviceList opened(const QString &path)
{
    OtherDeviceList list;
    // EXPECT rather than ASSERT, so that a failed load still gets the defaults and returns a list.
    EXPECT_TRUE(LoadOtherDevices(path, list).ok);
    applyLoadDefaults(list);
    return list;
}

class ListFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The list file under its fixed name, in a temporary folder that is new for each test.
    QString path = dir.filePath(QString::fromLatin1(kOtherDevicesFileName));
};

} // namespace

TEST_F(ListFile, WithoutAFileTheDefaultsAndThenAFullFileWithZeroTail)
{
    // No file exists yet. The load fails over to an empty list, the defaults fill all 100 shown
    // entries, and the file is created.
    OtherDeviceList list = opened(path);
    EXPECT_TRUE(QFile::exists(path)) << "the opening makes the file";
    for (int e = 1; e <= 100; ++e) {
        const OtherDeviceRecord &r = list[e];
        EXPECT_EQ(r.Active, 0);
        EXPECT_EQ(r.DeviceID, e);
        EXPECT_EQ(r.UseTcp, 1);
        EXPECT_EQ(r.ComPort, 1);
        EXPECT_EQ(r.BaudRate, 115200);
        EXPECT_EQ(r.TcpPort, 5010);
        EXPECT_EQ(r.DeviceType, 0);
        EXPECT_EQ(r.ipAddress(), QStringLiteral("192.168.2.101"));
    }
    ASSERT_TRUE(SaveOtherDevices(path, list).ok);
    const QByteArray bytes = readAll(path);
    // 12240 = 255 entries × 48 bytes. Only the first 100 are used. The other 155 are written as
    // zero bytes.
    ASSERT_EQ(bytes.size(), 12240);
    EXPECT_EQ(bytes.mid(100 * 48), QByteArray(155 * 48, '\0'));
    // Entry 7 field by field, the address blank-filled.
    EXPECT_EQ(intAt(bytes, 7, 1), 7);
    EXPECT_EQ(intAt(bytes, 7, 4), 115200);
    EXPECT_EQ(intAt(bytes, 7, 5), 5010);
    // The address starts at byte 28 of the entry, after the seven 4-byte fields, and is 20 bytes
    // padded with spaces. Entry 7 begins at 6*48.
    EXPECT_EQ(bytes.mid(6 * 48 + 28, 20), QByteArray("192.168.2.101       "));
}

TEST_F(ListFile, AShortFileFillsWhatItCoversAndALongerFileKeepsItsTail)
{
    OtherDeviceList source;
    source[1].Active = 1;
    source[1].DeviceID = 41;
    source[1].UseTcp = 1;
    source[1].ComPort = 3;
    source[1].BaudRate = 9600;
    source[1].TcpPort = 4370;
    source[1].DeviceType = 1;
    source[1].setIpAddress(QStringLiteral("127.0.0.1"));
    // A copy of entry 1 that differs only in DeviceID, so a partial read of entry 2 shows which
    // bytes came from the file.
    source[2] = source[1];
    source[2].DeviceID = 42;
    source[200].DeviceID = 77; // beyond the shown entries: kept as it is
    const QByteArray full = encodeOtherDevices(source);
    ASSERT_EQ(full.size(), 12240);

    // Short: entry 1 whole, entry 2 only its first 20 bytes.
    writeAll(path, full.left(48 + 20));
    OtherDeviceList list = opened(path);
    // The 68-byte file covers entry 1 whole, and entry 2 only up to its BaudRate.
    EXPECT_EQ(list[1], source[1]);
    EXPECT_EQ(list[2].Active, 1);
    EXPECT_EQ(list[2].DeviceID, 42);
    EXPECT_EQ(list[2].TcpPort, 5010) << "the missing bytes read as zero, then the defaults";
    // Entry 3 lies past the end of the file and reads as an inactive default.
    EXPECT_EQ(list[3].Active, 0);
    EXPECT_EQ(list[3].DeviceID, 3);

    // Longer: the bytes after the list stay after a save.
    const QByteArray tail("written by another program");
    writeAll(path, full + tail);
    list = opened(path);
    EXPECT_EQ(list[200].DeviceID, 77);
    list[5].Active = 1;
    ASSERT_TRUE(SaveOtherDevices(path, list).ok);
    const QByteArray after = readAll(path);
    ASSERT_EQ(after.size(), 12240 + tail.size());
    // The tail survives the save verbatim, and the first 12240 bytes match a fresh encoding of the
    // changed list.
    EXPECT_EQ(after.mid(12240), tail);
    EXPECT_EQ(after.left(12240), encodeOtherDevices(list));
}

TEST_F(ListFile, AddressesAreCutToTwentyWindows1254Bytes)
{
    const struct
    {
        QString typed;
        QByteArray stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("127.000.000.001.12345"), QByteArray("127.000.000.001.1234"), QStringLiteral("127.000.000.001.1234")},
        {QStringLiteral("  127.0.0.1  "), QByteArray("127.0.0.1           "), QStringLiteral("127.0.0.1")},
        {QStringLiteral("kapı.ğüşiöç"), QByteArray("kap\xfd.\xf0\xfc\xfei\xf6\xe7         "), QStringLiteral("kapı.ğüşiöç")},
    };
    for (const auto &c : cases) {
        OtherDeviceList list;
        list[1].Active = 1;
        list[1].setIpAddress(c.typed);
        ASSERT_TRUE(SaveOtherDevices(path, list).ok);
        // Entry 1's address, at offset 28.
        EXPECT_EQ(readAll(path).mid(28, 20), c.stored) << c.typed.toStdString();
        EXPECT_EQ(opened(path)[1].ipAddress(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(ListFile, TheOpeningMendsActiveEntriesAndResetsInactiveOnes)
{
    OtherDeviceList list;
    // Fills entry e with valid values and returns it, so each line below spoils exactly one field.
    auto active = [&list](int e) -> OtherDeviceRecord & {
        OtherDeviceRecord &r = list[e];
        r.Active = 1;
        r.DeviceID = 900 + e;
        r.UseTcp = 0;
        r.ComPort = 4;
        r.BaudRate = 57600;
        r.TcpPort = 4370;
        r.DeviceType = 1;
        r.setIpAddress(QStringLiteral("10.1.1.1"));
        return r;
    };
    active(1).TcpPort = 0;
    active(2).DeviceType = 9;
    active(3).ComPort = 0;
    active(4).ComPort = 17;
    active(5).UseTcp = 2;
    active(6).BaudRate = 0;
    // An address of all zero bytes, not even padding.
    active(7).IpAddress.fill('\0');
    active(8).DeviceType = 5;
    active(9).Active = 0; // saved inactive with its own values
    ASSERT_TRUE(SaveOtherDevices(path, list).ok);
    const OtherDeviceList back = opened(path);

    const struct
    {
        int entry;
        std::int32_t OtherDeviceRecord::*field;
        std::int32_t value;
    } cases[] = {
        {1, &OtherDeviceRecord::TcpPort, 5010}, {2, &OtherDeviceRecord::DeviceType, 0},
        {3, &OtherDeviceRecord::ComPort, 0},    {4, &OtherDeviceRecord::ComPort, 1},
        {5, &OtherDeviceRecord::UseTcp, 1},     {6, &OtherDeviceRecord::BaudRate, 115200},
        {8, &OtherDeviceRecord::DeviceType, 5}, {9, &OtherDeviceRecord::DeviceID, 9},
        {9, &OtherDeviceRecord::UseTcp, 1},     {9, &OtherDeviceRecord::TcpPort, 5010},
        {1, &OtherDeviceRecord::DeviceID, 901}, {1, &OtherDeviceRecord::UseTcp, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(back[c.entry].*c.field, c.value) << "entry " << c.entry;
    EXPECT_EQ(back[7].ipAddress(), QStringLiteral("192.168.2.101"));
    EXPECT_EQ(back[9].ipAddress(), QStringLiteral("192.168.2.101"));
    // Type 5 is kept in the record even though it has no name.
    EXPECT_EQ(deviceTypeName(back[8].DeviceType), QString());
}

TEST_F(ListFile, AnUnreadableFileIsToldAndLeftAlone)
{
    ASSERT_TRUE(QDir().mkdir(path)) << "a folder where the file belongs cannot be read as one";
    OtherDeviceList list;
    list[3].DeviceID = 5;
    // The folder makes the read fail.
    const ListFileResult read = LoadOtherDevices(path, list);
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.isEmpty());
    // The list is cleared before the read, so entry 3's DeviceID 5 is gone even though the read
    // failed.
    EXPECT_EQ(list, OtherDeviceList()) << "the list starts cleared";
    // The save fails as well, and the folder stays in place.
    EXPECT_FALSE(SaveOtherDevices(path, list).ok);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// ---------------------------------------------------------------- records

TEST(TerminalRecords, ClockingRecordsByteForByte)
{
    // A clocking record is 40 bytes: four int32 fields at offsets 0, 4, 8 and 12, four zero bytes,
    // and a 20-byte time text at offset 20.
    QByteArray bytes(40, '\0');
    qToLittleEndian<std::int32_t>(3, bytes.data());
    qToLittleEndian<std::int32_t>(40000, bytes.data() + 4);
    qToLittleEndian<std::int32_t>(-7, bytes.data() + 8);
    // The field at offset 12 is not read through a named member here. It is only checked by the
    // byte-for-byte round trip below.
    qToLittleEndian<std::int32_t>(0x11223344, bytes.data() + 12);
    bytes.replace(20, 20, QByteArray("2025-03-17 08:09:10\0", 20));
    const std::optional<ClockingRecord> r = parseClockingRecord(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->TerminalNo, 3);
    EXPECT_EQ(r->PersonNo, 40000);
    EXPECT_EQ(r->InOutFlag, -7);
    EXPECT_EQ(encodeClockingRecord(*r), bytes);
    // One byte short gives no record at all.
    EXPECT_FALSE(parseClockingRecord(bytes.left(39)));

    const TerminalRecord t = fromClockingRecord(*r);
    EXPECT_EQ(t.panel, 67);
    EXPECT_EQ(t.direction, 2);
    EXPECT_EQ(t.when, QDateTime(QDate(2025, 3, 17), QTime(8, 9, 10)));
    EXPECT_FALSE(t.hasShortId()) << "40000 is beyond the 16-bit look-up";
}

TEST(TerminalRecords, TheMomentOfTheDigits)
{
    const struct
    {
        const char *text;
        QDateTime when;
    } cases[] = {
        {"2025-03-17 08:09:10", QDateTime(QDate(2025, 3, 17), QTime(8, 9, 10))},
        {"2025/03/17T08.09.10", QDateTime(QDate(2025, 3, 17), QTime(8, 9, 10))}, // separators not read
        {"2024-02-29 23:59:59", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        {"2025-02-29 08:00:00", {}},
        {"2025-13-01 08:00:00", {}},
        {"2025-03-17 24:00:00", {}},
        {"2025-03-17 08:60:00", {}},
        {"2025-03-1  08:00:00", {}},
        {"", {}},
        {"2025-03-17 08:00:0", {}},
    };
    // Only the digits at fixed positions are read. Impossible calendar values, a blank where a
    // digit belongs, empty text and a truncated seconds part all give an invalid QDateTime.
    for (const auto &c : cases)
        EXPECT_EQ(clockingMoment(QByteArray(c.text)), c.when) << c.text;
}

TEST(TerminalRecords, ZkPartsJoinedWithZeroPadding)
{
    const struct
    {
        ZkRecord z;
        QDateTime when;
    } cases[] = {
        {{QStringLiteral("12"), 0, 2025, 3, 7, 8, 5, 9}, QDateTime(QDate(2025, 3, 7), QTime(8, 5, 9))},
        // A part of more digits keeps its first ones: month 123 reads 12.
        {{QStringLiteral("12"), 0, 2025, 123, 7, 8, 5, 9}, QDateTime(QDate(2025, 12, 7), QTime(8, 5, 9))},
        {{QStringLiteral("12"), 0, 20251, 3, 7, 8, 5, 9}, QDateTime(QDate(2025, 3, 7), QTime(8, 5, 9))},
        {{QStringLiteral("12"), 0, 2025, 2, 30, 8, 5, 9}, {}},
        {{QStringLiteral("12"), 0, 2025, -3, 7, 8, 5, 9}, {}},
        {{QStringLiteral("12"), 0, 2025, 3, 7, 8, 61, 9}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zkMoment(c.z), c.when) << c.z.year << "-" << c.z.month << "-" << c.z.day;

    // The person text is trimmed before it is read as a number. Text that is no number, such as
    // "A7", gives no userId.
    const TerminalRecord r = fromZkRecord(5, {QStringLiteral(" 33 "), 0, 2025, 3, 7, 8, 5, 9});
    EXPECT_EQ(r.panel, 69);
    EXPECT_EQ(r.userId, 33);
    EXPECT_EQ(r.direction, 1);
    EXPECT_FALSE(fromZkRecord(5, {QStringLiteral("A7"), 1, 2025, 3, 7, 8, 5, 9}).userId);
}

TEST(TerminalRecords, TheRowAndTheTextLine)
{
    TerminalRecord r;
    r.panel = 65;
    r.userId = 12;
    r.direction = 2;
    r.when = QDateTime(QDate(2025, 3, 7), QTime(8, 5, 9));
    const AccessRowValues row = rowOf(r, 4567);
    EXPECT_EQ(row.panel, 65);
    EXPECT_EQ(row.globalZone, 1);
    EXPECT_EQ(row.door, 1);
    EXPECT_EQ(row.passType, 1);
    EXPECT_EQ(row.code, 1);
    EXPECT_EQ(row.userKind, 0);
    EXPECT_EQ(row.visitor, 0);
    EXPECT_EQ(row.card, 4567);
    // The line holds the panel as 3 digits, then 1, the user as 4 digits, the card as 10 digits,
    // the direction, the date with slashes and the time, ending in CR LF.
    EXPECT_EQ(accessLineOf(r, 4567), QByteArray("065,1,0012,0000004567,2,2025/03/07,08:05:09\r\n"));

    r.userId = 40000;
    // No line is made for a user beyond the short range, nor for one without an id.
    EXPECT_FALSE(accessLineOf(r, 0));
    r.userId.reset();
    EXPECT_FALSE(accessLineOf(r, 0));
}
