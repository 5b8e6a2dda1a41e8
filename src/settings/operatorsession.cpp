#include "settings/operatorsession.h"

#include <QSettings>

namespace vt {

void OperatorSession::loginDialogCreated()
{
    m_loggedIn = 0;
    m_supervisor = 0;
}

void OperatorSession::loggedInAs(const QString &name, bool administratorRights)
{
    m_supervisorTimer = administratorRights ? kSupervisorSeconds : 0;
    m_supervisor = administratorRights ? 1 : 0;
    m_loggedIn = 1;
    m_lastUserName = name;
}

void OperatorSession::clockTick()
{
    if (m_supervisorTimer > 0)
        --m_supervisorTimer;
    else
        m_supervisor = 0;
}

void OperatorSession::loadLastUser(const QSettings &settings)
{
    m_lastUserName = settings.value(QLatin1String(kLastUserKey)).toString();
}

void OperatorSession::saveLastUser(QSettings &settings) const
{
    settings.setValue(QLatin1String(kLastUserKey), m_lastUserName);
}

} // namespace vt
