#pragma once

// frmSetPassword ("Kullanıcı Hesapları"): the operator accounts editor,
// opened from the log-in dialog. Every change asks for the passwords it
// concerns and is saved at once; closing saves nothing. The decisions live
// in AccountsEditor; this window only shows them.

#include "settings/frmpassword.h"
#include "settings/operatorseditor.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace vt {

class frmSetPassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmSetPassword(const OperatorServices &services, QWidget *parent = nullptr);

    // The slot being edited: the selected tab, 1..10.
    int currentSlot() const;

    void TabUsers_Click();
    void cmdChangeAdminPassword_Click();
    void cmdChangePassword_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSlot(int n);
    void focusBox(const AccountsEditor::Result &result);
    QLineEdit *boxFor(AccountsEditor::Box box) const;
    void refreshAdminFrame();

    OperatorServices m_services;
    AccountsEditor m_editor;

    QGroupBox *frAdmin;
    QLabel *lblFirstAdmin;
    QLabel *lblAdminNameCaption;
    QLabel *lblAdminName;
    QLabel *lblOldAdmin;
    QLineEdit *txtOldAdmin;
    QLabel *lblNewAdmin;
    QLineEdit *txtNewAdmin;
    QLabel *lblNewRAdmin;
    QLineEdit *txtNewRAdmin;
    QPushButton *cmdChangeAdminPassword;
    QLabel *lblAccounts;
    QTabBar *TabUsers;
    QGroupBox *frUser;
    QRadioButton *opsUserType[2];
    QLabel *lblUser;
    QLineEdit *txtUser;
    QLabel *lblOld;
    QLineEdit *txtOld;
    QLabel *lblNew;
    QLineEdit *txtNew;
    QLabel *lblNewR;
    QLineEdit *txtNewR;
    QLabel *lblAdminPassword;
    QLineEdit *txtAdminPassword;
    QPushButton *cmdChangePassword;
    QPushButton *cmdClose;
};

} // namespace vt
