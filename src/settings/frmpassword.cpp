#include "settings/frmpassword.h"

#include "settings/frmsetpassword.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace vt {

frmPassword::frmPassword(const OperatorServices &services, QWidget *parent)
    : QDialog(parent),
      m_services(services),
      m_check(services.session, services.accounts, services.admin, services.messages),
      m_runAccountsEditor([this](QWidget *owner) {
          frmSetPassword editor(m_services, owner);
          editor.exec();
      })
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Sisteme Giriş"));
    setModal(true);

    lblUserName = new QLabel(QStringLiteral("Kullanıcı Adı:"));
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    txtUserName = new QLineEdit;
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    lblPassword = new QLabel(QStringLiteral("Şifre:"));
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = new QLineEdit;
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("Tamam"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose = new QPushButton(QStringLiteral("Kapat"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    lblAccounts = new QLabel(QStringLiteral("Kullanıcı Hesapları"));
    lblAccounts->setObjectName(QStringLiteral("lblAccounts"));
    // It opens the accounts editor: drawn as a link, so it is seen as one.
    lblAccounts->setCursor(Qt::PointingHandCursor);
    QFont linkFont = lblAccounts->font();
    linkFont.setUnderline(true);
    lblAccounts->setFont(linkFont);
    QPalette linkPalette = lblAccounts->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    lblAccounts->setPalette(linkPalette);

    // Enter belongs to the password box, not to a default button.
    for (QPushButton *b : {cmdOK, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblAccounts);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdClose);

    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);
    lblAccounts->installEventFilter(this);

    connect(txtPassword, &QLineEdit::returnPressed, this, [this] { cmdOK_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    TranslateForm(this, m_services.translator);
}

void frmPassword::showModal(const OperatorServices &services, QWidget *parent)
{
    frmPassword dialog(services, parent);
    dialog.txtUserName->setText(trimBlanks(services.session.lastUserName()));
    dialog.exec();
}

void frmPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    focusFirstEmptyBox();
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        // Read once the dialog is up: a read that waits for another station
        // waits with the dialog shown, and what it tells comes over it.
        QTimer::singleShot(0, this, [this] {
            if (m_check.administratorPassword() == AdministratorPassword::Missing)
                askForFirstAdministratorPassword();
        });
    }
}

void frmPassword::askForFirstAdministratorPassword()
{
    // The accounts editor says itself what is missing and starts in the
    // administrator's new password.
    if (m_runAccountsEditor)
        m_runAccountsEditor(this);
    // The administrator logs in next: with the name in place only the new
    // password is left to type.
    if (trimBlanks(txtUserName->text()).isEmpty() && m_check.administratorPassword() == AdministratorPassword::Set)
        txtUserName->setText(m_services.admin.name());
    focusFirstEmptyBox();
}

void frmPassword::focusFirstEmptyBox()
{
    // The last operator's name is usually there already; a first log-in
    // starts with the name.
    if (txtUserName->text().trimmed().isEmpty())
        txtUserName->setFocus();
    else
        txtPassword->setFocus();
}

bool frmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblAccounts) {
        // As a link: the left button pressed and released on it.
        if (event->type() == QEvent::MouseButtonPress) {
            m_accountsPressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool click = m_accountsPressed && mouse->button() == Qt::LeftButton
                               && lblAccounts->rect().contains(mouse->position().toPoint());
            m_accountsPressed = false;
            if (click)
                lblAccounts_Click();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == txtUserName || watched == txtPassword)) {
        auto *box = static_cast<QLineEdit *>(watched);
        // After the press has placed the cursor.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmPassword::cmdOK_Click()
{
    const LoginResult result = m_check.check(txtUserName->text(), txtPassword->text());
    if (result.succeeded()) {
        txtPassword->clear();
        accept();
        return;
    }
    if (result.outcome == LoginOutcome::NoAdministratorPassword) {
        askForFirstAdministratorPassword();
        return;
    }
    txtPassword->setSelection(0, int(txtPassword->text().size()));
}

void frmPassword::cmdClose_Click()
{
    txtPassword->clear();
    reject();
}

void frmPassword::lblAccounts_Click()
{
    if (m_runAccountsEditor)
        m_runAccountsEditor(this);
}

} // namespace vt
