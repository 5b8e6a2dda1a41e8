#include "widgets/gridview.h"

#include "database/rowsetmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace vt::grid {

void applyLayout(QTableView *view, const GridLayout &layout)
{
    if (!view)
        return;
    QHeaderView *header = view->horizontalHeader();
    bool wrap = false;
    for (int i = 0; i < layout.columnCount(); ++i) {
        const ColumnLook &c = layout.column(i);
        view->setColumnHidden(i, c.hidden);
        header->resizeSection(i, c.width >= 0 ? c.width : header->defaultSectionSize());
        wrap = wrap || c.wrap;
    }
    view->setWordWrap(wrap);
}

void applyLayout(QTableView *view, db::RowSetModel &model, const GridLayout &layout)
{
    applyLayout(view, layout);
    for (int column = 0; column < layout.columnCount(); ++column)
        model.setHeader(column, layout.column(column).caption);
}

void selectRow(QTableView *view, int row)
{
    if (!view || !view->selectionModel())
        return;
    if (row < 0) {
        view->selectionModel()->clearSelection();
        return;
    }
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace vt::grid
