#pragma once

// What the operator accounts editor (frmSetPassword) decides, without the
// window: showing a slot, changing the administrator password and changing
// an account. Every change needs the passwords it concerns; nothing is
// written before they are confirmed, and every accepted change is saved at
// once.

#include "settings/operators.h"

#include <QString>

namespace vt {

class MessageService;

class AccountsEditor
{
public:
    // The box the window selects (or only focuses) after a refusal.
    enum class Box { None, txtOldAdmin, txtNewRAdmin, txtUser, txtOld, txtNewR, txtAdminPassword };

    struct Result
    {
        bool changed = false;
        Box box = Box::None;
        bool selectText = false; // select the box's whole text, not only focus it
    };

    struct SlotView
    {
        QString name;
        // 1 "İzleme+Kontrol", 0 "Sadece İzleme".
        int typeOption = 0;
        // False for a slot that has never had a password: its first one
        // needs no current password.
        bool hasPassword = false;
    };

    AccountsEditor(OperatorAccounts &accounts, const AdministratorName &admin, MessageService &messages);

    // n = 1..10. A type other than 1 shows as "Sadece İzleme"; it is written
    // with the next accepted change of the slot, never by looking at it.
    SlotView showSlot(int n) const;

    // False on a new database: the first administrator password needs no
    // current one. Only a read that finds no password says so; one that
    // fails counts as set, so the current password is still asked for.
    bool administratorPasswordSet() const;

    Result changeAdministratorPassword(const QString &oldText, const QString &newText, const QString &repeatText);

    // typeOption: the selected option, 1 or 0.
    Result changeAccount(int n, const QString &userText, const QString &oldText, const QString &newText,
                         const QString &repeatText, const QString &adminText, int typeOption);

private:
    void tellNotSaved(const db::Status &why);

    OperatorAccounts &m_accounts;
    const AdministratorName &m_admin;
    MessageService &m_messages;
};

} // namespace vt
