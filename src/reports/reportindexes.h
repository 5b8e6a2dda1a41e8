#pragma once

// Whether a database file has the ways into AccessDatas that the reports'
// pieces walk: every index the program adds to the table at its upgrade
// (schema::accessDatasIndexes), asked of the file's own schema by what the
// index is (the table, its key columns in order with the plain text
// collation, its condition for a partial index), not by its name. A read in
// pieces asks once before its first piece; a file that lacks any of them
// (a copy made by other means, a main file whose upgrade did not commit) is
// read in one read: there every piece would walk the whole table.
//
//     auto indexed = hasRecordIndexes(db);
//     if (!indexed) return indexed.status();
//     if (!indexed.value()) return rows.query(db, whole);

#include "database/database.h"

#include <QString>
#include <QStringList>

namespace vt::reports {

// One index as the schema holds it: the key columns in order and, for a
// partial index, its condition written without blanks, brackets or quotes,
// in lower case.
struct IndexShape
{
    QStringList columns;
    QString condition;
    bool operator==(const IndexShape &) const = default;
};

// The shapes the program's indexes on AccessDatas have.
const QList<IndexShape> &recordIndexShapes();
// The condition of a partial index in its compared form.
QString indexCondition(const QString &sql);

// One short read of the schema; a failure to read it is a failure.
db::Result<bool> hasRecordIndexes(const db::Database &db);

} // namespace vt::reports
