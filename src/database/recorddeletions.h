#pragma once

// ProgInit's count of the transactions that deleted access records. Every
// deletion of the program (delete-all's emptying and its pieces of rows,
// each chunk of "Yedekle"'s deletion and its one transaction) raises it in
// its own transaction, so a read that goes in pieces, each its own read of
// the file, finds out whether records went between two of them, whichever
// records stayed. No trigger raises it: a trigger on AccessDatas would
// turn delete-all's one DELETE into a deletion row by row.
//
//     Transaction t(db);
//     db.exec("DELETE FROM AccessDatas WHERE ...");
//     countRecordDeletion(db);
//     t.commit();

#include "database/database.h"

#include <optional>

namespace vt::db {

inline constexpr const char *kRecordDeletionsColumn = "RecordDeletions";

// Raises the count inside the caller's transaction. A file without the
// column (one whose start-up upgrade could not add it) is left as it is:
// its readers watch the lowest record number alone.
Status countRecordDeletion(Database &db);

// The count as the file holds it now; none when the file has no such
// column.
Result<std::optional<qint64>> recordDeletions(const Database &db);

// Whether ProgInit has the column, for a reader that asks often.
bool hasRecordDeletions(const Database &db);

} // namespace vt::db
