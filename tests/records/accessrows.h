#pragma once

// The access records of a database as text, one "value|value|..." line per
// record in the order of Kayit No, Null as NULL: two files hold the same
// records when their lists are equal.

#include "database/database.h"

#include <QSqlRecord>
#include <QStringList>

namespace vt::test {

inline QStringList rowsOf(const db::Database &on, const QString &where = QStringLiteral("1"))
{
    QStringList rows;
    auto q = on.select(QStringLiteral("SELECT * FROM AccessDatas WHERE ") + where + QStringLiteral(" ORDER BY [Kayit No]"));
    if (!q)
        return {QStringLiteral("unreadable: ") + q.error()};
    while (q->next()) {
        QStringList values;
        for (int i = 0; i < q->record().count(); ++i)
            values << (q->value(i).isNull() ? QStringLiteral("NULL") : q->value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace vt::test
