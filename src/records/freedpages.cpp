#include "records/freedpages.h"

#include <QSqlQuery>

namespace vt::records {

namespace {

int secureDelete(const QSqlDatabase &conn)
{
    QSqlQuery pragma(conn);
    if (pragma.exec(QStringLiteral("PRAGMA secure_delete")) && pragma.next())
        return pragma.value(0).toInt();
    return -1;
}

} // namespace

FreedPages::FreedPages(const db::Database &db, Mode mode) : m_conn(db.connection())
{
    m_previous = secureDelete(m_conn);
    QSqlQuery(m_conn).exec(QStringLiteral("PRAGMA secure_delete = %1").arg(int(mode)));
    m_holds = secureDelete(m_conn) == int(mode);
}

FreedPages::~FreedPages()
{
    if (m_previous >= 0)
        QSqlQuery(m_conn).exec(QStringLiteral("PRAGMA secure_delete = %1").arg(m_previous));
}

} // namespace vt::records
