/*
 * Lets a protected operation go ahead only when the session holds administrator rights, either
 * already or after the log-in dialog has run.
 */
#include "settings/supervisorgate.h"

#include "settings/messageservice.h"
#include "settings/operatorsession.h"

namespace vt {

SupervisorGate::SupervisorGate(OperatorSession &session, MessageService &messages, ShowLoginDialog showLogin)
    : m_session(session),
      m_messages(messages),
      m_showLogin(std::move(showLogin))
{
}

bool SupervisorGate::RequireSupervisor(bool alwaysAsk)
{
    if (!alwaysAsk && m_session.hasAdministratorRights())
        return true;
    // The dialog's creation withdraws the rights even if showing it fails.
    m_session.loginDialogCreated();
    // A null callback skips the dialog, and the rights are then checked as they stand.
    if (m_showLogin)
        m_showLogin();
    if (m_session.hasAdministratorRights())
        return true;
    m_messages.inform(Msg("Yetki hatası, Yönetici şifresi gerekli!"));
    return false;
}

} // namespace vt
