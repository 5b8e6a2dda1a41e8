#pragma once

// The rows a grid shows, read whole: the query runs, every row is copied out
// and the statement is finished before anybody looks at them, so no grid
// keeps a read open on the database (an open read would hold back other
// stations' writes).

#include "platform/database.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace vt::grid {

struct GridRows
{
    QStringList columns;
    QList<QVariantList> rows;

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return int(columns.size()); }
    int indexOf(const QString &column) const { return int(columns.indexOf(column)); }
    bool has(const QString &column) const { return columns.contains(column); }
    // The value of column in row; an invalid value when either is absent.
    QVariant value(int row, const QString &column) const;
    QVariant value(int row, int column) const;
};

// Runs statement and reads all its rows. A failing query gives the reason.
db::Result<GridRows> readRows(const db::Database &db, const db::Statement &statement);

} // namespace vt::grid
