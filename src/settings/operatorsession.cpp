/*
 * Holds the operator state that the log-in dialog, the clock and start-up and shut-down change: a
 * log-in sets the flags and a rights countdown, and each tick spends one second of it.
 */
#include "settings/operatorsession.h"

#include "settings/stationsettings.h"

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
    // A 600-second grant lasts 601 ticks.
    if (m_supervisorTimer > 0)
        --m_supervisorTimer;
    else
        m_supervisor = 0;
}

void OperatorSession::loadLastUser(const StationSettings &settings)
{
    m_lastUserName = settings.text(StationSettings::Key::LastUser);
}

void OperatorSession::saveLastUser(StationSettings &settings) const
{
    settings.setValue(StationSettings::Key::LastUser, m_lastUserName);
}

} // namespace vt
