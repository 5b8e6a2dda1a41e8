#pragma once

// A row set: the rows of one query, read whole into memory. The statement is
// run and stepped to its end at once, so nothing keeps a read open on the
// file: an open read would block other connections' writes (rollback
// journal) and a WAL checkpoint until its last row had been fetched.
//
// The values are kept by column, compactly: each column holds its numbers
// in one array and its texts in one buffer, so a set of many rows costs a
// few allocations per column instead of one (or two) per value. value()
// hands a value back as the QVariant the driver read.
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
#include <QStringView>
#include <QVariant>
#include <optional>
#include <vector>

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

    // For a set gathered from several reads (a statement read in pieces,
    // each its own short read of the file): append() adds the rows of an
    // executed query (the first one gives the columns, later ones must have
    // as many) and finishes it; dropLastRows() takes rows off the end again;
    // swapRows() then hands the whole to the set observers watch, in one
    // replacement. Neither append() nor dropLastRows() tells observers.
    Status append(QSqlQuery &executed);
    // Runs the statement on db and appends its rows as above.
    Status append(const Database &db, const Statement &statement);
    void dropLastRows(int count);
    void swapRows(RowSet &other);

    // Replaces columns and rows (e.g. rows built by hand, or re-ordered).
    void setRows(QStringList columns, QList<Row> rows);
    // Puts the rows in a new order without rebuilding them: row i becomes
    // the row that stood at order[i]. Each column's cells move, its texts
    // stay where they are. False, and nothing changed, unless order names
    // every row exactly once.
    bool reorder(const std::vector<int> &order);
    void clear();

    // Set by a reader that gathered the rows in pieces, each its own read of
    // the file, between which records were deleted (see the reports' read
    // in pieces): the rows are no one state of the file, and whatever shows
    // them says so. A new read or clear() unsets it; swapRows() hands it
    // over with the rows, setRows() and reorder() keep it.
    void setReadAcrossDeletion(bool across) { m_readAcrossDeletion = across; }
    bool readAcrossDeletion() const { return m_readAcrossDeletion; }

    const QStringList &columns() const { return m_columns; }
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    // The column's index; -1 when the set has no such column. Names compare
    // without regard to case, as SQL names do.
    int column(const QString &name) const;
    bool hasColumn(const QString &name) const { return column(name) >= 0; }

    int columnCount() const { return int(m_columns.size()); }
    // A row's values, built from the columns (a copy).
    Row row(int row) const;
    // Every row, built from the columns: a copy of the whole set, for the
    // few callers that rework the rows and set them again.
    QList<Row> rows() const;
    // Null (an invalid QVariant) outside the set.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const { return value(row, this->column(column)); }
    // The text a cell holds, without copying it; valid while the set is
    // unchanged. None for a cell that holds anything else (Null, a number,
    // a date) or a text too long to be kept with the others: value() has it.
    std::optional<QStringView> textView(int row, int column) const;

    // The first row at or after from whose keyColumn equals key (numbers
    // compare by value whatever their type: a key read as 64-bit integer
    // matches an int); -1 when none does.
    int findRow(const QString &keyColumn, const QVariant &key, int from = 0) const;
    int findRow(int keyColumn, const QVariant &key, int from = 0) const;

signals:
    void aboutToReset();
    void reset();

private:
    // One column's values. Each cell is a kind and eight bytes: a number,
    // a double's bits, a text's place in the column's text buffer, a null's
    // type, or the index of a value kept whole (blobs, dates, long texts).
    struct Column
    {
        enum Kind : quint8 { Null, Integer, Int, Real, Text, Whole };
        std::vector<quint8> kinds;
        std::vector<qint64> cells;
        QString text;
        QList<QVariant> whole;

        void reserve(qsizetype rows);
        void append(const QVariant &value);
        void dropLast(size_t count);
        QVariant at(int row) const;
        std::optional<QStringView> textView(int row) const;
        bool sameKey(int row, const QVariant &key) const;
    };

    Status fill(QSqlQuery &query);
    // Reads query's rows onto the end of values; the error when a step failed.
    static Status readRows(QSqlQuery &query, std::vector<Column> &values, int &count);
    void store(QStringList columns, std::vector<Column> values, int rowCount);

    Statement m_statement;
    QStringList m_columns;
    std::vector<Column> m_values;
    int m_rowCount = 0;
    bool m_readAcrossDeletion = false;
};

} // namespace vt::db
