#pragma once

// The card numbers the record downloads give their records: the Users row
// of a card holder's ID at download time.

#include "database/database.h"

#include <QSqlQuery>

namespace vt::records {

// The card number of a card holder: IDs 20001..20007 come back unchanged
// (the other-terminal transfer passes its own codes through), an ID without
// a Users row or a failing query gives 0.
qint64 LookupUserCardId(const db::Database &db, qint64 userId);

// The look-ups of one download: one prepared statement, and one read
// transaction opened by the first look-up and ended by finish() (or the
// destructor), so 40,000 look-ups do not each open and close their own.
// The download makes its look-ups one after the other without letting the
// event loop run: no other work on the connection lands inside the
// transaction. Joins a transaction its caller already holds.
class UserCardLookup
{
public:
    explicit UserCardLookup(db::Database &db);
    ~UserCardLookup();
    UserCardLookup(const UserCardLookup &) = delete;
    UserCardLookup &operator=(const UserCardLookup &) = delete;

    qint64 operator()(qint64 userId);
    // Ends the read transaction; the next look-up opens another.
    void finish();

private:
    db::Database &m_db;
    QSqlQuery m_query;
    bool m_prepared = false;
    bool m_inTransaction = false;
};

} // namespace vt::records
