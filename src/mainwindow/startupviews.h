#pragma once

// The views behind the main window's grids, opened once the schema is up to
// date: time groups, access groups with the first group's door rights, card
// holders, visitors, the last 100 access records and the relay schedule of
// panel 1 on Monday. The window binds each model to its grid; the owning
// parts requery them as they change the tables.

#include "database/database.h"

#include <QList>
#include <memory>

class QSqlQueryModel;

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

    QSqlQueryModel *timeGroups() const { return m_timeGroups.get(); }
    QSqlQueryModel *accessGroups() const { return m_groups.get(); }
    QSqlQueryModel *doorRights() const { return m_groupsDetail.get(); }
    QSqlQueryModel *cardHolders() const { return m_users.get(); }
    QSqlQueryModel *visitors() const { return m_visitors.get(); }
    QSqlQueryModel *accessDatas() const { return m_accessDatas.get(); }
    QSqlQueryModel *relaySchedule() const { return m_progRelay.get(); }

private:
    void setQuery(MainContext &context, QSqlQueryModel *model, const db::Statement &statement);
    void openAccessDatas(MainContext &context, const QList<int> &watched);

    QList<int> m_startupWatched; // a CLIENT's access-record filter, as opened at start-up

    std::unique_ptr<QSqlQueryModel> m_timeGroups;
    std::unique_ptr<QSqlQueryModel> m_groups;
    std::unique_ptr<QSqlQueryModel> m_groupsDetail;
    std::unique_ptr<QSqlQueryModel> m_users;
    std::unique_ptr<QSqlQueryModel> m_visitors;
    std::unique_ptr<QSqlQueryModel> m_accessDatas;
    std::unique_ptr<QSqlQueryModel> m_progRelay;
};

} // namespace vt::mainwindow
