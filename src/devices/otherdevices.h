#pragma once

// The list of other makers' time-clock terminals and its file
// ConfigOtherDevices.cfg: 255 entries of 48 bytes, no header, integers
// little-endian, the address as 20 Windows-1254 bytes. Only entries 1..100
// are shown and downloaded; 101..255 go through the file untouched, and a
// longer file keeps whatever follows them.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace vt::devices {

enum class OtherDeviceType : std::int32_t { BioOffice = 0, ZkTeco = 1 };

inline constexpr int kOtherDeviceEntries = 255;
inline constexpr int kOtherDevicesShown = 100;
inline constexpr int kOtherDeviceEntryBytes = 48;
inline constexpr int kOtherDeviceAddressBytes = 20;
inline constexpr int kOtherDevicesFileBytes = kOtherDeviceEntries * kOtherDeviceEntryBytes; // 12,240
inline constexpr const char *kOtherDevicesFileName = "ConfigOtherDevices.cfg";
inline constexpr const char *kDefaultTerminalAddress = "192.168.2.101";

struct OtherDeviceRecord
{
    std::int32_t Active = 0;
    std::int32_t DeviceID = 0;
    std::int32_t UseTcp = 0;
    std::int32_t ComPort = 0;
    std::int32_t BaudRate = 0;
    std::int32_t TcpPort = 0;
    std::int32_t DeviceType = 0;
    // The stored bytes as they are: blank-filled text, or 20 zero bytes for
    // an entry that never had an address.
    std::array<char, kOtherDeviceAddressBytes> IpAddress{};

    // The address without its filling blanks (and without zero bytes).
    QString ipAddress() const;
    // Trimmed, cut to 20 characters, blank-filled; a character without a
    // Windows-1254 byte becomes '?'.
    void setIpAddress(const QString &text);

    bool operator==(const OtherDeviceRecord &) const = default;
};

// gOtherDevices: entries numbered 1..255.
class OtherDeviceList
{
public:
    OtherDeviceRecord &operator[](int entry) { return m_entries[size_t(entry - 1)]; }
    const OtherDeviceRecord &operator[](int entry) const { return m_entries[size_t(entry - 1)]; }
    void clear() { m_entries.fill(OtherDeviceRecord{}); }
    bool operator==(const OtherDeviceList &) const = default;

private:
    std::array<OtherDeviceRecord, kOtherDeviceEntries> m_entries{};
};

// The file's first 12,240 bytes; a shorter file fills the entries it covers
// (a partly covered entry takes the bytes it has) and leaves the rest zero.
OtherDeviceList decodeOtherDevices(const QByteArray &file);
// Exactly 12,240 bytes.
QByteArray encodeOtherDevices(const OtherDeviceList &list);

// The opening's defaults for entries 1..100: an inactive entry is reset
// whole (its own number as terminal number), an active one only mended
// where a value cannot be used.
void applyLoadDefaults(OtherDeviceList &list);

struct ListFileResult
{
    bool ok = true;
    QString error;
};

// Reads the list from path (clearing it first). A missing file is made
// empty; a file that exists but cannot be read is a failure and the list
// stays cleared.
ListFileResult LoadOtherDevices(const QString &path, OtherDeviceList &list);
// Writes the whole list over the start of the file, keeping any bytes
// beyond the 12,240th.
ListFileResult SaveOtherDevices(const QString &path, const OtherDeviceList &list);

// Texts of the list's grid and fields.
QString deviceTypeName(std::int32_t type); // "BIO OFFICE", "ZK TECO", empty for any other kind

} // namespace vt::devices
