/*
 * Maps a card holder ID to its card number in two ways. LookupUserCardId runs one statement per
 * call, while UserCardLookup reads every ID's first card once and answers from a hash until
 * finish(). Both pass 20001..20007 through without touching the database and answer nothing on any
 * read error.
 */
#include "records/usercardlookup.h"

#include <QSqlError>
#include <QVariant>

namespace vt::records {

namespace {

bool passesThrough(qint64 userId) { return userId >= 20001 && userId <= 20007; }

} // namespace

std::optional<qint64> LookupUserCardId(const db::Database &db, qint64 userId)
{
    if (passesThrough(userId))
        return userId;
    if (!db.isOpen())
        return std::nullopt;
    auto q = db.select(QStringLiteral("SELECT Users.[Kart ID] FROM Users WHERE Users.ID = :id"),
                       {{QStringLiteral(":id"), userId}});
    if (!q)
        return std::nullopt;
    // Starts at 0 so an ID without a row gives 0; a next() that stopped on an error turns the
    // answer into nothing.
    std::optional<qint64> card = 0;
    if (q->next())
        card = q->value(0).toLongLong();
    else if (q->lastError().isValid())
        card.reset();
    q->finish();
    return card;
}

UserCardLookup::UserCardLookup(db::Database &db) : m_db(db) {}

UserCardLookup::~UserCardLookup() = default;

std::optional<qint64> UserCardLookup::operator()(qint64 userId)
{
    if (passesThrough(userId))
        return userId;
    if (!m_read) {
        if (!m_db.isOpen()) {
            m_error = QStringLiteral("the database is not open");
            m_errorKind = db::ErrorKind::Other;
            return std::nullopt;
        }
        // The row a look-up by ID finds first: the lowest Kayit No.
        auto q = m_db.select(QStringLiteral("SELECT ID, [Kart ID] FROM Users WHERE ID IS NOT NULL ORDER BY [Kayit No]"));
        if (!q) {
            m_error = q.error();
            m_errorKind = q.kind();
            return std::nullopt;
        }
        QHash<qint64, qint64> cards;
        // Only the first row of each ID is kept; with the rows ordered by Kayit No, that is the
        // lowest. A null Kart ID reads as 0.
        while (q->next()) {
            const qint64 id = q->value(0).toLongLong();
            if (!cards.contains(id))
                cards.insert(id, q->value(1).toLongLong());
        }
        const QSqlError broken = q->lastError();
        q->finish();
        if (broken.isValid()) {
            // Part of the table is no answer: the cards after the failure
            // would read as 0.
            m_error = broken.text();
            m_errorKind = db::errorKindOf(broken);
            return std::nullopt;
        }
        // The hash and m_read are set only after a complete read, so a failed read leaves nothing
        // cached and the next call reads again.
        m_cards = std::move(cards);
        m_error.clear();
        m_errorKind = db::ErrorKind::None;
        m_read = true;
    }
    return m_cards.value(userId, 0);
}

void UserCardLookup::finish()
{
    m_cards.clear();
    m_read = false;
}

} // namespace vt::records
