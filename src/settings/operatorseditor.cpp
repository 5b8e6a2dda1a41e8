#include "settings/operatorseditor.h"

#include "platform/legacynumbers.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/operatorlogin.h"
#include "settings/translator.h"

#include <cmath>

namespace vt {

namespace {

// The editor compares a stored password with the value as typed, not with
// the whole number the log-in would round it to: every stored password is a
// whole number, so a typed value with a fraction equals none of them. The
// value is the number the text begins with (the administrator box is not
// tested for being a number: an empty box is 0); digits that make a number
// a double cannot hold ("1E400", "1E-400") are no value, never 0.
std::optional<std::int32_t> exactWhole(const QString &typed)
{
    const std::optional<double> value = legacy::ValNumber(typed);
    if (!value || *value != std::floor(*value))
        return std::nullopt;
    return legacy::CLng(*value);
}

bool sameValue(const QString &a, const QString &b)
{
    const std::optional<double> x = legacy::ValNumber(a);
    const std::optional<double> y = legacy::ValNumber(b);
    return x && y && *x == *y;
}

} // namespace

AccountsEditor::AccountsEditor(OperatorAccounts &accounts, const AdministratorName &admin, MessageService &messages)
    : m_accounts(accounts),
      m_admin(admin),
      m_messages(messages)
{
}

AccountsEditor::SlotView AccountsEditor::showSlot(int n) const
{
    const OperatorAccounts::Slot slot = m_accounts.slot(n);
    SlotView view;
    view.name = slot.name.isNull() ? QString() : slot.name.toString();
    bool ok = false;
    view.typeOption = slot.type.toInt(&ok) == 1 && ok ? 1 : 0;
    view.hasPassword = slot.hasPassword;
    return view;
}

bool AccountsEditor::administratorPasswordSet() const
{
    const db::Result<bool> stored = m_accounts.administratorPasswordStored();
    return !stored || stored.value();
}

AccountsEditor::Result AccountsEditor::changeAdministratorPassword(const QString &oldText, const QString &newText,
                                                                   const QString &repeatText)
{
    const db::Result<bool> stored = m_accounts.administratorPasswordStored();
    if (!stored) {
        // Taken for "none", it would let anybody set a new one without the
        // current one.
        m_messages.inform(administratorPasswordUnreadable(stored.status()), MsgIcon::Warning);
        return {};
    }
    const bool firstPassword = !stored.value();
    const auto oldValue = wholePassword(oldText);
    const auto newValue = wholePassword(newText);
    const auto repeatValue = wholePassword(repeatText);
    if ((!firstPassword && !oldValue) || !newValue || !repeatValue) {
        m_messages.inform(Msg("Yönetici şifresi olarak sadece sayısal değer giriniz"));
        return {};
    }
    if (!firstPassword) {
        const auto typedOld = exactWhole(oldText);
        if (!typedOld || !m_accounts.checkAdministratorPassword(*typedOld, false)) {
            m_messages.inform(Msg("Mevcut yönetici şifresini doğru olarak giriniz!"));
            return {false, Box::txtOldAdmin, true};
        }
    }
    if (!sameValue(repeatText, newText)) {
        m_messages.inform(Msg("Yeni Yönetici şifresini tekrar doğru olarak giriniz!"));
        return {false, Box::txtNewRAdmin, true};
    }
    if (const db::Status saved = m_accounts.setAdministratorPassword(*newValue); !saved) {
        tellNotSaved(saved);
        return {};
    }
    m_messages.inform(Msg("Yönetici şifresi değiştirildi!"));
    return {true};
}

AccountsEditor::Result AccountsEditor::changeAccount(int n, const QString &userText, const QString &oldText,
                                                     const QString &newText, const QString &repeatText,
                                                     const QString &adminText, int typeOption)
{
    if (n < 1 || n > OperatorAccounts::kSlots)
        return {};
    const bool firstPassword = !m_accounts.slot(n).hasPassword;
    const auto oldValue = wholePassword(oldText);
    const auto newValue = wholePassword(newText);
    const auto repeatValue = wholePassword(repeatText);
    if ((!firstPassword && !oldValue) || !newValue || !repeatValue) {
        m_messages.inform(Msg("Şifre olarak sadece sayısal değer giriniz"));
        return {};
    }
    const QString name = trimBlanks(userText);
    if (name.isEmpty()) {
        m_messages.inform(Msg("Lütfen geçerli bir kullanıcı adı giriniz"));
        return {false, Box::txtUser, false};
    }
    if (m_admin.isReservedAccountName(name)) {
        m_messages.inform(Msg("Kullanıcı adı olarak 'David' girilemez"));
        return {false, Box::txtUser, false};
    }
    if (!firstPassword) {
        const auto typedOld = exactWhole(oldText);
        if (!typedOld || !m_accounts.checkSlotPassword(n, *typedOld, false)) {
            m_messages.inform(Msg("Mevcut kullanıcı şifresini doğru olarak giriniz!"));
            return {false, Box::txtOld, true};
        }
    }
    if (!sameValue(repeatText, newText)) {
        m_messages.inform(Msg("Yeni kullanıcı şifresini tekrar doğru olarak giriniz!"));
        return {false, Box::txtNewR, true};
    }
    // The administrator box is read as a value, not tested for being a
    // number: an empty box is 0.
    const auto adminValue = exactWhole(adminText);
    if (!adminValue || !m_accounts.checkAdministratorPassword(*adminValue, false)) {
        m_messages.inform(Msg("Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir!"));
        return {false, Box::txtAdminPassword, true};
    }
    if (const db::Status saved = m_accounts.writeSlot(n, name, *newValue, typeOption == 0 ? 0 : 1); !saved) {
        tellNotSaved(saved);
        return {};
    }
    m_messages.inform(Msg("Kullanıcı") + " " + QString::number(n) + " " + Msg("şifresi değiştirildi!"));
    return {true};
}

void AccountsEditor::tellNotSaved(const db::Status &why)
{
    // A file another station holds is said so; any other refusal stays as
    // it always was told.
    Msg text = Msg("Şifre kaydedilemedi!");
    if (db::heldByAnotherStation(why))
        text = text + "\n" + fileHeldByAnotherStation();
    m_messages.inform(text);
}

} // namespace vt
