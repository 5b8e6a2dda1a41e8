#pragma once

// The SQLite connection under one of our database connections, for the few
// things Qt's driver does not offer (is it read-only, stop a long statement).

#include "database/database.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace vt::db {

inline sqlite3 *sqliteHandle(const Database &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace vt::db
