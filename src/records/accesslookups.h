#pragma once

// The look-ups a new AccessDatas row needs of its card: the holder kind (the
// Users row with the lowest Kayit No holding the card; card 0 and a card
// nobody holds are staff, 0) and, for a visitor card, the visit of the
// event's day (the highest Visitors.Kayit No of that card on that day, 0
// without one). Shared by the record download and the live events; the
// answers are kept for the life of the object.

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace vt::records {

class AccessRowLookups
{
public:
    explicit AccessRowLookups(const QSqlDatabase &db);

    // Both statements prepared.
    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }

    // The holder kind of a card; 0 when no Users row holds it.
    int holderKind(qint64 card);
    // The visit of a visitor card on a day; 0 without one.
    qint64 visitNumber(qint64 card, const QDate &day);
    // Whether a look-up failed (a statement that could not be prepared or
    // run): its answer (0) is then no answer, nothing may be stored on it.
    // It is not kept, so asking again reads again. Why the last one failed.
    bool failed() const { return m_failure.isValid(); }
    const QSqlError &failure() const { return m_failure; }
    void clearFailure() { m_failure = QSqlError(); }
    // Reads the holder kind of every card in one pass (cheaper than a
    // statement per card once there are many cards to look up).
    void readAllHolderKinds();
    // Ends the statements' reads.
    void finish();

private:
    QSqlDatabase m_db;
    QSqlQuery m_kind;
    QSqlQuery m_visit;
    bool m_ok = false;
    QString m_error;
    QSqlError m_prepareFailure;
    QHash<qint64, int> m_kinds;
    bool m_allKinds = false; // m_kinds holds every card of Users
    QHash<QPair<qint64, qint64>, qint64> m_visits;
    QSqlError m_failure;
};

} // namespace vt::records
