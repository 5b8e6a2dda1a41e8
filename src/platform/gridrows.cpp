/*
 * Reads a query's whole result into memory: the column names come from the record, then each row's
 * values by position. value() answers any row or column outside the data with an invalid QVariant;
 * a named lookup goes through indexOf, whose -1 for an unknown name ends in the same case.
 */
#include "platform/gridrows.h"

#include <QSqlRecord>

namespace vt::grid {

QVariant GridRows::value(int row, const QString &column) const
{
    return value(row, indexOf(column));
}

QVariant GridRows::value(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0)
        return QVariant();
    const QVariantList &r = rows.at(row);
    // A row shorter than the column list gives an invalid value for its missing cells.
    return column < r.size() ? r.at(column) : QVariant();
}

db::Result<GridRows> readRows(const db::Database &db, const db::Statement &statement)
{
    auto q = db.select(statement);
    if (!q)
        return db::Result<GridRows>::failure(q.error());
    GridRows out;
    const QSqlRecord record = q->record();
    const int n = record.count();
    for (int i = 0; i < n; ++i)
        out.columns << record.fieldName(i);
    while (q->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q->value(i);
        out.rows << row;
    }
    q->finish();
    return out;
}

} // namespace vt::grid
