/*
 * Raises and reads ProgInit's deletion count. Both first check, by name and case aside, that the
 * column exists, so a file without it is left as it is and reads as no count.
 */
#include "database/recorddeletions.h"

namespace vt::db {

bool hasRecordDeletions(const Database &db)
{
    for (const QString &c : db.columnNames(QStringLiteral("ProgInit")))
        if (c.compare(QLatin1String(kRecordDeletionsColumn), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Status countRecordDeletion(Database &db)
{
    if (!hasRecordDeletions(db))
        return Status::success();
    return db.exec(QStringLiteral("UPDATE ProgInit SET [%1] = [%1] + 1").arg(QLatin1String(kRecordDeletionsColumn)));
}

Result<std::optional<qint64>> recordDeletions(const Database &db)
{
    using Out = Result<std::optional<qint64>>;
    if (!hasRecordDeletions(db))
        return std::optional<qint64>();
    // MAX gives one value however many rows ProgInit holds; with no rows it is NULL, which is read
    // as 0.
    Result<QVariant> n =
        db.scalar(QStringLiteral("SELECT MAX([%1]) FROM ProgInit").arg(QLatin1String(kRecordDeletionsColumn)));
    if (!n)
        return Out::failure(n.status());
    return std::optional<qint64>(n->isNull() ? 0 : n->toLongLong());
}

} // namespace vt::db
