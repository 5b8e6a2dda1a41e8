/*
 * A grid model over the editing model's row set, with a PendingEditsView laying unsaved values
 * over the stored ones. Display and tooltip text goes through a column's own format if one was
 * set, otherwise through the grid layout. The edit role returns the raw edited value. Any change
 * in the pending edits repaints every cell.
 */
#include "timegroups/groupcalendargrid.h"

namespace vt::timegroups {

EditedRowsModel::EditedRowsModel(EditingModel &rows, QObject *parent)
    : grid::GridModel(&rows.rowSet(), parent), m_rows(rows), m_pending(rows, this, [this] { pendingChanged(); })
{
}

void EditedRowsModel::setFormat(const QString &column, Format format)
{
    // Keys are lower-cased, so data finds a format whatever the case of the column name.
    m_formats.insert(column.toLower(), std::move(format));
}

void EditedRowsModel::pendingChanged()
{
    // The whole table is signalled for the display role only; an empty table emits nothing.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

QVariant EditedRowsModel::editedValue(int row, int column) const
{
    const db::RowSet *rows = rowSet();
    if (!rows)
        return {};
    const QVariant value = rows->value(row, column);
    if (m_pending.isEmpty())
        return value;
    // The pending edit is looked up by the row's key value and the column name; without one, the
    // stored value is returned.
    return m_pending.value(rows->value(row, m_rows.target().keyColumn), rows->columns().value(column), value);
}

QVariant EditedRowsModel::data(const QModelIndex &index, int role) const
{
    const db::RowSet *rows = rowSet();
    if (!rows || !index.isValid())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole)
        return grid::GridModel::data(index, role);
    const QVariant value = editedValue(index.row(), index.column());
    if (role == Qt::EditRole)
        return value;
    const QString name = rows->columns().value(index.column());
    const auto format = m_formats.constFind(name.toLower());
    if (format != m_formats.constEnd())
        return (*format)(value);
    const int look = layout().indexOf(name);
    return look >= 0 ? layout().displayText(look, value) : grid::plainText(value);
}

} // namespace vt::timegroups
