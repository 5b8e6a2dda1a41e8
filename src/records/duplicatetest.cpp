#include "records/duplicatetest.h"

#include <QSqlError>
#include <QVariant>

namespace vt::records {

namespace {

QString failure(const QSqlQuery &q)
{
    const QString text = q.lastError().text();
    return text.isEmpty() ? QStringLiteral("the statement failed") : text;
}

} // namespace

size_t qHash(const AccessRowKey &k, size_t seed)
{
    return qHashMulti(seed, k.userId.has_value(), k.userId.value_or(0), k.panel, k.door, k.code, k.when);
}

DuplicateTest::DuplicateTest(const QSqlDatabase &db) : m_db(db), m_query(db)
{
    m_query.setForwardOnly(true);
    // IS: a record without a card holder number finds the row stored
    // without one; for a number it is the same test as =, on the same index.
    m_ok = m_query.prepare(QStringLiteral("SELECT 1 FROM AccessDatas WHERE ID IS ? AND [Panel ID] = ? "
                                          "AND [Kapi ID] = ? AND Kod = ? AND Tarih = ? LIMIT 1"));
    if (!m_ok)
        m_error = failure(m_query);
}

void DuplicateTest::readSpan(const QString &from, const QString &to, qsizetype limit)
{
    m_span.reset();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT ID, [Panel ID], [Kapi ID], Kod, Tarih FROM AccessDatas "
                                  "WHERE Tarih >= ? AND Tarih <= ?")))
        return;
    q.addBindValue(from);
    q.addBindValue(to);
    if (!q.exec())
        return;
    QSet<AccessRowKey> rows;
    while (q.next()) {
        // Too many: a download spread over a long, busy time; one indexed
        // test per record is then cheaper.
        if (rows.size() > limit)
            return;
        // A row with another empty column never equals a record.
        if (q.isNull(1) || q.isNull(2) || q.isNull(3) || q.isNull(4))
            continue;
        rows.insert({q.isNull(0) ? std::nullopt : std::optional<qint64>(q.value(0).toLongLong()),
                     q.value(1).toLongLong(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toString()});
    }
    // A read that broke off is no span: a row after the break would be
    // taken as absent and stored twice. Each record is tested on its own.
    if (q.lastError().isValid())
        return;
    m_span = std::move(rows);
}

std::optional<bool> DuplicateTest::isPresent(const AccessRowKey &key)
{
    if (m_span)
        return m_span->contains(key);
    if (!m_ok)
        return std::nullopt;
    m_query.bindValue(0, key.userId ? QVariant(*key.userId) : QVariant(QMetaType(QMetaType::LongLong)));
    m_query.bindValue(1, key.panel);
    m_query.bindValue(2, key.door);
    m_query.bindValue(3, key.code);
    m_query.bindValue(4, key.when);
    if (!m_query.exec()) {
        m_error = failure(m_query);
        return std::nullopt;
    }
    const bool found = m_query.next();
    m_query.finish();
    return found;
}

void DuplicateTest::added(const AccessRowKey &key)
{
    // The indexed test sees the row itself, inside the same transaction.
    if (m_span)
        m_span->insert(key);
}

void DuplicateTest::finish()
{
    m_query.finish();
}

} // namespace vt::records
