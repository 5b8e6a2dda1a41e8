#include "mainwindow/startupviews.h"

#include "mainwindow/startupstate.h"
#include "mainwindow/views.h"
#include "settings/configstore.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace vt::mainwindow {

StartupViews::StartupViews()
    : m_timeGroups(std::make_unique<QSqlQueryModel>()), m_groups(std::make_unique<QSqlQueryModel>()),
      m_groupsDetail(std::make_unique<QSqlQueryModel>()), m_users(std::make_unique<QSqlQueryModel>()),
      m_visitors(std::make_unique<QSqlQueryModel>()), m_accessDatas(std::make_unique<QSqlQueryModel>()),
      m_progRelay(std::make_unique<QSqlQueryModel>())
{
}

StartupViews::~StartupViews() = default;

void StartupViews::setQuery(MainContext &context, QSqlQueryModel *model, const db::Statement &statement)
{
    auto q = context.db.prepare(statement);
    // A grid moves back and forth over its rows.
    if (q)
        q->setForwardOnly(false);
    if (!q || !q->exec()) {
        model->clear();
        return;
    }
    model->setQuery(std::move(q.value()));
}

void StartupViews::open(MainContext &context)
{
    namespace v = schema::views;
    setQuery(context, m_timeGroups.get(), v::timeGroups());
    setQuery(context, m_groups.get(), v::accessGroups());
    const int firstGroup =
        m_groups->rowCount() > 0 ? m_groups->record(0).value(QStringLiteral("Grup No")).toInt() : 0;
    setQuery(context, m_groupsDetail.get(), v::doorRights(firstGroup));
    setQuery(context, m_users.get(), v::cardHolderList());
    setQuery(context, m_visitors.get(), v::visitors());
    // At this point of the start-up a CLIENT's records follow the panels
    // ticked in its settings.
    // The filter is fixed here: a requery reuses it, even after the station
    // has dropped panels it cannot reach from its effective watch set.
    m_startupWatched.clear();
    for (int n = 1; n <= 64; ++n)
        if (context.config().config().watches(n))
            m_startupWatched << n;
    openAccessDatas(context, m_startupWatched);
    setQuery(context, m_progRelay.get(),
             v::relaySchedule(context.panels.slot(1).panelId, context.editors.relayWeekday));
}

void StartupViews::requeryAccessDatas(MainContext &context)
{
    openAccessDatas(context, m_startupWatched);
}

void StartupViews::openAccessDatas(MainContext &context, const QList<int> &watched)
{
    setQuery(context, m_accessDatas.get(),
             schema::views::lastAccessRecords(
                 context.isServer() ? schema::StationMode::Server : schema::StationMode::Client, watched));
}

} // namespace vt::mainwindow
