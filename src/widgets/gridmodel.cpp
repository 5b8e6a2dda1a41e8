/*
 * Shows a row set through a GridLayout. Each cell and header looks up the layout column whose name
 * matches the set's column. When the layout has no such column, it falls back to the plain value
 * text or the base header. Setting a layout announces every header and cell as changed, so views
 * redraw at once. Display and tooltip roles share the formatted text, while the edit role keeps
 * the raw stored value.
 */
#include "widgets/gridmodel.h"

namespace vt::grid {

GridModel::GridModel(db::RowSet *rows, QObject *parent) : db::RowSetModel(rows, parent) {}

void GridModel::setLayout(const GridLayout &layout)
{
    m_layout = layout;
    // An empty set emits nothing, since the ranges 0..columnCount()-1 and 0..rowCount()-1 would be
    // empty.
    if (columnCount() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int GridModel::layoutColumn(int column) const
{
    const db::RowSet *rows = rowSet();
    if (!rows || column < 0 || column >= rows->columnCount())
        return -1;
    // Matched by the set column's name, not its position, so one layout serves sets whose columns
    // come in any order.
    return m_layout.indexOf(rows->columns().at(column));
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const db::RowSet *rows = rowSet();
    if (!rows || !index.isValid())
        return QVariant();
    const QVariant value = rows->value(index.row(), index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const int look = layoutColumn(index.column());
        return look >= 0 ? QVariant(m_layout.displayText(look, value)) : QVariant(plainText(value));
    }
    if (role == Qt::EditRole)
        return value;
    return QVariant();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation == Qt::Vertical)
        return QVariant();
    const int look = layoutColumn(section);
    if (look >= 0)
        return m_layout.column(look).caption;
    return db::RowSetModel::headerData(section, orientation, role);
}

} // namespace vt::grid
