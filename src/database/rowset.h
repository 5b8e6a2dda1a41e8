#pragma once

// A row set: the rows of one query, read whole into memory. The statement is
// run and stepped to its end at once, so nothing keeps a read open on the
// file: an open read would block other connections' writes (rollback
// journal) and a WAL checkpoint until its last row had been fetched.
//
// The set remembers the statement it was read with; requery() reads it
// again and replaces every row. Observers (RowSetModel, editors) follow
// aboutToReset()/reset(), which frame every replacement.
//
//     RowSet users;
//     if (!users.query(db, views::cardHolderList())) ...
//     const int row = users.findRow(QStringLiteral("ID"), 17);
//     const QString name = users.value(row, QStringLiteral("Adı")).toString();

#include "database/database.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

namespace vt::db {

using Row = QList<QVariant>;

class RowSet : public QObject
{
    Q_OBJECT
public:
    explicit RowSet(QObject *parent = nullptr);
    ~RowSet() override;

    // Sets the statement and reads its rows. On failure the set is left
    // empty (no columns, no rows) and the statement is kept for a requery.
    Status query(const Database &db, const Statement &statement);
    // Reads the remembered statement again.
    Status requery(const Database &db);
    const Statement &statement() const { return m_statement; }

    // Reads the rest of an executed query whole and finishes it. For callers
    // that run their statements on a connection of their own.
    Status read(QSqlQuery &executed);

    // Replaces columns and rows (e.g. rows built by hand, or re-ordered).
    void setRows(QStringList columns, QList<Row> rows);
    void clear();

    const QStringList &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The column's index; -1 when the set has no such column. Names compare
    // without regard to case, as SQL names do.
    int column(const QString &name) const;
    bool hasColumn(const QString &name) const { return column(name) >= 0; }

    const Row &row(int row) const { return m_rows.at(row); }
    const QList<Row> &rows() const { return m_rows; }
    // Null (an invalid QVariant) outside the set.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const { return value(row, this->column(column)); }

    // The first row at or after from whose keyColumn equals key (numbers
    // compare by value whatever their type: a key read as 64-bit integer
    // matches an int); -1 when none does.
    int findRow(const QString &keyColumn, const QVariant &key, int from = 0) const;
    int findRow(int keyColumn, const QVariant &key, int from = 0) const;

signals:
    void aboutToReset();
    void reset();

private:
    Status fill(QSqlQuery &query);

    Statement m_statement;
    QStringList m_columns;
    QList<Row> m_rows;
};

} // namespace vt::db
