#pragma once

// A command body of fixed-width decimal fields. A number that does not fit
// its field (negative, or more digits than the field holds) fails the body
// with a reason instead of being cut: cut digits would address another
// group, slot, reader or count than the one asked for.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace vt::protocol {

// True when value lies in 0 .. 10^width - 1.
bool fitsDigits(std::int64_t value, int width);
// Why value cannot be written into a field of width digits.
QString doesNotFit(const QString &name, std::int64_t value, int width);

class CommandBody
{
public:
    // value zero-padded to width digits; a value that does not fit fails
    // the body (the first reason is kept) and leaves width zeros in place.
    CommandBody &number(const QString &name, std::int64_t value, int width);
    // Text already of its field's width.
    CommandBody &text(QByteArrayView fixed);
    CommandBody &fail(const QString &reason);

    bool ok() const { return m_reason.isEmpty(); }
    const QString &reason() const { return m_reason; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QString m_reason;
};

} // namespace vt::protocol
