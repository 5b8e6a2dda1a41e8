#pragma once

// The rows of a staging table (RawUsers or RawGroups) for the import
// window's grid, in key order. Only the count is read at a refresh; the
// rows are read a page at a time when the grid shows them, so a refresh
// costs the same for ten rows or a hundred thousand and the grid can follow
// a staging run without slowing it.

#include "database/database.h"
#include "masterdata/importer.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

namespace vt::masterdata {

class StagedRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    StagedRowsModel(db::Database &db, ImportKind kind, QObject *parent = nullptr);

    // Counts the table's rows again and forgets the pages read.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    static constexpr int PageRows = 256;

private:
    const QVariantList *rowAt(int row) const;

    db::Database &m_db;
    ImportKind m_kind;
    QStringList m_headers;
    int m_count = 0;
    mutable QHash<int, QList<QVariantList>> m_pages;
};

} // namespace vt::masterdata
