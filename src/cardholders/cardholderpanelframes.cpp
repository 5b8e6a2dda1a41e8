/*
 * Builds the two panel-button frames of the card-holder tab and forwards each button click to the
 * matching handler of the CardHolderPanelOps given at construction. Only a reference to that
 * object is kept, so it has to live as long as the frames. AllUsersFrame packs its range boxes and
 * its tick box into an IdRangeInput at each click; SingleUserFrame passes nothing. Both frames can
 * later take widgets owned elsewhere into their own layout, which reparents those widgets to the
 * frame.
 */
#include "cardholders/cardholderpanelframes.h"

#include "cardholders/cardholderpanelops.h"
#include "settings/controlnames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::cardholders {

namespace {

// The object name is what the translation step matches the control by; the names given here are
// plain ASCII, so Latin-1 conversion keeps them as written.
QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel *label(const char *name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

AllUsersFrame::AllUsersFrame(CardHolderPanelOps &ops, QWidget *parent)
    : QGroupBox(QStringLiteral("Tüm Kullanıcılar"), parent), m_ops(ops)
{
    setObjectName(QStringLiteral("frAllUsers"));
    cmdSendUserAll = button("cmdSendUserAll", QStringLiteral("Tümünü Gönder"), this);
    chkSendAllUsers = new QCheckBox(QStringLiteral("Tüm Liste"), this);
    chkSendAllUsers->setObjectName(QStringLiteral("chkSendAllUsers"));
    // Ticked at start, so a send covers the whole list until the operator clears it.
    chkSendAllUsers->setChecked(true);
    lblFirstID = label("lblFirstID", QStringLiteral("İlk ID:"), this);
    lblLastID = label("lblLastID", QStringLiteral("Son ID:"), this);
    // The range boxes start at 1 and 50; their object names come from controlArrayName with
    // indices 0 and 1, the same indices that rangeInput and the buddy labels use.
    const QString initial[2] = {QStringLiteral("1"), QStringLiteral("50")};
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(initial[i], this);
        box->setObjectName(controlArrayName(QStringLiteral("txtNumOfUser"), i));
        box->setMaximumWidth(80);
        txtNumOfUser[size_t(i)] = box;
    }
    lblFirstID->setBuddy(txtNumOfUser[0]);
    lblLastID->setBuddy(txtNumOfUser[1]);
    cmdReceiveUser = button("cmdReceiveUser", QStringLiteral("Tümünü Al"), this);
    cmdDeleteAllUsers = button("cmdDeleteAllUsers", QStringLiteral("Tümünü Panelden Sil"), this);

    // Column 4 is an empty stretch column: it keeps columns 0 to 3 packed to the left and pushes
    // anything placed in column 5 to the right edge.
    auto *grid = new QGridLayout(this);
    grid->addWidget(cmdSendUserAll, 0, 0);
    grid->addWidget(chkSendAllUsers, 0, 1, 1, 2);
    grid->addWidget(lblFirstID, 1, 0, Qt::AlignRight);
    grid->addWidget(txtNumOfUser[0], 1, 1);
    grid->addWidget(lblLastID, 1, 2, Qt::AlignRight);
    grid->addWidget(txtNumOfUser[1], 1, 3);
    grid->addWidget(cmdReceiveUser, 2, 0);
    grid->addWidget(cmdDeleteAllUsers, 2, 1, 1, 3);
    grid->setColumnStretch(4, 1);

    connect(cmdSendUserAll, &QPushButton::clicked, this, [this] { cmdSendUserAll_Click(); });
    connect(cmdReceiveUser, &QPushButton::clicked, this, [this] { cmdReceiveUser_Click(); });
    connect(cmdDeleteAllUsers, &QPushButton::clicked, this, [this] { cmdDeleteAllUsers_Click(); });
}

// Reads the controls at click time, so each click sees what is typed now. The texts go out
// unchecked and are validated by the operation through parseIdRange. The focus callback captures
// this frame.
IdRangeInput AllUsersFrame::rangeInput()
{
    IdRangeInput in;
    in.wholeList = chkSendAllUsers->isChecked();
    in.first = txtNumOfUser[0]->text();
    in.last = txtNumOfUser[1]->text();
    in.focusFirst = [this] { txtNumOfUser[0]->setFocus(Qt::OtherFocusReason); };
    return in;
}

void AllUsersFrame::cmdSendUserAll_Click()
{
    m_ops.cmdSendUserAll_Click(rangeInput());
}

void AllUsersFrame::cmdReceiveUser_Click()
{
    m_ops.cmdReceiveUser_Click(rangeInput());
}

void AllUsersFrame::cmdDeleteAllUsers_Click()
{
    m_ops.cmdDeleteAllUsers_Click();
}

void AllUsersFrame::placeDailySendControls(QWidget *chkDailySendUser, QWidget *dtDailySendUserTime)
{
    // The layout set in the constructor is a QGridLayout, so the cast holds. A null control is
    // skipped and leaves its cell empty; addWidget takes each given widget into this frame.
    auto *grid = static_cast<QGridLayout *>(layout());
    if (chkDailySendUser)
        grid->addWidget(chkDailySendUser, 3, 0, 1, 3);
    if (dtDailySendUserTime)
        grid->addWidget(dtDailySendUserTime, 3, 3);
}

void AllUsersFrame::placeButtonColumn(QWidget *buttons)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    if (buttons->layout())
        buttons->layout()->setContentsMargins(0, 0, 0, 0);
    // The column spans grid->rowCount() rows as counted at this call, so placeDailySendControls
    // has to run first if the column should reach row 3.
    grid->addWidget(buttons, 0, 5, grid->rowCount(), 1, Qt::AlignTop);
}

