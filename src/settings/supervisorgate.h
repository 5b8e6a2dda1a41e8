#pragma once

// The administrator gate: the one call every protected operation makes
// before its own work. It answers at once while the operator holds
// administrator rights; otherwise it shows the log-in dialog and, when the
// rights are still missing afterwards, refuses with a message.
//
//     if (!gate.RequireSupervisor())
//         return;   // nothing changed; the operator has been told

#include <functional>

namespace vt {

class MessageService;
class OperatorSession;

class SupervisorGate
{
public:
    // Creates the log-in dialog (which withdraws the rights), pre-fills the
    // last operator's name and shows it modally. The window build passes
    // frmPassword::showModal; tests pass a script.
    using ShowLoginDialog = std::function<void()>;

    SupervisorGate(OperatorSession &session, MessageService &messages, ShowLoginDialog showLogin);

    // alwaysAsk: show the dialog even to an operator with rights (closing it
    // without a log-in then withdraws them).
    bool RequireSupervisor(bool alwaysAsk = false);

private:
    OperatorSession &m_session;
    MessageService &m_messages;
    ShowLoginDialog m_showLogin;
};

} // namespace vt
