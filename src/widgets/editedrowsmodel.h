#pragma once

// The grid of an editor whose rows are its EditingModel's: each cell shows
// the row's value as it will be saved (a pending edit over the stored
// value), through the grid's column layout. The editors whose edits wait
// for "Kaydet" show their rows this way (the daily-permission list, the
// group calendars, the company, department and block editors, the camera
// editor), so a ticked approval or a typed name shows in the grid before
// the save, also once another row is chosen.

#include "widgets/editingmodel.h"
#include "widgets/gridmodel.h"

#include <QHash>
#include <functional>

namespace vt::grid {

class EditedRowsModel : public GridModel
{
    Q_OBJECT
public:
    explicit EditedRowsModel(EditingModel &rows, QObject *parent = nullptr);

    // A column's own display form (a date, a time of day); the layout's
    // otherwise.
    using Format = std::function<QString(const QVariant &value)>;
    void setFormat(const QString &column, Format format);

    // A column the view reads from another (a panel's name by its number):
    // a row whose source column has a pending value shows what lookup
    // gives for that value; a row without one shows the stored value.
    using Lookup = std::function<QVariant(const QVariant &source)>;
    void setFollows(const QString &column, const QString &source, Lookup lookup);

    // The value the row will be saved with.
    QVariant editedValue(int row, int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void pendingChanged();

    EditingModel &m_rows;
    PendingEditsView m_pending;
    QHash<QString, Format> m_formats;                     // by lower-case column
    struct Follows
    {
        QString source;
        Lookup lookup;
    };
    QHash<QString, Follows> m_follows;                    // by lower-case column
};

} // namespace vt::grid
