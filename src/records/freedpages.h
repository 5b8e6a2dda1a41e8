#pragma once

// What a connection does with the pages its deletions free, for as long as
// a FreedPages lives (SQLite's secure_delete): overwrite them with zeros, so
// nothing of the deleted rows stays in the file, or leave them as they are.
// Debian's SQLite zeroes them by default; the zeros cost a copy of every
// freed page in the rollback journal and its write back into the file. The
// setting the connection had is back when it ends. Fast clears only what
// costs no more writes: the first page of a table or index emptied whole,
// which it keeps, is cleared; the pages it frees are left as they are.

#include "database/database.h"

#include <QSqlDatabase>

namespace vt::records {

class FreedPages
{
public:
    enum class Mode { Left = 0, Zeroed = 1, Fast = 2 };

    FreedPages(const db::Database &db, Mode mode);
    ~FreedPages();
    FreedPages(const FreedPages &) = delete;
    FreedPages &operator=(const FreedPages &) = delete;

    // True when the connection now does what was asked.
    bool holds() const { return m_holds; }

private:
    QSqlDatabase m_conn;
    int m_previous = -1;
    bool m_holds = false;
};

} // namespace vt::records
