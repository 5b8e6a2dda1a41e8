/*
 * Two forward-only look-ups are prepared once and each answer is cached, by card or by card and
 * day, while a failed run is noted in m_failure and left uncached so the next call queries again.
 * readAllHolderKinds can fill the holder-kind cache in one pass over Users, after which a card
 * missing from it is answered 0 without a query.
 */
#include "records/accesslookups.h"

#include <QSqlError>
#include <QVariant>

namespace vt::records {

namespace {

// Tarih is compared with dates bound as this text, so a day is the half-open range from its date
// to the next day's.
const QString kDateText = QStringLiteral("yyyy-MM-dd");

} // namespace

AccessRowLookups::AccessRowLookups(const QSqlDatabase &db) : m_db(db), m_kind(db), m_visit(db)
{
    m_kind.setForwardOnly(true);
    m_visit.setForwardOnly(true);
    m_ok = m_kind.prepare(QStringLiteral("SELECT [Kullanici Tipi] FROM Users WHERE [Kart ID] = ? "
                                         "ORDER BY [Kayit No] LIMIT 1"));
    if (m_ok)
        m_ok = m_visit.prepare(QStringLiteral("SELECT [Kayit No] FROM Visitors WHERE [Kart ID] = ? AND Tarih >= ? "
                                              "AND Tarih < ? ORDER BY [Kayit No] DESC LIMIT 1"));
    if (m_ok)
        return;
    // If neither statement reports an error, a generic statement error is built so that each
    // look-up still reports a failure.
    m_prepareFailure = m_kind.lastError().isValid() ? m_kind.lastError() : m_visit.lastError();
    if (!m_prepareFailure.isValid())
        m_prepareFailure = QSqlError(QString(), QStringLiteral("the look-ups could not be prepared"),
                                     QSqlError::StatementError);
    m_error = m_prepareFailure.text();
}

void AccessRowLookups::readAllHolderKinds()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A failed read leaves m_allKinds false, so holderKind keeps querying card by card.
    if (!q.exec(QStringLiteral("SELECT [Kart ID], [Kullanici Tipi] FROM Users ORDER BY [Kayit No]")))
        return;
    QHash<qint64, int> kinds;
    while (q.next()) {
        if (q.isNull(0))
            continue;
        const qint64 card = q.value(0).toLongLong();
        // Rows come in Kayit No order, so a card's first row wins, as with the prepared
        // statement's LIMIT 1.
        if (!kinds.contains(card))
            kinds.insert(card, q.value(1).toInt());
    }
    // A read broken part way keeps nothing; otherwise unread cards would wrongly answer 0.
    if (q.lastError().isValid())
        return;
    m_kinds = std::move(kinds);
    m_allKinds = true;
}

int AccessRowLookups::holderKind(qint64 card)
{
    if (card == 0)
        return 0; // no card: nobody's
    const auto cached = m_kinds.constFind(card);
    if (cached != m_kinds.cend())
        return *cached;
    if (m_allKinds)
        return 0; // no Users row holds it
    if (!m_ok) {
        m_failure = m_prepareFailure;
        return 0;
    }
    int kind = 0;
    m_kind.bindValue(0, card);
    // A failed run is not cached, so the same card is read again next time.
    if (!m_kind.exec()) {
        m_failure = m_kind.lastError();
        m_kind.finish();
        return kind;
    }
    if (m_kind.next())
        kind = m_kind.value(0).toInt();
    m_kind.finish();
    // A card no row holds is cached as 0 as well.
    m_kinds.insert(card, kind);
    return kind;
}

qint64 AccessRowLookups::visitNumber(qint64 card, const QDate &day)
{
    const QPair<qint64, qint64> key{card, day.toJulianDay()};
    const auto cached = m_visits.constFind(key);
    if (cached != m_visits.cend())
        return *cached;
    if (!m_ok) {
        m_failure = m_prepareFailure;
        return 0;
    }
    qint64 visit = 0;
    m_visit.bindValue(0, card);
    m_visit.bindValue(1, day.toString(kDateText));
    m_visit.bindValue(2, day.addDays(1).toString(kDateText));
    if (!m_visit.exec()) {
        m_failure = m_visit.lastError();
        m_visit.finish();
        return visit;
    }
    if (m_visit.next())
        visit = m_visit.value(0).toLongLong();
    m_visit.finish();
    m_visits.insert(key, visit);
    return visit;
}

void AccessRowLookups::finish()
{
    m_kind.finish();
    m_visit.finish();
}

} // namespace vt::records
