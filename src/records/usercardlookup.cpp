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

UserCardLookup::UserCardLookup(db::Database &db) : m_db(db) {}

UserCardLookup::~UserCardLookup() = default;

qint64 UserCardLookup::operator()(qint64 userId)
{
    if (passesThrough(userId))
        return userId;
    if (!m_read) {
        m_read = true;
        // The row a look-up by ID finds first: the lowest Kayit No.
        auto q = m_db.select(QStringLiteral("SELECT ID, [Kart ID] FROM Users WHERE ID IS NOT NULL ORDER BY [Kayit No]"));
        while (q && q->next()) {
            const qint64 id = q->value(0).toLongLong();
            if (!m_cards.contains(id))
                m_cards.insert(id, q->value(1).toLongLong());
        }
        if (q)
            q->finish();
    }
    return m_cards.value(userId, 0);
}

void UserCardLookup::finish()
{
    m_cards.clear();
    m_read = false;
}

} // namespace vt::records
