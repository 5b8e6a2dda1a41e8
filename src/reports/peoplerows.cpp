/*
 * Three helpers over a RowSet: a checked lookup of one cell, writing the zone name into the zone
 * column of every row, and the column list with the zone column dropped for all-zone reports.
 */
#include "reports/peoplerows.h"

#include "database/rowset.h"

namespace vt::reports {

std::optional<QVariant> keyAt(const db::RowSet &rows, int row, const QString &key)
{
    if (row < 0 || row >= rows.rowCount() || !rows.hasColumn(key))
        return std::nullopt;
    const QVariant v = rows.value(row, key);
    // An invalid or null value counts as absent, the same as a missing row or column.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v;
}

void nameZoneOnRows(db::RowSet &rows, const QString &zoneName)
{
    const int zoneColumn = rows.column(kPeopleZoneColumn);
    if (zoneColumn < 0 || rows.rowCount() == 0)
        return;
    // Copies every row, sets the zone cell, then writes the rows back with the columns unchanged.
    QList<db::Row> named = rows.rows();
    for (db::Row &row : named)
        row[zoneColumn] = zoneName;
    rows.setRows(rows.columns(), std::move(named));
}

QStringList listedColumns(const db::RowSet &rows, bool allZones)
{
    QStringList listed;
    for (const QString &c : rows.columns())
        if (!(allZones && c == kPeopleZoneColumn))
            listed << c;
    return listed;
}

} // namespace vt::reports
