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
    // FAST is set by its word: a number is read as a yes or a no, and 2
    // would set it fully on.
    QSqlQuery(m_conn).exec(mode == Mode::Fast ? QStringLiteral("PRAGMA secure_delete = FAST")
                                              : QStringLiteral("PRAGMA secure_delete = %1").arg(int(mode)));
    m_holds = secureDelete(m_conn) == int(mode);
}

FreedPages::~FreedPages()
{
    if (m_previous == int(Mode::Fast))
        QSqlQuery(m_conn).exec(QStringLiteral("PRAGMA secure_delete = FAST"));
    else if (m_previous >= 0)
        QSqlQuery(m_conn).exec(QStringLiteral("PRAGMA secure_delete = %1").arg(m_previous));
}

} // namespace vt::records
