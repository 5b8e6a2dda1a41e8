/*
 * Shows each cell of an editor's rows as it will be saved. The constructor gives the grid the
 * EditingModel's own row set, plus a PendingEditsView whose every refresh repaints the whole grid.
 * editedValue lays a row's pending edit over its stored value; for a following column it instead
 * runs the lookup on the source column's pending value. data then renders that value through the
 * column's own format, the layout's display text, or plain text.
 */
#include "widgets/editedrowsmodel.h"

namespace vt::grid {

EditedRowsModel::EditedRowsModel(EditingModel &rows, QObject *parent)
    : GridModel(&rows.rowSet(), parent), m_rows(rows), m_pending(rows, this, [this] { pendingChanged(); })
{
}

void EditedRowsModel::setFormat(const QString &column, Format format)
{
    m_formats.insert(column.toLower(), std::move(format));
}

void EditedRowsModel::setFollows(const QString &column, const QString &source, Lookup lookup)
{
    m_follows.insert(column.toLower(), Follows{source, std::move(lookup)});
}

void EditedRowsModel::pendingChanged()
{
    // An empty grid has no valid corner index, so nothing is emitted; otherwise every cell is
    // marked changed, since an edit to any row may have moved.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

QVariant EditedRowsModel::editedValue(int row, int column) const
{
    const db::RowSet *rows = rowSet();
    if (!rows)
        return {};
    const QVariant value = rows->value(row, column);
    // With no pending edits anywhere, the stored value is the answer, without looking up the key
    // or the column name.
    if (m_pending.isEmpty())
        return value;
    const QVariant key = rows->value(row, m_rows.target().keyColumn);
    const QString name = rows->columns().value(column);
    const auto follows = m_follows.constFind(name.toLower());
    if (follows != m_follows.constEnd()) {
        const QVariant stored = rows->value(row, follows->source);
        const QVariant source = m_pending.value(key, follows->source, stored);
        // The source counts as unedited only when the type and value both match, so a pending int
        // 7 over a stored double 7.0 still goes through the lookup.
        if (source.typeId() == stored.typeId() && source == stored)
            return value;
        // A following column without a lookup shows an empty cell once its source is edited.
        return follows->lookup ? follows->lookup(source) : QVariant();
    }
    return m_pending.value(key, name, value);
}

QVariant EditedRowsModel::data(const QModelIndex &index, int role) const
{
    const db::RowSet *rows = rowSet();
    if (!rows || !index.isValid())
        return {};
    // Roles other than display, tool tip and edit come from GridModel unchanged and never see the
    // pending value.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole)
        return GridModel::data(index, role);
    const QVariant value = editedValue(index.row(), index.column());
    // The edit role gets the raw value, before any format or layout text is applied.
    if (role == Qt::EditRole)
        return value;
    const QString name = rows->columns().value(index.column());
    const auto format = m_formats.constFind(name.toLower());
    if (format != m_formats.constEnd())
        return (*format)(value);
    const int look = layout().indexOf(name);
    return look >= 0 ? layout().displayText(look, value) : plainText(value);
}

} // namespace vt::grid
