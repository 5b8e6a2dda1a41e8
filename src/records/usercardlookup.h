#pragma once

// The card numbers the record downloads give their records: the Users row
// of a card holder's ID at download time.

#include "database/database.h"

#include <QHash>
#include <QString>
#include <optional>

namespace vt::records {

// The card number of a card holder: IDs 20001..20007 come back unchanged
// (the other-terminal transfer passes its own codes through), an ID without
// a Users row gives 0. Nothing when Users could not be read (the database
// is not open, another station held the file past the busy time, ...): a
// card that could not be read is never a card 0.
std::optional<qint64> LookupUserCardId(const db::Database &db, qint64 userId);

// The look-ups of one download: the first one reads the card of every
// card holder at once, so 40,000 look-ups do not each run a statement, and
// the later ones answer from what it read. Nothing is held open on the
// file between them: a download waits on its panel for as long as the
// records take to come, and a read kept open meanwhile would keep every
// other station from committing (rollback journal). finish() drops what was
// read; the next look-up reads again.
//
// A read that fails (another station holding the file past the busy time,
// a table that cannot be read) answers nothing, with error() saying why,
// and is not kept: the next look-up reads again.
class UserCardLookup
{
public:
    explicit UserCardLookup(db::Database &db);
    ~UserCardLookup();
    UserCardLookup(const UserCardLookup &) = delete;
    UserCardLookup &operator=(const UserCardLookup &) = delete;

    std::optional<qint64> operator()(qint64 userId);
    void finish();
    // Why the last read failed, and its kind.
    const QString &error() const { return m_error; }
    db::ErrorKind errorKind() const { return m_errorKind; }

private:
    db::Database &m_db;
    QHash<qint64, qint64> m_cards; // ID -> Kart ID of its first Users row
    bool m_read = false;
    QString m_error;
    db::ErrorKind m_errorKind = db::ErrorKind::None;
};

} // namespace vt::records
