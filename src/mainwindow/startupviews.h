#pragma once

// The views behind the main window's grids, opened once the schema is up to
// date: time groups, access groups with the first group's door rights, card
// holders, visitors, the last 100 access records and the relay schedule of
// panel 1 on Monday. Each is read whole into a row set (no statement stays
// open) and shown through one model; the window binds each model to its
// grid, the owning parts requery the sets as they change the tables.

#include "database/database.h"
#include "database/rowset.h"
#include "database/rowsetmodel.h"

#include <QList>

namespace vt::mainwindow {

class MainContext;

class StartupViews
{
public:
    StartupViews();
    ~StartupViews();

    void open(MainContext &context);
    // The last 100 records again; a CLIENT's follow its effective watch set.
    void requeryAccessDatas(MainContext &context);

    db::RowSetModel *timeGroups() { return &m_timeGroups.model; }
    db::RowSetModel *accessGroups() { return &m_groups.model; }
    db::RowSetModel *doorRights() { return &m_groupsDetail.model; }
    db::RowSetModel *cardHolders() { return &m_users.model; }
    db::RowSetModel *visitors() { return &m_visitors.model; }
    db::RowSetModel *accessDatas() { return &m_accessDatas.model; }
    db::RowSetModel *relaySchedule() { return &m_progRelay.model; }

private:
    // A row set and the model the grid shows it through.
    struct View
    {
        db::RowSet rows;
        db::RowSetModel model{&rows};
    };

    static void setQuery(MainContext &context, View &view, const db::Statement &statement);
    void openAccessDatas(MainContext &context, const QList<int> &watched);

    QList<int> m_startupWatched; // a CLIENT's access-record filter, as opened at start-up

    View m_timeGroups;
    View m_groups;
    View m_groupsDetail;
    View m_users;
    View m_visitors;
    View m_accessDatas;
    View m_progRelay;
};

} // namespace vt::mainwindow
