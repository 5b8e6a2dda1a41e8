/*
 * Builds command bodies one fixed-width field at a time: number checks a value with fitsDigits and
 * either appends it zero-padded or records the failure through fail, which keeps only the first
 * reason.
 */
#include "protocol/commandbody.h"

#include "protocol/fieldformat.h"

namespace vt::protocol {

bool fitsDigits(std::int64_t value, int width)
{
    if (value < 0 || width <= 0)
        return false;
    std::int64_t limit = 1;
    // The loop stops at 18 digits so the limit cannot overflow int64, and any width of 18 or more
    // accepts every non-negative value; width 3 gives a limit of 1000, so 999 fits and 1000 fails.
    for (int i = 0; i < width && i < 18; ++i)
        limit *= 10;
    return width >= 18 || value < limit;
}

QString doesNotFit(const QString &name, std::int64_t value, int width)
{
    return QStringLiteral("%1 %2 does not fit its %3-digit field").arg(name).arg(value).arg(width);
}

CommandBody &CommandBody::number(const QString &name, std::int64_t value, int width)
{
    if (!fitsDigits(value, width)) {
        fail(doesNotFit(name, value, width));
        m_bytes.append(QByteArray(width, '0')); // keeps the offsets of later fields
        return *this;
    }
    m_bytes.append(fmt::ZeroPadLongLong(value, width).toLatin1());
    return *this;
}

CommandBody &CommandBody::text(QByteArrayView fixed)
{
    m_bytes.append(fixed.data(), fixed.size());
    return *this;
}

CommandBody &CommandBody::fail(const QString &reason)
{
    if (m_reason.isEmpty())
        m_reason = reason;
    return *this;
}

} // namespace vt::protocol
