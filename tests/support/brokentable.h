#pragma once

// A table that cannot be read whole: its rows move to "<table>_rows" and the
// table becomes a view of them in which one column fails (an integer
// overflow) on the rows a condition picks. A read of such a row stops
// with an error, after the rows before it were read: the failure a
// damaged page or a broken file gives in the middle of a read.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace vt::test {

namespace detail {

inline bool execAll(const QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return false;
        }
    }
    return true;
}

inline void makeView(const QSqlDatabase &db, const QString &table, const QString &column, const QString &where)
{
    QSqlQuery info(db);
    ASSERT_TRUE(info.exec(QStringLiteral("PRAGMA table_info([%1_rows])").arg(table)));
    QStringList columns;
    while (info.next()) {
        const QString name = info.value(1).toString();
        columns << (name == column && !where.isEmpty()
                        ? QStringLiteral("CASE WHEN %1 THEN abs(-9223372036854775807 - 1 + 0 * random()) "
                                         "ELSE [%2] END AS [%2]")
                              .arg(where, name)
                        : QStringLiteral("[%1]").arg(name));
    }
    ASSERT_FALSE(columns.isEmpty()) << table.toStdString();
    execAll(db, {QStringLiteral("DROP VIEW IF EXISTS [%1]").arg(table),
                 QStringLiteral("CREATE VIEW [%1] AS SELECT %2 FROM [%1_rows]").arg(table, columns.join(u", "))});
}

} // namespace detail

// column of table fails on the rows where the SQL condition `where` holds
// (evaluated on the stored row's columns).
inline void breakColumn(const QSqlDatabase &db, const QString &table, const QString &column, const QString &where)
{
    ASSERT_TRUE(detail::execAll(db, {QStringLiteral("CREATE TABLE [%1_rows] AS SELECT * FROM [%1]").arg(table),
                                     QStringLiteral("DROP TABLE [%1]").arg(table)}));
    detail::makeView(db, table, column, where);
}

// A column that a stored access row's look-ups read: the holder kind and
// the visit of its card.
struct LookedUpColumn
{
    const char *what;
    const char *table;
    const char *column;
};
inline constexpr LookedUpColumn kKindAndVisit[] = {{"the kind", "Users", "Kullanici Tipi"},
                                                    {"the visit", "Visitors", "Kayit No"}};

inline void breakColumn(const QSqlDatabase &db, const LookedUpColumn &c, const QString &where)
{
    breakColumn(db, QString::fromLatin1(c.table), QString::fromLatin1(c.column), where);
}

// The table reads whole again (a view of the same rows).
inline void mendColumn(const QSqlDatabase &db, const QString &table)
{
    detail::makeView(db, table, QString(), QString());
}

inline void mendColumn(const QSqlDatabase &db, const LookedUpColumn &c)
{
    mendColumn(db, QString::fromLatin1(c.table));
}

} // namespace vt::test
