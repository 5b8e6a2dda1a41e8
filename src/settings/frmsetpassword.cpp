/*
 * Builds the operator accounts window: an administrator frame, a tab bar with one tab per account
 * slot, and a frame for the selected slot. Each button hands the boxes' text to AccountsEditor,
 * which decides and saves. On success the window clears the password boxes and re-reads its state
 * through refreshAdminFrame or showSlot; on failure it focuses the box the Result names. Slot
 * numbers start at 1, and tab index i stands for slot i+1.
 */
#include "settings/frmsetpassword.h"

#include "settings/controlnames.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace vt {

namespace {

// Returns the same widget, so a widget can be created and named in one expression.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Creates a named box whose typed characters are masked.
QLineEdit *passwordBox(const char *name)
{
    auto *box = named(new QLineEdit, QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

// The editor is built from the services' accounts, administrator name and message service. These
// are references that must outlive the window.
frmSetPassword::frmSetPassword(const OperatorServices &services, QWidget *parent)
    : QDialog(parent),
      m_services(services),
      m_editor(services.accounts, services.admin, services.messages)
{
    setObjectName(QStringLiteral("frmSetPassword"));
    setWindowTitle(QStringLiteral("Kullanıcı Hesapları"));
    setModal(true);

    frAdmin = named(new QGroupBox(QStringLiteral("Yönetici Şifresi Değiştir")), QStringLiteral("frAdmin"));
    lblAdminNameCaption = named(new QLabel(QStringLiteral("Yönetici Adı:")), QStringLiteral("lblAdminNameCaption"));
    // The administrator's name is read once, here; nothing below refreshes this label.
    lblAdminName = named(new QLabel(services.admin.name()), QStringLiteral("lblAdminName"));
    lblOldAdmin = named(new QLabel(QStringLiteral("Mevcut Şifre:")), QStringLiteral("lblOldAdmin"));
    txtOldAdmin = passwordBox("txtOldAdmin");
    lblNewAdmin = named(new QLabel(QStringLiteral("Yeni Şifre:")), QStringLiteral("lblNewAdmin"));
    txtNewAdmin = passwordBox("txtNewAdmin");
    lblNewRAdmin = named(new QLabel(QStringLiteral("Yeni Şifre Tekrar:")), QStringLiteral("lblNewRAdmin"));
    txtNewRAdmin = passwordBox("txtNewRAdmin");
    cmdChangeAdminPassword = named(new QPushButton(QStringLiteral("Değiştir")), QStringLiteral("cmdChangeAdminPassword"));

    // A new database: what to do first, said where it is done.
    lblFirstAdmin = named(new QLabel(services.translator.Translate(QStringLiteral(
                              "Yönetici şifresi henüz belirlenmedi. Lütfen önce yönetici şifresini belirleyiniz."))),
                          QStringLiteral("lblFirstAdmin"));
    lblFirstAdmin->setWordWrap(true);

    auto *adminForm = new QFormLayout(frAdmin);
    // This row is first so that, when refreshAdminFrame hides it, the remaining rows close up
    // under the frame's title.
    adminForm->addRow(lblFirstAdmin);
    adminForm->addRow(lblAdminNameCaption, lblAdminName);
    adminForm->addRow(lblOldAdmin, txtOldAdmin);
    adminForm->addRow(lblNewAdmin, txtNewAdmin);
    adminForm->addRow(lblNewRAdmin, txtNewRAdmin);
    adminForm->addRow(QString(), cmdChangeAdminPassword);

    lblAccounts = named(new QLabel(QStringLiteral("Kullanıcı Hesapları")), QStringLiteral("lblAccounts"));
    TabUsers = named(new QTabBar, QStringLiteral("TabUsers"));
    // One tab per slot, captioned 1 to kSlots. The first addTab makes index 0 current, before the
    // signal at 703 is connected.
    for (int n = 1; n <= OperatorAccounts::kSlots; ++n)
        TabUsers->addTab(QString::number(n));

    frUser = named(new QGroupBox, QStringLiteral("frUser"));
    // Index 1 is monitoring plus control and index 0 is monitoring only. Both buttons share one
    // parent frame, so they are mutually exclusive. They are laid out 1 first, then 0.
    opsUserType[1] = named(new QRadioButton(QStringLiteral("İzleme+Kontrol")), controlArrayName(QStringLiteral("opsUserType"), 1));
    opsUserType[0] = named(new QRadioButton(QStringLiteral("Sadece İzleme")), controlArrayName(QStringLiteral("opsUserType"), 0));
    lblUser = named(new QLabel(QStringLiteral("Kullanıcı Adı:")), QStringLiteral("lblUser"));
    txtUser = named(new QLineEdit, QStringLiteral("txtUser"));
    lblOld = named(new QLabel(QStringLiteral("Mevcut Şifre:")), QStringLiteral("lblOld"));
    txtOld = passwordBox("txtOld");
    lblNew = named(new QLabel(QStringLiteral("Yeni Şifre:")), QStringLiteral("lblNew"));
    txtNew = passwordBox("txtNew");
    lblNewR = named(new QLabel(QStringLiteral("Yeni Şifre Tekrar:")), QStringLiteral("lblNewR"));
    txtNewR = passwordBox("txtNewR");
    lblAdminPassword = named(new QLabel(QStringLiteral("Yönetici Şifresi:")), QStringLiteral("lblAdminPassword"));
    txtAdminPassword = passwordBox("txtAdminPassword");
    cmdChangePassword = named(new QPushButton(QStringLiteral("Değiştir")), QStringLiteral("cmdChangePassword"));
    cmdClose = named(new QPushButton(QStringLiteral("Kapat")), QStringLiteral("cmdClose"));
    // Without autoDefault a focused button does not take Enter from a password box.
    for (QPushButton *b : {cmdChangeAdminPassword, cmdChangePassword, cmdClose})
        b->setAutoDefault(false);
    // Every password is a number; each box says so before anything is typed.
    const QString numbersOnly = services.translator.Translate(QStringLiteral("Sadece rakam"));
    for (QLineEdit *box : {txtOldAdmin, txtNewAdmin, txtNewRAdmin, txtOld, txtNew, txtNewR, txtAdminPassword})
        box->setPlaceholderText(numbersOnly);

    auto *userForm = new QFormLayout(frUser);
    auto *types = new QHBoxLayout;
    types->addWidget(opsUserType[1]);
    types->addWidget(opsUserType[0]);
    userForm->addRow(types);
    userForm->addRow(lblUser, txtUser);
    userForm->addRow(lblOld, txtOld);
    userForm->addRow(lblNew, txtNew);
    userForm->addRow(lblNewR, txtNewR);
    userForm->addRow(lblAdminPassword, txtAdminPassword);
    userForm->addRow(QString(), cmdChangePassword);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frAdmin);
    layout->addWidget(lblAccounts);
    layout->addWidget(TabUsers);
    layout->addWidget(frUser);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);
    // As big as what it shows: the first-run hint leaves no gap behind.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // setCurrentIndex(0) below changes nothing, because index 0 is already current, so no signal
    // fires. That is why showSlot(1) is called directly.
    connect(TabUsers, &QTabBar::currentChanged, this, [this] { TabUsers_Click(); });
    connect(cmdChangeAdminPassword, &QPushButton::clicked, this, [this] { cmdChangeAdminPassword_Click(); });
    connect(cmdChangePassword, &QPushButton::clicked, this, [this] { cmdChangePassword_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    txtOldAdmin->clear();
    // Sets the hint and the state of the current-password box before the window is first shown.
    refreshAdminFrame();
    TabUsers->setCurrentIndex(0);
    showSlot(1);
    // Runs last, once every widget exists and has its name.
    TranslateForm(this, m_services.translator);
}

int frmSetPassword::currentSlot() const
{
    // Example: the third tab, index 2, is slot 3.
    return TabUsers->currentIndex() + 1;
}

void frmSetPassword::refreshAdminFrame()
{
    // Before the first administrator password there is no current one.
    const bool set = m_editor.administratorPasswordSet();
    // With no administrator password yet, the current-password box is disabled and the hint is
    // shown.
    txtOldAdmin->setEnabled(set);
    lblFirstAdmin->setVisible(!set);
}

void frmSetPassword::showEvent(QShowEvent *event)
{
    // Focus is set after the base class has shown the window; setting it earlier could be lost.
    QDialog::showEvent(event);
    // A new database starts with the administrator's new password.
    if (!m_editor.administratorPasswordSet())
        txtNewAdmin->setFocus();
}

void frmSetPassword::showSlot(int n)
{
    // The frame title is the translated word followed by the slot number; for slot 4 it is that
    // word, a space and "4".
    frUser->setTitle(m_services.translator.Translate(QStringLiteral("Kullanıcı")) + QLatin1Char(' ')
                     + QString::number(n));
    // Name, whether a password exists, and type all come from the editor, so after a save the
    // frame shows what was stored.
    const AccountsEditor::SlotView view = m_editor.showSlot(n);
    txtUser->setText(view.name);
    txtOld->clear();
    // A slot that never had a password gets its first one without it.
    txtOld->setEnabled(view.hasPassword);
    // A typeOption of 1 checks the control option; any other value checks monitoring only.
    opsUserType[view.typeOption == 1 ? 1 : 0]->setChecked(true);
}

void frmSetPassword::TabUsers_Click()
{
    showSlot(currentSlot());
}

QLineEdit *frmSetPassword::boxFor(AccountsEditor::Box box) const
{
    // Maps the box named by a Result to its widget. Box::None returns null, so focusBox does
    // nothing for it.
    switch (box) {
    case AccountsEditor::Box::txtOldAdmin: return txtOldAdmin;
    case AccountsEditor::Box::txtNewRAdmin: return txtNewRAdmin;
    case AccountsEditor::Box::txtUser: return txtUser;
    case AccountsEditor::Box::txtOld: return txtOld;
    case AccountsEditor::Box::txtNewR: return txtNewR;
    case AccountsEditor::Box::txtAdminPassword: return txtAdminPassword;
    case AccountsEditor::Box::None: break;
    }
    return nullptr;
}

void frmSetPassword::focusBox(const AccountsEditor::Result &result)
{
    QLineEdit *box = boxFor(result.box);
    if (!box)
        return;
    // Selecting the text first means the operator's retyping replaces what was wrong.
    if (result.selectText)
        box->selectAll();
    box->setFocus();
}

void frmSetPassword::cmdChangeAdminPassword_Click()
{
    const AccountsEditor::Result result =
        m_editor.changeAdministratorPassword(txtOldAdmin->text(), txtNewAdmin->text(), txtNewRAdmin->text());
    // After the first administrator password is set, refreshAdminFrame enables the
    // current-password box and hides the hint.
    if (result.changed) {
        for (QLineEdit *box : {txtOldAdmin, txtNewAdmin, txtNewRAdmin})
            box->clear();
        refreshAdminFrame();
        return;
    }
    focusBox(result);
}

void frmSetPassword::cmdChangePassword_Click()
{
    const int n = currentSlot();
    const AccountsEditor::Result result =
        m_editor.changeAccount(n, txtUser->text(), txtOld->text(), txtNew->text(), txtNewR->text(),
                               txtAdminPassword->text(), opsUserType[0]->isChecked() ? 0 : 1);
    if (result.changed) {
        // The name box is kept; showSlot then reloads the slot as the editor stored it.
        for (QLineEdit *box : {txtOld, txtNew, txtNewR, txtAdminPassword})
            box->clear();
        showSlot(n);
        return;
    }
    focusBox(result);
}

void frmSetPassword::cmdClose_Click()
{
    // Closes with accept, but nothing is saved here; each change was saved when its button was
    // pressed.
    accept();
}

} // namespace vt
