#pragma once

// FlexMonitor on screen: a table view over the board whose two header rows
// stay in place while the panel rows scroll beneath them. Row and column
// numbers are the board's (row 2 is panel 1).

#include "monitoring/monitorboard.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace vt::monitoring {

class MonitorBoardModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // palette: where the system colours come from.
    MonitorBoardModel(const MonitorBoard &board, const QWidget *paletteSource, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static QFont boardFont();

private:
    const MonitorBoard &m_board;
    const QWidget *m_paletteSource;
};

class FlexMonitorView : public QTableView
{
    Q_OBJECT
public:
    explicit FlexMonitorView(MonitorBoard &board, QWidget *parent = nullptr);

    MonitorBoard &board() { return m_board; }
    // The view that shows the two header rows.
    QTableView *headerRows() const { return m_header; }
    // Width of the whole board with its frame and scroll bar.
    int boardWidth() const;

signals:
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void placeHeader();
    void repaintRows(int firstRow, int lastRow);

    MonitorBoard &m_board;
    MonitorBoardModel *m_model;
    QTableView *m_header;
    bool m_placing = false;
};

} // namespace vt::monitoring
