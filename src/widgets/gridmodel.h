#pragma once

// A grid's model: a row set (read whole, so no statement stays open) shown
// through a column layout: captions in the header, yes/no and date-time
// columns in their display form. The model follows the set: a requery shows
// at once. Hiding and widths are the view's business (gridview.h).

#include "database/rowsetmodel.h"
#include "widgets/gridlayout.h"

namespace vt::grid {

class GridModel : public db::RowSetModel
{
    Q_OBJECT
public:
    explicit GridModel(db::RowSet *rows, QObject *parent = nullptr);

    // The layout of the set's columns (captions, formats), matched by name.
    void setLayout(const GridLayout &layout);
    const GridLayout &layout() const { return m_layout; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The layout's column for the set's column, -1 when it has none.
    int layoutColumn(int column) const;

    GridLayout m_layout;
};

} // namespace vt::grid
