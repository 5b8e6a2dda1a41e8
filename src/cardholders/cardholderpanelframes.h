#pragma once

// The two frames of the card-holder tab that hold its panel buttons:
//   frAllUsers "Tüm Kullanıcılar": cmdSendUserAll "Tümünü Gönder",
//     chkSendAllUsers "Tüm Liste" (ticked: the whole list, clear: the ID
//     range), lblFirstID "İlk ID:" with txtNumOfUser(0) "1", lblLastID
//     "Son ID:" with txtNumOfUser(1) "50", cmdReceiveUser "Tümünü Al" and
//     cmdDeleteAllUsers "Tümünü Panelden Sil";
//   frSingleUser "Seçilen Kullanıcı": cmdSendUserSelected "Seçileni
//     Gönder", cmdReceiveUserSelected "Seçileni Al", cmdDeleteUserSelected
//     "Seçileni Sil".
// Each button calls its handler on CardHolderPanelOps. The captions are the
// design ones; the main window's TranslateForm translates them by these
// object names, as children of frmMain.

#include "cardholders/cardholderpanelservices.h"

#include <QGroupBox>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vt::cardholders {

class CardHolderPanelOps;

class AllUsersFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit AllUsersFrame(CardHolderPanelOps &ops, QWidget *parent = nullptr);

    QPushButton *cmdSendUserAll = nullptr;
    QCheckBox *chkSendAllUsers = nullptr;
    QLabel *lblFirstID = nullptr;
    QLabel *lblLastID = nullptr;
    std::array<QLineEdit *, 2> txtNumOfUser{};
    QPushButton *cmdReceiveUser = nullptr;
    QPushButton *cmdDeleteAllUsers = nullptr;

    // The range as typed, with the focus going back to the first box when
    // it is refused.
    IdRangeInput rangeInput();

    void cmdSendUserAll_Click();
    void cmdReceiveUser_Click();
    void cmdDeleteAllUsers_Click();

    // The daily-job switch chkDailySendUser and its time picker
    // dtDailySendUserTime belong in this frame; the main window owns them
    // (they edit the settings record) and may hand them over to be laid out
    // here.
    void placeDailySendControls(QWidget *chkDailySendUser, QWidget *dtDailySendUserTime);
    // Other buttons on the card holders (the access counters) go in a
    // column of their own on the right.
    void placeButtonColumn(QWidget *buttons);

private:
    CardHolderPanelOps &m_ops;
};

class SingleUserFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit SingleUserFrame(CardHolderPanelOps &ops, QWidget *parent = nullptr);

    QPushButton *cmdSendUserSelected = nullptr;
    QPushButton *cmdReceiveUserSelected = nullptr;
    QPushButton *cmdDeleteUserSelected = nullptr;

    void cmdSendUserSelected_Click();
    void cmdReceiveUserSelected_Click();
    void cmdDeleteUserSelected_Click();

    // Other buttons on the selected card holder (the access counters) go in
    // a column of their own on the right.
    void placeButtonColumn(QWidget *buttons);

private:
    CardHolderPanelOps &m_ops;
};

} // namespace vt::cardholders
