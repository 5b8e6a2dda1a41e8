/*
 * A read-only Qt table model over a GridRows snapshot and a GridLayout. The rows supply the raw
 * values and the column count; the layout supplies the captions and the display text. setRows
 * resets the whole model. setLayout only signals that headers and cells changed, because the row
 * and column counts still come from the rows.
 */
#include "platform/gridrowsmodel.h"

namespace vt::grid {

GridRowsModel::GridRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridRowsModel::setRows(const GridRows &rows, const GridLayout &layout)
{
    beginResetModel();
    m_rows = rows;
    m_layout = layout;
    endResetModel();
}

void GridRowsModel::setLayout(const GridLayout &layout)
{
    m_layout = layout;
    // With no columns or no rows there is no valid range, so a signal would carry an index of -1.
    if (columnCount() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int GridRowsModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int GridRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.columnCount();
}

QVariant GridRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_layout.displayText(index.column(), m_rows.value(index.row(), index.column()));
    if (role == Qt::EditRole)
        return m_rows.value(index.row(), index.column());
    return QVariant();
}

QVariant GridRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QVariant();
    // A column the layout describes takes its caption; past it, the query's own column name; past
    // both, QStringList::value gives an empty string.
    if (section >= 0 && section < m_layout.columnCount())
        return m_layout.column(section).caption;
    return m_rows.columns.value(section);
}

} // namespace vt::grid
