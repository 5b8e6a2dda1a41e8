#pragma once

// The grid of an editor whose rows are its EditingModel's: each cell shows
// the row's value as it will be saved (a pending edit over the stored
// value), through the grid's column layout. The daily-permission list and
// the group-calendar editor show their rows this way, so a ticked approval
// or a typed calendar name shows in the grid before the save.

#include "widgets/editingmodel.h"
#include "widgets/gridmodel.h"

#include <QHash>
#include <functional>

namespace vt::timegroups {

class EditedRowsModel : public grid::GridModel
{
    Q_OBJECT
public:
    explicit EditedRowsModel(EditingModel &rows, QObject *parent = nullptr);

    // A column's own display form (a date, a time of day); the layout's
    // otherwise.
    using Format = std::function<QString(const QVariant &value)>;
    void setFormat(const QString &column, Format format);

    // The value the row will be saved with.
    QVariant editedValue(int row, int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void pendingChanged();

    EditingModel &m_rows;
    PendingEditsView m_pending;
    QHash<QString, Format> m_formats;                     // by lower-case column
};

} // namespace vt::timegroups
