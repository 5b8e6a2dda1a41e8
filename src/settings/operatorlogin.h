#pragma once

// What the log-in dialog (frmPassword) decides, without the window: the
// creation step and the log-in check of its OK button. The window only
// shows the result (selects the password text, closes).

#include "settings/messageservice.h"
#include "settings/operators.h"

#include <QString>

namespace vt {

class OperatorSession;

enum class LoginOutcome {
    NotNumeric,              // "Geçersiz şifre." + "Sadece sayısal ifade giriniz!"
    Refused,                 // "Geçersiz şifre."
    NoAdministratorPassword, // none set yet: it must be set first
    Unreadable,              // the administrator's password could not be read: told
    Administrator,           // the administrator's name and password
    Account,                 // an account slot
};

struct LoginResult
{
    LoginOutcome outcome = LoginOutcome::Refused;
    int slot = 0; // the slot that logged in, for Account
    bool succeeded() const { return outcome == LoginOutcome::Administrator || outcome == LoginOutcome::Account; }
};

// What a read of the administrator's password found.
enum class AdministratorPassword { Set, Missing, Unreadable };

// The administrator's password could not be read, and why: what the
// accounts editor tells then.
Msg administratorPasswordUnreadable(const db::Status &why);
// The stored passwords could not be read, and why: what the log-in tells,
// whoever logs in (its first read is whether an administrator password is
// stored).
Msg passwordsUnreadable(const db::Status &why);

class LoginCheck
{
public:
    // Construction is the dialog's creation step: it withdraws the rights.
    LoginCheck(OperatorSession &session, OperatorAccounts &accounts, const AdministratorName &admin,
               MessageService &messages);

    // Reads whether the database has an administrator password. Missing:
    // the dialog has the operator set one before anybody can log in, in an
    // editor that asks for no current password. A read that fails is told
    // and is Unreadable, never Missing: the log-in stays as it is, and the
    // operator tries again.
    AdministratorPassword administratorPassword() const;

    // The log-in check; on success the session holds the operator.
    LoginResult check(const QString &userName, const QString &password);

private:
    OperatorSession &m_session;
    OperatorAccounts &m_accounts;
    const AdministratorName &m_admin;
    MessageService &m_messages;
};

} // namespace vt
