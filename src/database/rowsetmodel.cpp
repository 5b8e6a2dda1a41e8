/*
 * Shows a RowSet as a flat, read-only table. Counts and cell values come straight from the set.
 * The set's aboutToReset and reset signals drive the model's begin and end of reset. Captions
 * stored by column index replace column names in the horizontal header. The set is held through a
 * guarded pointer, so once it is gone each method answers empty or zero.
 */
#include "database/rowsetmodel.h"

namespace vt::db {

RowSetModel::RowSetModel(RowSet *rows, QObject *parent) : QAbstractTableModel(parent), m_rows(rows)
{
    if (!rows)
        return;
    connect(rows, &RowSet::aboutToReset, this, &RowSetModel::beginResetModel);
    connect(rows, &RowSet::reset, this, &RowSetModel::endResetModel);
    // A set that goes first leaves an empty model, not a dangling one.
    connect(rows, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void RowSetModel::setHeader(int column, const QString &caption)
{
    if (column < 0)
        return;
    if (caption.isEmpty())
        m_headers.remove(column);
    else
        m_headers.insert(column, caption);
    // A caption for a column the set does not have yet stays stored, and shows once a reset brings
    // that column.
    if (column < columnCount())
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void RowSetModel::setHeader(const QString &column, const QString &caption)
{
    // A name the set lacks gives -1, which setHeader(int) ignores.
    if (m_rows)
        setHeader(m_rows->column(column), caption);
}

void RowSetModel::setHeaders(const QStringList &captions)
{
    for (int i = 0; i < captions.size(); ++i)
        setHeader(i, captions.at(i));
}

int RowSetModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has children: any valid parent gives 0, as a flat table needs.
    return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
}

int RowSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->columnCount();
}

QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    // Only the display and edit roles carry a value; every other role is empty.
    if (!m_rows || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant value = m_rows->value(index.row(), index.column());
    // Null shows as an empty cell.
    return value.isNull() ? QVariant() : value;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1, so section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_rows || section < 0 || section >= m_rows->columnCount())
        return {};
    const auto it = m_headers.constFind(section);
    return it != m_headers.constEnd() ? QVariant(*it) : QVariant(m_rows->columns().at(section));
}

} // namespace vt::db
