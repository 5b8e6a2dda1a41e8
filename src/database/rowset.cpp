#include "database/rowset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vt::db {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool sameKey(const QVariant &stored, const QVariant &key)
{
    if (stored.isNull() || key.isNull())
        return stored.isNull() && key.isNull();
    // Numbers compare by value whatever their width; a number never equals
    // a text, not even its own digits (QVariant would convert the text).
    const bool storedNumber = isNumber(stored);
    const bool keyNumber = isNumber(key);
    if (storedNumber != keyNumber)
        return false;
    if (storedNumber)
        return QVariant::compare(stored, key) == QPartialOrdering::Equivalent;
    return stored == key;
}

} // namespace

RowSet::RowSet(QObject *parent) : QObject(parent) {}

RowSet::~RowSet() = default;

Status RowSet::query(const Database &db, const Statement &statement)
{
    m_statement = statement;
    return requery(db);
}

Status RowSet::requery(const Database &db)
{
    auto q = db.prepare(m_statement);
    if (!q) {
        clear();
        return Status::failure(q.error());
    }
    if (!q->exec()) {
        const QString error = q->lastError().text();
        clear();
        return Status::failure(error);
    }
    return fill(*q);
}

Status RowSet::read(QSqlQuery &executed)
{
    if (!executed.isActive()) {
        clear();
        return Status::failure(executed.lastError().isValid() ? executed.lastError().text()
                                                              : QStringLiteral("The query has not been run"));
    }
    return fill(executed);
}

Status RowSet::fill(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);

    QList<Row> rows;
    while (query.next()) {
        Row row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i);
        rows << std::move(row);
    }
    // A step that failed part-way (a locked or broken file) ends the loop
    // like the last row does; only the error tells them apart.
    const QSqlError error = query.lastError();
    query.finish();
    if (error.isValid()) {
        clear();
        return Status::failure(error.text());
    }
    setRows(std::move(columns), std::move(rows));
    return Status::success();
}

void RowSet::setRows(QStringList columns, QList<Row> rows)
{
    emit aboutToReset();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    for (Row &r : m_rows)
        r.resize(m_columns.size());
    emit reset();
}

void RowSet::clear()
{
    setRows({}, {});
}

int RowSet::column(const QString &name) const
{
    const int exact = int(m_columns.indexOf(name));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

int RowSet::findRow(const QString &keyColumn, const QVariant &key, int from) const
{
    return findRow(column(keyColumn), key, from);
}

int RowSet::findRow(int keyColumn, const QVariant &key, int from) const
{
    if (keyColumn < 0 || keyColumn >= m_columns.size())
        return -1;
    for (int r = qMax(0, from); r < m_rows.size(); ++r)
        if (sameKey(m_rows.at(r).at(keyColumn), key))
            return r;
    return -1;
}

} // namespace vt::db
