#pragma once

// The bytes of old .xls workbooks made by hand: little-endian fields and
// BIFF records (type, length, body).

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

} // namespace vt::test