SingleUserFrame::SingleUserFrame(CardHolderPanelOps &ops, QWidget *parent)
    : QGroupBox(QStringLiteral("Seçilen Kullanıcı"), parent), m_ops(ops)
{
    setObjectName(QStringLiteral("frSingleUser"));
    cmdSendUserSelected = button("cmdSendUserSelected", QStringLiteral("Seçileni Gönder"), this);
    cmdReceiveUserSelected = button("cmdReceiveUserSelected", QStringLiteral("Seçileni Al"), this);
    cmdDeleteUserSelected = button("cmdDeleteUserSelected", QStringLiteral("Seçileni Sil"), this);
    // The three buttons stack at the top of one column. placeButtonColumn later adds a second
    // column beside it with the same stretch, so the two columns share the width equally.
    auto *row = new QHBoxLayout(this);
    auto *col = new QVBoxLayout;
    col->addWidget(cmdSendUserSelected);
    col->addWidget(cmdReceiveUserSelected);
    col->addWidget(cmdDeleteUserSelected);
    col->addStretch(1);
    row->addLayout(col, 1);

    connect(cmdSendUserSelected, &QPushButton::clicked, this, [this] { cmdSendUserSelected_Click(); });
    connect(cmdReceiveUserSelected, &QPushButton::clicked, this, [this] { cmdReceiveUserSelected_Click(); });
    connect(cmdDeleteUserSelected, &QPushButton::clicked, this, [this] { cmdDeleteUserSelected_Click(); });
}

void SingleUserFrame::placeButtonColumn(QWidget *buttons)
{
    if (buttons->layout())
        buttons->layout()->setContentsMargins(0, 0, 0, 0);
    // The cast holds because the layout is the QHBoxLayout made in the constructor. The handed
    // widget's own margins are cleared so its buttons line up with this frame's column.
    static_cast<QHBoxLayout *>(layout())->addWidget(buttons, 1, Qt::AlignTop);
}

void SingleUserFrame::cmdSendUserSelected_Click()
{
    m_ops.cmdSendUserSelected_Click();
}

void SingleUserFrame::cmdReceiveUserSelected_Click()
{
    m_ops.cmdReceiveUserSelected_Click();
}

void SingleUserFrame::cmdDeleteUserSelected_Click()
{
    m_ops.cmdDeleteUserSelected_Click();
}

} // namespace vt::cardholders
