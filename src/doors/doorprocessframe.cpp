/*
 * Builds the manual door-operation frame: three operation radios, four reader and four master
 * relay boxes, two scope radios, a run button and the process list. A press asks the services
 * callback, reads the controls into a DoorCommandChoice and passes both to runDoorCommands, with
 * the frame itself as the ProcessLines sink, so the run's clearLines and addLine calls land in
 * lstProcess. The shown slot is set from outside and travels with each choice.
 */
#include "doors/doorprocessframe.h"

#include "mainwindow/pagewidgets.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vt::doors {

using mainwindow::tw;

namespace {

template <typename T>
T *named(T *w, const QString &name, int index)
{
    // Names carry a 0-based index, for example "chkReader(2)" for the third reader box.
    w->setObjectName(name + u'(' + QString::number(index) + u')');
    return w;
}

} // namespace

DoorProcessFrame::DoorProcessFrame(std::function<std::optional<panels::PanelRunServices>()> services,
                                   QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("doorProcessFrame"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    QGroupBox *kind = mainwindow::pageFrame(QStringLiteral("frDoorProcess"), QStringLiteral("İşlem Tipi"), this);
    auto *kindCol = new QVBoxLayout(kind);
    kindCol->setSpacing(0);
    const QStringList kinds{QStringLiteral("Tetikle"), QStringLiteral("Aç"), QStringLiteral("Bırak")};
    auto *kindGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        // choice() maps radio i to DoorCommand(i), so the order of these labels decides which
        // command each button sends.
        opsDoorProcess[size_t(i)] = named(new QRadioButton(kinds[i], kind), QStringLiteral("opsDoorProcess"), i);
        kindGroup->addButton(opsDoorProcess[size_t(i)]);
        kindCol->addWidget(opsDoorProcess[size_t(i)]);
    }
    // The group is exclusive, so with one button checked at start an operation is normally always
    // chosen.
    opsDoorProcess[0]->setChecked(true);
    row->addWidget(kind);

    QGroupBox *relays = mainwindow::pageFrame(QStringLiteral("frDoorRelays"),
                                              QStringLiteral("Cihaz Röleleri ve Master Röleler"), this);
    auto *grid = new QGridLayout(relays);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < 4; ++i) {
        // Row i holds reader relay i + 1 and master relay i + 1.
        // DoorsModule::UpdateLocalDoorsGroups later replaces the reader captions with the shown
        // panel's door names.
        chkReader[size_t(i)] = named(new QCheckBox(QStringLiteral("Cihaz %1 Rölesi").arg(i + 1), relays),
                                     QStringLiteral("chkReader"), i);
        chkMasterRelay[size_t(i)] = named(new QCheckBox(QStringLiteral("Master Röle %1").arg(i + 1), relays),
                                          QStringLiteral("chkMasterRelay"), i);
        grid->addWidget(chkReader[size_t(i)], i, 0);
        grid->addWidget(chkMasterRelay[size_t(i)], i, 1);
    }
    row->addWidget(relays);

    QGroupBox *scope = mainwindow::pageFrame(QStringLiteral("frPanelK"), QStringLiteral("Panel Seçimi"), this);
    auto *scopeCol = new QVBoxLayout(scope);
    scopeCol->setSpacing(0);
    const QStringList scopes{QStringLiteral("Seçilen Panel"), QStringLiteral("Tüm Paneller")};
    auto *scopeGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        opsPanelK[size_t(i)] = named(new QRadioButton(scopes[i], scope), QStringLiteral("opsPanelK"), i);
        scopeGroup->addButton(opsPanelK[size_t(i)]);
        scopeCol->addWidget(opsPanelK[size_t(i)]);
    }
    opsPanelK[0]->setChecked(true);
    cmdDoorProcess = new QPushButton(QStringLiteral("İşlemi Gerçekleştir"), scope);
    cmdDoorProcess->setObjectName(QStringLiteral("cmdDoorProcess"));
    scopeCol->addWidget(cmdDoorProcess);
    row->addWidget(scope);

    lstProcess = new QListWidget(this);
    lstProcess->setObjectName(QStringLiteral("lstProcess"));
    lstProcess->setMinimumWidth(tw(3000));
    row->addWidget(lstProcess, 1);

    connect(cmdDoorProcess, &QPushButton::clicked, this, &DoorProcessFrame::cmdDoorProcess_Click);
}

DoorCommandChoice DoorProcessFrame::choice() const
{
    DoorCommandChoice c;
    // The first checked radio wins. With none checked, command stays empty and the run's check
    // stops it with a message.
    for (int i = 0; i < 3; ++i) {
        if (opsDoorProcess[size_t(i)]->isChecked()) {
            c.command = protocol::DoorCommand(i);
            break;
        }
    }
    std::array<bool, 4> doors{};
    std::array<bool, 4> masters{};
    for (size_t i = 0; i < 4; ++i) {
        doors[i] = chkReader[i]->isChecked();
        masters[i] = chkMasterRelay[i]->isChecked();
    }
    // Box i of each column becomes bit i of the door or master part of the mask.
    c.mask = protocol::RelayMask(doors, masters);
    // Anything other than the first scope radio being checked counts as all panels.
    c.scope = opsPanelK[0]->isChecked() ? panels::RunScope::SelectedPanel : panels::RunScope::AllPanels;
    // The slot is empty until setShownSlot is called.
    c.slot = m_shownSlot;
    return c;
}

void DoorProcessFrame::cmdDoorProcess_Click()
{
    // An empty callback, or one that returns nothing, makes the press do nothing.
    const std::optional<panels::PanelRunServices> services = m_services ? m_services() : std::nullopt;
    if (!services)
        return;
    // The returned outcome is not used; all feedback goes through the lines and the message
    // service.
    runDoorCommands(*services, choice(), *this);
}

void DoorProcessFrame::clearLines()
{
    lstProcess->clear();
}

void DoorProcessFrame::addLine(const QString &line)
{
    lstProcess->addItem(line);
    // Scrolling keeps the newest step in view during a long all-panels run.
    lstProcess->scrollToBottom();
}

QStringList DoorProcessFrame::lines() const
{
    QStringList out;
    for (int i = 0; i < lstProcess->count(); ++i)
        out << lstProcess->item(i)->text();
    return out;
}

} // namespace vt::doors
