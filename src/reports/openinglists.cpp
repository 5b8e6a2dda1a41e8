/*
 * Reads a window's lookup lists in order and tracks which stayed unread: read clears each list's
 * mark as its query succeeds, and refuseUnread checks those marks for the lists a report needs.
 */
#include "reports/openinglists.h"

#include "reports/reportdatabasechoice.h"
#include "settings/messageservice.h"

namespace vt::reports {

db::Status OpeningLists::read(const db::Database &db, MessageService &messages,
                              std::initializer_list<Lookup> lookups)
{
    // Every list is emptied and marked before any query runs, so after a failure the failed list
    // and every later one stay empty and marked.
    m_unread.clear();
    for (const Lookup &l : lookups) {
        l.rows->clear();
        m_unread << l.rows;
    }
    for (const Lookup &l : lookups) {
        if (const db::Status read = l.rows->query(db, {l.sql, {}}); !read) {
            tellReportNotMade(messages, read);
            return read;
        }
        m_unread.removeOne(l.rows);
    }
    return db::Status::success();
}

db::Status OpeningLists::refuseUnread(MessageService &messages, std::initializer_list<Need> needs) const
{
    for (const Need &n : needs) {
        if (n.needed && m_unread.contains(n.rows)) {
            tellReportNotMade(messages, Msg("Listeler pencere açılırken okunamadı; pencereyi kapatıp yeniden açınız."));
            return db::Status::failure(QStringLiteral("A list the report needs was not read when the window opened"));
        }
    }
    return db::Status::success();
}

} // namespace vt::reports
