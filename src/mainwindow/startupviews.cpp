#include "mainwindow/startupviews.h"

#include "mainwindow/startupstate.h"
#include "mainwindow/views.h"
#include "settings/configstore.h"

namespace vt::mainwindow {

StartupViews::StartupViews() = default;

StartupViews::~StartupViews() = default;

void StartupViews::setQuery(MainContext &context, View &view, const db::Statement &statement)
{
    // A view that cannot be read shows empty, as before.
    view.rows.query(context.db, statement);
}

void StartupViews::open(MainContext &context)
{
    namespace v = schema::views;
    setQuery(context, m_timeGroups, v::timeGroups());
    setQuery(context, m_groups, v::accessGroups());
    const int firstGroup = m_groups.rows.value(0, QStringLiteral("Grup No")).toInt();
    setQuery(context, m_groupsDetail, v::doorRights(firstGroup));
    setQuery(context, m_users, v::cardHolderList());
    setQuery(context, m_visitors, v::visitors());
    // At this point of the start-up a CLIENT's records follow the panels
    // ticked in its settings.
    // The filter is fixed here: a requery reuses it, even after the station
    // has dropped panels it cannot reach from its effective watch set.
    m_startupWatched.clear();
    for (int n = 1; n <= 64; ++n)
        if (context.config().config().watches(n))
            m_startupWatched << n;
    openAccessDatas(context, m_startupWatched);
    setQuery(context, m_progRelay,
             v::relaySchedule(context.panels.slot(1).panelId, context.editors.relayWeekday));
}

void StartupViews::requeryAccessDatas(MainContext &context)
{
    openAccessDatas(context, m_startupWatched);
}

void StartupViews::openAccessDatas(MainContext &context, const QList<int> &watched)
{
    setQuery(context, m_accessDatas,
             schema::views::lastAccessRecords(
                 context.isServer() ? schema::StationMode::Server : schema::StationMode::Client, watched));
}

} // namespace vt::mainwindow
