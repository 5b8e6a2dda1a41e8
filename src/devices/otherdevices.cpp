/*
 * Converts the terminal list between its records and the fixed 12,240-byte file image, and reads
 * and writes that file. decodeOtherDevices and encodeOtherDevices step through entries 1..255 at
 * 48-byte strides. Each entry holds seven 32-bit integers in the order Active, DeviceID, UseTcp,
 * ComPort, BaudRate, TcpPort, DeviceType, then the 20 address bytes at offset 28. LoadOtherDevices
 * clears the list and decodes into it, but does not call applyLoadDefaults, which the caller runs
 * as a separate step. SaveOtherDevices encodes the whole list and writes it over the start of the
 * file.
 */
#include "devices/otherdevices.h"

#include "platform/text1254.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace vt::devices {

QString OtherDeviceRecord::ipAddress() const
{
    QByteArray bytes(IpAddress.data(), kOtherDeviceAddressBytes);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    return text1254::decode(bytes);
}

void OtherDeviceRecord::setIpAddress(const QString &text)
{
    QByteArray bytes = text1254::encodeLossy(text.trimmed().left(kOtherDeviceAddressBytes));
    bytes = bytes.left(kOtherDeviceAddressBytes);
    bytes.append(QByteArray(kOtherDeviceAddressBytes - bytes.size(), ' '));
    std::memcpy(IpAddress.data(), bytes.constData(), kOtherDeviceAddressBytes);
}

namespace {

// The number of integer fields per entry; with 4 bytes each they fill offsets 0..27, and the
// address starts at 28.
constexpr int kIntFields = 7;

// Maps the k-th integer slot of an entry to its member. The order of this table is the file
// layout, so reordering it changes which bytes each field reads and writes in both decode and
// encode.
std::int32_t *fieldAt(OtherDeviceRecord &r, int k)
{
    std::int32_t *fields[kIntFields] = {&r.Active, &r.DeviceID, &r.UseTcp, &r.ComPort,
                                        &r.BaudRate, &r.TcpPort, &r.DeviceType};
    return fields[k];
}

} // namespace

OtherDeviceList decodeOtherDevices(const QByteArray &file)
{
    // Zero-filled to the full size first: a short file's missing bytes read
    // as zero, as a fresh read over a cleared list leaves them.
    QByteArray bytes = file.left(kOtherDevicesFileBytes);
    bytes.append(QByteArray(kOtherDevicesFileBytes - bytes.size(), '\0'));
    OtherDeviceList list;
    // Entry e starts at byte (e-1)*48: entry 3 starts at byte 96, and its address at byte 124.
    for (int e = 1; e <= kOtherDeviceEntries; ++e) {
        const char *at = bytes.constData() + (e - 1) * kOtherDeviceEntryBytes;
        OtherDeviceRecord &r = list[e];
        for (int k = 0; k < kIntFields; ++k)
            *fieldAt(r, k) = qFromLittleEndian<std::int32_t>(at + 4 * k);
        std::memcpy(r.IpAddress.data(), at + 4 * kIntFields, kOtherDeviceAddressBytes);
    }
    return list;
}

QByteArray encodeOtherDevices(const OtherDeviceList &list)
{
    QByteArray bytes(kOtherDevicesFileBytes, '\0');
    for (int e = 1; e <= kOtherDeviceEntries; ++e) {
        char *at = bytes.data() + (e - 1) * kOtherDeviceEntryBytes;
        // A copy is taken because fieldAt needs a non-const record; the copy is only read.
        OtherDeviceRecord r = list[e];
        for (int k = 0; k < kIntFields; ++k)
            qToLittleEndian<std::int32_t>(*fieldAt(r, k), at + 4 * k);
        std::memcpy(at + 4 * kIntFields, r.IpAddress.data(), kOtherDeviceAddressBytes);
    }
    return bytes;
}

void applyLoadDefaults(OtherDeviceList &list)
{
    // Only the shown entries 1..100 get defaults; entries 101..255 keep their decoded values.
    for (int e = 1; e <= kOtherDevicesShown; ++e) {
        OtherDeviceRecord &r = list[e];
        // An inactive entry is overwritten field by field and Active stays 0, so its old settings
        // are lost even though it is not in use.
        if (r.Active == 0) {
            r.DeviceID = e;
            r.ComPort = 1;
            r.BaudRate = 115200;
            r.setIpAddress(QString::fromLatin1(kDefaultTerminalAddress));
            r.TcpPort = 5010;
            r.UseTcp = 1;
            r.DeviceType = 0;
            continue;
        }
        if (r.TcpPort == 0)
            r.TcpPort = 5010;
        if (r.BaudRate == 0)
            r.BaudRate = 115200;
        // Any address without a dot, an empty one included, is replaced by the default terminal
        // address.
        if (!r.ipAddress().contains(QLatin1Char('.')))
            r.setIpAddress(QString::fromLatin1(kDefaultTerminalAddress));
        if (r.UseTcp < 0 || r.UseTcp > 1)
            r.UseTcp = 1;
        // Only values above the upper limits are replaced here; values at or below the limit are
        // left as they are.
        if (r.ComPort > 16)
            r.ComPort = 1;
        if (r.DeviceType > 8)
            r.DeviceType = 0;
    }
}

ListFileResult LoadOtherDevices(const QString &path, OtherDeviceList &list)
{
    // The list is cleared first, so every early return below leaves it empty.
    list.clear();
    QFile file(path);
    // A missing file is created by opening it ReadWrite and closing it. A failure to create it is
    // ignored and the result is still success.
    if (!QFileInfo::exists(path)) {
        // Made empty, as the list has always been kept; when even that
        // fails, the save at closing tells.
        if (file.open(QIODevice::ReadWrite))
            file.close();
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return {false, file.errorString()};
    // At most 12,240 bytes are read; decodeOtherDevices pads a shorter read with zeros.
    const QByteArray bytes = file.read(kOtherDevicesFileBytes);
    if (file.error() != QFileDevice::NoError)
        return {false, file.errorString()};
    list = decodeOtherDevices(bytes);
    return {};
}

ListFileResult SaveOtherDevices(const QString &path, const OtherDeviceList &list)
{
    QFile file(path);
    // ReadWrite does not truncate: a longer file keeps its tail.
    if (!file.open(QIODevice::ReadWrite))
        return {false, file.errorString()};
    const QByteArray bytes = encodeOtherDevices(list);
    // The seek to 0 makes the write go over the head of the file. flush is called so that a write
    // error surfaces here rather than when the QFile closes.
    if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush())
        return {false, file.errorString()};
    return {};
}

// Only kinds 0 and 1 have names, the two values of OtherDeviceType.
QString deviceTypeName(std::int32_t type)
{
    switch (type) {
    case 0:
        return QStringLiteral("BIO OFFICE");
    case 1:
        return QStringLiteral("ZK TECO");
    default:
        return QString();
    }
}

} // namespace vt::devices
