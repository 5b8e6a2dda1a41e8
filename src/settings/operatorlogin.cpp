/*
 * Turns a typed name and password into a log-in outcome, telling the operator through the
 * MessageService on each refusal. check first asks administratorPassword, which stops the log-in
 * when the row holds no administrator password or cannot be read. It then requires a numeric
 * password and tries the administrator's name forms before the account slots. On success the
 * session is given the name and whether it has control rights, and the matched stored password may
 * be upgraded, since upgradeStored is passed as true.
 */
#include "settings/operatorlogin.h"

#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/translator.h"

namespace vt {

Msg administratorPasswordUnreadable(const db::Status &why)
{
    return Msg("Yönetici şifresi okunamadı:") + "\n" + databaseFailureReason(why);
}

Msg passwordsUnreadable(const db::Status &why)
{
    return Msg("Şifreler okunamadı:") + "\n" + databaseFailureReason(why);
}

LoginCheck::LoginCheck(OperatorSession &session, OperatorAccounts &accounts, const AdministratorName &admin,
                       MessageService &messages)
    : m_session(session),
      m_accounts(accounts),
      m_admin(admin),
      m_messages(messages)
{
    // Called at construction, before any check, so the session learns of the dialog even if
    // nothing is ever typed.
    m_session.loginDialogCreated();
}

AdministratorPassword LoginCheck::administratorPassword() const
{
    const db::Result<bool> stored = m_accounts.administratorPasswordStored();
    if (!stored) {
        // Every log-in reads this first, an account's too: what is told
        // names nobody's password.
        m_messages.inform(passwordsUnreadable(stored.status()), MsgIcon::Warning);
        return AdministratorPassword::Unreadable;
    }
    return stored.value() ? AdministratorPassword::Set : AdministratorPassword::Missing;
}

LoginResult LoginCheck::check(const QString &userName, const QString &password)
{
    switch (administratorPassword()) {
    case AdministratorPassword::Unreadable:
        return {LoginOutcome::Unreadable};
    case AdministratorPassword::Missing:
        m_messages.inform(Msg("Yönetici şifresi henüz belirlenmedi. Lütfen önce yönetici şifresini belirleyiniz."));
        return {LoginOutcome::NoAdministratorPassword};
    case AdministratorPassword::Set:
        break;
    }

    // What is no number, or a number a double cannot hold, is no 0.
    if (!typedPasswordNumber(password)) {
        // Two keys joined with nothing between them; each is translated on its own.
        m_messages.inform(Msg("Geçersiz şifre.") + Msg("Sadece sayısal ifade giriniz!"));
        return {LoginOutcome::NotNumeric};
    }

    const QString name = trimBlanks(userName);
    // A number beyond 32 bits cannot be anybody's password.
    const std::optional<std::int32_t> whole = wholePassword(password);

    // A number beyond 32 bits skips both the administrator and every slot and ends as Refused.
    if (whole && m_admin.isLoginForm(name) && m_accounts.checkAdministratorPassword(*whole, true)) {
        m_session.loggedInAs(name, true);
        return {LoginOutcome::Administrator};
    }

    if (whole) {
        // Slots are scanned from 1 upward and the first one whose name and password both match
        // wins, so two slots with the same name and password log in as the lower number.
        for (int n = 1; n <= OperatorAccounts::kSlots; ++n) {
            const OperatorAccounts::Slot slot = m_accounts.slot(n);
            if (slot.name.isNull() || slot.name.toString() != name)
                continue;
            if (!m_accounts.checkSlotPassword(n, *whole, true))
                continue;
            bool typeOk = false;
            // Only a type that reads as the integer 1 gives control; a Null, 0 or a text that is
            // no integer gives monitoring only.
            const bool control = slot.type.toInt(&typeOk) == 1 && typeOk;
            m_session.loggedInAs(name, control);
            return {LoginOutcome::Account, n};
        }
    }

    m_messages.inform(Msg("Geçersiz şifre."));
    return {LoginOutcome::Refused};
}

} // namespace vt
