/*
 * Lays a GridLayout onto a QTableView, then widens columns so that captions and the values of the
 * first rows fit. A single-shot timer owned by the view keeps this widening going as the model
 * changes. applyLayout sets hidden state and widths first, so widenToText only grows from the
 * layout's widths. The model overload copies the layout's captions into the model's headers before
 * that. selectRow moves the current index to a whole row.
 */
#include "widgets/gridview.h"

#include "database/rowsetmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

namespace vt::grid {

void applyLayout(QTableView *view, const GridLayout &layout)
{
    if (!view)
        return;
    QHeaderView *header = view->horizontalHeader();
    bool wrap = false;
    // Here layout column i is taken as the view's column i, matched by position and not by name.
    for (int i = 0; i < layout.columnCount(); ++i) {
        const ColumnLook &c = layout.column(i);
        view->setColumnHidden(i, c.hidden);
        header->resizeSection(i, c.width >= 0 ? c.width : header->defaultSectionSize());
        wrap = wrap || c.wrap;
    }
    // Word wrap is a setting of the whole view: it is on if any one column asks for it.
    view->setWordWrap(wrap);
    widenToText(view);
    keepTextWhole(view);
}

void applyLayout(QTableView *view, db::RowSetModel &model, const GridLayout &layout)
{
    for (int column = 0; column < layout.columnCount(); ++column)
        model.setHeader(column, layout.column(column).caption);
    applyLayout(view, layout);
}

void widenToText(QTableView *view)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return;
    QHeaderView *header = view->horizontalHeader();
    // A wrapping view measures no row values, so only captions can widen its columns.
    const int rows = view->wordWrap() ? 0 : qMin(model->rowCount(), kFitRows);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        // A hidden header or an empty caption asks no room of its own.
        int need = header->isHidden() || model->headerData(c, Qt::Horizontal).toString().isEmpty()
                       ? 0
                       : header->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c);
            // A shown grid line takes a pixel of the cell, as the view's
            // own column size hint counts it.
            if (!index.data().toString().isEmpty())
                need = qMax(need, view->sizeHintForIndex(index).width() + (view->showGrid() ? 1 : 0));
        }
        // Widths only grow here. A width the layout gave stays when the text needs less.
        if (need > header->sectionSize(c))
            header->resizeSection(c, need);
    }
}

void keepTextWhole(QTableView *view)
{
    static const QString kName = QStringLiteral("gridTextWidener");
    QAbstractItemModel *model = view ? view->model() : nullptr;
    // The timer's object name marks a view that is already followed, so a second call neither adds
    // a timer nor connects twice.
    if (!model || view->findChild<QTimer *>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto *later = new QTimer(view);
    later->setObjectName(kName);
    later->setSingleShot(true);
    later->setInterval(0);
    QObject::connect(later, &QTimer::timeout, view, [view] { widenToText(view); });
    // Several header or reset signals in one turn of the event loop restart the same zero-interval
    // timer, so the widening runs once after all of them.
    const auto again = [later] { later->start(); };
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, later, again);
    QObject::connect(model, &QAbstractItemModel::modelReset, later, again);
    widenToText(view);
}

void selectRow(QTableView *view, int row)
{
    if (!view || !view->selectionModel())
        return;
    if (row < 0) {
        view->selectionModel()->clearSelection();
        return;
    }
    // Column 0 stands for the row: the Rows flag selects the whole of it, and ClearAndSelect drops
    // any earlier selection.
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace vt::grid
