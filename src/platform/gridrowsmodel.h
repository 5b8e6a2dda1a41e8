#pragma once

// A read-only table model over rows read whole, shown through a column
// layout: captions in the header, yes/no and date-time columns in their
// display form. Hiding and widths are the view's business (gridview.h).

#include "platform/gridlayout.h"
#include "platform/gridrows.h"

#include <QAbstractTableModel>

namespace vt::grid {

class GridRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridRowsModel(QObject *parent = nullptr);

    // New rows and their layout; the layout's columns are the rows' columns.
    void setRows(const GridRows &rows, const GridLayout &layout);
    // A new layout over the same rows (captions, formats).
    void setLayout(const GridLayout &layout);

    const GridRows &rows() const { return m_rows; }
    const GridLayout &layout() const { return m_layout; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    GridRows m_rows;
    GridLayout m_layout;
};

} // namespace vt::grid
