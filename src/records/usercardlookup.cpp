#include "records/usercardlookup.h"

#include <QVariant>

namespace vt::records {

namespace {

bool passesThrough(qint64 userId) { return userId >= 20001 && userId <= 20007; }

bool prepareLookup(const db::Database &db, QSqlQuery &q)
{
    q.setForwardOnly(true);
    return db.isOpen() && q.prepare(QStringLiteral("SELECT Users.[Kart ID] FROM Users WHERE Users.ID = :id"));
}

qint64 runLookup(QSqlQuery &q, qint64 userId)
{
    q.bindValue(QStringLiteral(":id"), userId);
    qint64 card = 0;
    if (q.exec() && q.next())
        card = q.value(0).toLongLong();
    q.finish();
    return card;
}

} // namespace

qint64 LookupUserCardId(const db::Database &db, qint64 userId)
{
    if (passesThrough(userId))
        return userId;
    QSqlQuery q(db.connection());
    if (!prepareLookup(db, q))
        return 0;
    return runLookup(q, userId);
}

UserCardLookup::UserCardLookup(db::Database &db) : m_db(db), m_query(db.connection())
{
    m_prepared = prepareLookup(db, m_query);
}

UserCardLookup::~UserCardLookup() { finish(); }

qint64 UserCardLookup::operator()(qint64 userId)
{
    if (passesThrough(userId))
        return userId;
    if (!m_prepared)
        return 0;
    // A transaction that cannot be opened leaves each look-up its own.
    if (!m_inTransaction)
        m_inTransaction = bool(m_db.beginTransaction());
    return runLookup(m_query, userId);
}

void UserCardLookup::finish()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_query.finish();
    // Nothing was written: a refused commit (which rolls back) loses nothing.
    (void)m_db.commit();
}

} // namespace vt::records
