#pragma once

// The bytes of old .xls workbooks made by hand: little-endian fields, BIFF
// records (type, length, body) and the compound file's header.

#include <QByteArray>
#include <QtEndian>

namespace vt::test {

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray biffRecord(quint16 type, const QByteArray &body)
{
    return le16(type) + le16(quint16(body.size())) + body;
}

// The 512-byte header of a compound file of 512-byte sectors whose first
// fatSectors sectors hold the allocation table (all of it listed in the
// header) and whose directory starts at sector dirStart.
inline QByteArray compoundFileHeader(quint32 fatSectors, quint32 dirStart)
{
    constexpr quint32 End = 0xFFFFFFFE, Free = 0xFFFFFFFF;
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    qToLittleEndian(quint16(0x3E), header.data() + 0x18);
    qToLittleEndian(quint16(3), header.data() + 0x1A);
    qToLittleEndian(quint16(0xFFFE), header.data() + 0x1C);
    qToLittleEndian(quint16(9), header.data() + 0x1E);
    qToLittleEndian(quint16(6), header.data() + 0x20);
    qToLittleEndian(fatSectors, header.data() + 0x2C);
    qToLittleEndian(dirStart, header.data() + 0x30);
    qToLittleEndian(quint32(4096), header.data() + 0x38);
    qToLittleEndian(End, header.data() + 0x3C);
    qToLittleEndian(End, header.data() + 0x44);
    for (int i = 0; i < 109; ++i)
        qToLittleEndian(i < int(fatSectors) ? quint32(i) : Free, header.data() + 0x4C + 4 * i);
    return header;
}

} // namespace vt::test
