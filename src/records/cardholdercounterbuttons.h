#pragma once

// The counter buttons of the card-holder page, each group a small widget
// for its frame: frAllUsers ("Tüm Kullanıcılar") holds AllUsersCounterButtons,
// frSingleUser ("Seçilen Kullanıcı") SingleUserCounterButtons. The page
// gives the current card holder and its opsPanelOption choice through
// CardHolderPageInputs. Captions are the design captions; the main
// window's TranslateForm finds the buttons by their objectNames.

#include "records/accesscounters.h"

#include <QWidget>
#include <functional>

class QPushButton;

namespace vt::records {

struct CardHolderPageInputs
{
    CurrentCardHolder currentCardHolder;            // datPrimaryRS's current row
    std::function<panels::RunScope()> panelOption;  // opsPanelOption; unset: the selected panel
    std::function<void()> chooseSelectedPanel;      // sets opsPanelOption(0)
};

class AllUsersCounterButtons : public QWidget
{
    Q_OBJECT
public:
    AllUsersCounterButtons(const panels::PanelRunServices &services, CardHolderPageInputs inputs, QWidget *parent = nullptr);

    QPushButton *cmdAPBAllUser = nullptr;
    QPushButton *cmdDeleteAllAccessCounters = nullptr;

    panels::RunOutcome cmdAPBAllUser_Click();
    panels::RunOutcome cmdDeleteAllAccessCounters_Click();

private:
    panels::RunScope scope() const;

    CardHolderPageInputs m_inputs;
    AccessCounters m_counters;
};

class SingleUserCounterButtons : public QWidget
{
    Q_OBJECT
public:
    SingleUserCounterButtons(const panels::PanelRunServices &services, CardHolderPageInputs inputs, QWidget *parent = nullptr);

    QPushButton *cmdAPBSelectedUser = nullptr;
    QPushButton *cmdDeleteSingleAccessCounters = nullptr;
    QPushButton *cmdReadSingleAccessCounter = nullptr;

    panels::RunOutcome cmdAPBSelectedUser_Click();
    panels::RunOutcome cmdDeleteSingleAccessCounters_Click();
    panels::RunOutcome cmdReadSingleAccessCounter_Click();

private:
    panels::RunScope scope() const;

    CardHolderPageInputs m_inputs;
    AccessCounters m_counters;
};

} // namespace vt::records
