#pragma once

// The lookup lists a report window reads as it opens (zones, groups,
// companies, ...): read once per opening from the main database, in order,
// and the reads stop at the first that fails: while another station holds
// the file each further read would wait its busy time for nothing. A list
// not read stays empty until the window opens again, and no report is made
// from it: over an empty list a filter would list nobody, or, where its
// "all" box is cleared and finds no key, drop itself and list everybody.
//
//     OpeningLists lists;
//     if (!lists.read(db, messages, {{&zones, "SELECT ..."}, {&groups, "SELECT ..."}}))
//         ...                                      // told once
//     if (db::Status ok = lists.refuseUnread(messages, {{&zones, !allZones}}); !ok)
//         ...                                      // told, not made

#include "database/rowset.h"

#include <QList>
#include <QString>
#include <initializer_list>

namespace vt {
class MessageService;
}

namespace vt::reports {

class OpeningLists
{
public:
    struct Lookup
    {
        db::RowSet *rows;
        QString sql;
    };
    // Every list emptied, then read in order until one fails; that failure
    // is told (tellReportNotMade) and returned, and the lists from it on
    // count as not read.
    db::Status read(const db::Database &db, MessageService &messages, std::initializer_list<Lookup> lookups);

    // A list and whether the report's filter needs it.
    struct Need
    {
        const db::RowSet *rows;
        bool needed;
    };
    // Success when every list the report needs was read at the opening;
    // else the report is refused, told once and why.
    db::Status refuseUnread(MessageService &messages, std::initializer_list<Need> needs) const;

private:
    QList<const db::RowSet *> m_unread;
};

} // namespace vt::reports
