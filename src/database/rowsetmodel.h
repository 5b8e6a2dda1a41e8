#pragma once

// One read-only table model over a row set, for every grid. The model owns
// nothing but its headers; it follows the set's resets, so a requery shows
// at once. Headers are the column names until set otherwise.

#include "database/rowset.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>

namespace vt::db {

class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowSetModel(RowSet *rows, QObject *parent = nullptr);

    RowSet *rowSet() const { return m_rows; }

    // A caption for one column (by index or by name); an empty text gives
    // the column's name back.
    void setHeader(int column, const QString &caption);
    void setHeader(const QString &column, const QString &caption);
    // Captions for the first columns, in order.
    void setHeaders(const QStringList &captions);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<RowSet> m_rows;
    QMap<int, QString> m_headers;
};

} // namespace vt::db
