#pragma once

// frmPassword ("Sisteme Giriş"): the log-in dialog. The start-up shows it
// once; the administrator gate shows it whenever the rights are missing.
// The outcome is read from the OperatorSession afterwards. The decisions
// live in LoginCheck; this window only shows them.

#include "settings/operatorlogin.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vt {

class OperatorSession;
class Translator;

// What the log-in dialog and the accounts editor need; the main window
// keeps one for the life of the program.
struct OperatorServices
{
    OperatorSession &session;
    OperatorAccounts &accounts;
    const AdministratorName &admin;
    MessageService &messages;
    const Translator &translator;
};

class frmPassword : public QDialog
{
    Q_OBJECT
public:
    // Shows the accounts editor modally over the log-in dialog.
    using AccountsEditorRunner = std::function<void(QWidget *parent)>;

    explicit frmPassword(const OperatorServices &services, QWidget *parent = nullptr);

    // Creates the dialog, pre-fills Trim(last operator's name) and shows it
    // modally: what the start-up and the administrator gate do.
    static void showModal(const OperatorServices &services, QWidget *parent = nullptr);

    void setAccountsEditorRunner(AccountsEditorRunner runner) { m_runAccountsEditor = std::move(runner); }

    void cmdOK_Click();
    void cmdClose_Click();
    void lblAccounts_Click();

    QLineEdit *userNameBox() const { return txtUserName; }
    QLineEdit *passwordBox() const { return txtPassword; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A new database has no administrator password yet: have it set before
    // anything else.
    void focusFirstEmptyBox();
    void askForFirstAdministratorPassword();

    OperatorServices m_services;
    LoginCheck m_check;
    AccountsEditorRunner m_runAccountsEditor;
    bool m_firstShowDone = false;
    bool m_accountsPressed = false;

    QLabel *lblUserName;
    QLineEdit *txtUserName;
    QLabel *lblPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdClose;
    QLabel *lblAccounts;
};

} // namespace vt
