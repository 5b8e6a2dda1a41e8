/*
 * Builds the two counter button groups of the card-holder page, each a vertical column of
 * QPushButtons. Every click goes to an AccessCounters object together with the run scope that the
 * page's panel option gives at that moment. Each group keeps its own CardHolderPageInputs and
 * builds its AccessCounters from it. The objectNames set here are what the main window's
 * translation uses to find the buttons.
 */
#include "records/cardholdercounterbuttons.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vt::records {

namespace {

// The button is parented to the widget, so Qt deletes it with the widget. Its objectName matches
// the member it is stored in.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The scope is read at each click, so a change of the page's option applies to the next click. An
// unset function falls back to the selected panel.
panels::RunScope scopeOf(const CardHolderPageInputs &inputs)
{
    return inputs.panelOption ? inputs.panelOption() : panels::RunScope::SelectedPanel;
}

} // namespace

// m_counters is built from m_inputs after the move. This only works because m_inputs is declared
// before m_counters, and reordering those members would hand it a moved-from value.
AllUsersCounterButtons::AllUsersCounterButtons(const panels::PanelRunServices &services, CardHolderPageInputs inputs,
                                               QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_counters(services, m_inputs.currentCardHolder)
{
    setObjectName(QStringLiteral("AllUsersCounterButtons"));
    cmdAPBAllUser = button(this, "cmdAPBAllUser", QStringLiteral("Tüm Antipassback Sayaclarını Sil"));
    cmdDeleteAllAccessCounters =
        button(this, "cmdDeleteAllAccessCounters", QStringLiteral("Tüm Geçiş Sayaclarını Sil"));
    auto *col = new QVBoxLayout(this);
    // Zero margins let the column fill its frame.
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(cmdAPBAllUser);
    col->addWidget(cmdDeleteAllAccessCounters);
    // With this as the context, the connections end when the widget is destroyed.
    connect(cmdAPBAllUser, &QPushButton::clicked, this, [this] { cmdAPBAllUser_Click(); });
    connect(cmdDeleteAllAccessCounters, &QPushButton::clicked, this, [this] { cmdDeleteAllAccessCounters_Click(); });
}

panels::RunScope AllUsersCounterButtons::scope() const
{
    return scopeOf(m_inputs);
}

panels::RunOutcome AllUsersCounterButtons::cmdAPBAllUser_Click()
{
    return m_counters.cmdAPBAllUser_Click(scope());
}

panels::RunOutcome AllUsersCounterButtons::cmdDeleteAllAccessCounters_Click()
{
    return m_counters.cmdDeleteAllAccessCounters_Click(scope());
}

SingleUserCounterButtons::SingleUserCounterButtons(const panels::PanelRunServices &services, CardHolderPageInputs inputs,
                                                   QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_counters(services, m_inputs.currentCardHolder)
{
    setObjectName(QStringLiteral("SingleUserCounterButtons"));
    cmdAPBSelectedUser = button(this, "cmdAPBSelectedUser", QStringLiteral("Antipassback Sayacı Sil"));
    cmdDeleteSingleAccessCounters = button(this, "cmdDeleteSingleAccessCounters", QStringLiteral("Geçiş Sayacı Sil"));
    cmdReadSingleAccessCounter = button(this, "cmdReadSingleAccessCounter", QStringLiteral("Geçiş Sayacı Oku"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(cmdAPBSelectedUser);
    col->addWidget(cmdDeleteSingleAccessCounters);
    col->addWidget(cmdReadSingleAccessCounter);
    connect(cmdAPBSelectedUser, &QPushButton::clicked, this, [this] { cmdAPBSelectedUser_Click(); });
    connect(cmdDeleteSingleAccessCounters, &QPushButton::clicked, this,
            [this] { cmdDeleteSingleAccessCounters_Click(); });
    connect(cmdReadSingleAccessCounter, &QPushButton::clicked, this, [this] { cmdReadSingleAccessCounter_Click(); });
}

panels::RunScope SingleUserCounterButtons::scope() const
{
    return scopeOf(m_inputs);
}

panels::RunOutcome SingleUserCounterButtons::cmdAPBSelectedUser_Click()
{
    return m_counters.cmdAPBSelectedUser_Click(scope());
}

panels::RunOutcome SingleUserCounterButtons::cmdDeleteSingleAccessCounters_Click()
{
    return m_counters.cmdDeleteSingleAccessCounters_Click(scope());
}

// The read is not given a scope. It gets only whether the option is set to all panels, plus the
// callback that sets the option back to the selected panel.
panels::RunOutcome SingleUserCounterButtons::cmdReadSingleAccessCounter_Click()
{
    return m_counters.cmdReadSingleAccessCounter_Click(scope() == panels::RunScope::AllPanels,
                                                       m_inputs.chooseSelectedPanel);
}

} // namespace vt::records
