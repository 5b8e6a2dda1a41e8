/*
 * A dialog that sends the PC's clock to the selected panel or to all panels as one panel-operation
 * run, and shows the PC time, refreshed each second while its timer runs. Form_Load selects the
 * default scope, shows the first time and starts the timer. Each click on the adjust button then
 * fetches fresh run services, builds a plan for the chosen scope and runs it.
 */
#include "panelsettings/frmadjustclock.h"

#include "panels/paneltable.h"
#include "panelsettings/panelclock.h"
#include "platform/clock.h"
#include "widgets/designsize.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vt::panelsettings {

using ui::button;

frmAdjustClock::frmAdjustClock(PanelTable &panels, const Clock &clock,
                               std::function<std::optional<panels::PanelRunServices>()> services,
                               const Translator *translator, QWidget *parent)
    : QDialog(parent), m_panels(panels), m_clock(clock), m_services(std::move(services)), m_translator(translator)
{
    setObjectName(QStringLiteral("frmAdjustClock"));
    setWindowTitle(QStringLiteral("Panel Saat Ayarı"));
    // Closing deletes the dialog, so the opener must not use its pointer after close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *options = new QGroupBox(this);
    auto *optionRow = new QVBoxLayout(options);
    const QString captions[] = {QStringLiteral("Seçilen Panel"), QStringLiteral("Tüm Paneller")};
    for (int i = 0; i < 2; ++i) {
        opsPanelOption[i] = new QRadioButton(captions[i], options);
        opsPanelOption[i]->setObjectName(controlArrayName(QStringLiteral("opsPanelOption"), i));
        optionRow->addWidget(opsPanelOption[i]);
    }
    lblPCClock = new QLabel(QStringLiteral("PC Saati"), this);
    lblPCClock->setObjectName(QStringLiteral("lblPCClock"));
    lblPCRTC = new QLabel(this);
    lblPCRTC->setObjectName(QStringLiteral("lblPCRTC"));
    // The label is made wide enough for a full date and time, so it does not resize as the seconds
    // change.
    lblPCRTC->setMinimumWidth(lblPCRTC->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00 ")));
    cmdAdjustClock = button("cmdAdjustClock", QStringLiteral("Panel Saatini Ayarla"), this);
    cmdClose = button("cmdClose", QStringLiteral("Kapat"), this);

    auto *clockRow = new QHBoxLayout;
    clockRow->addWidget(lblPCClock);
    clockRow->addWidget(lblPCRTC, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdjustClock);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto *main = new QVBoxLayout(this);
    main->addWidget(options);
    main->addLayout(clockRow);
    main->addLayout(buttons);

    TTimer = new QTimer(this);
    TTimer->setObjectName(QStringLiteral("TTimer"));
    TTimer->setInterval(1000);
    connect(TTimer, &QTimer::timeout, this, [this] { TTimer_Timer(); });
    connect(cmdAdjustClock, &QPushButton::clicked, this, [this] { cmdAdjustClock_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmAdjustClock::Form_Load()
{
    // All panels is the default scope, and the clock is shown at once so that the label is not
    // empty until the first tick.
    opsPanelOption[1]->setChecked(true);
    TTimer_Timer();
    TTimer->start();
    if (m_translator)
        TranslateForm(this, *m_translator);
}

void frmAdjustClock::TTimer_Timer()
{
    lblPCRTC->setText(m_clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

panels::RunOutcome frmAdjustClock::cmdAdjustClock_Click()
{
    // Services are fetched on each click; with no fetch function or no services, nothing runs and
    // Declined is returned.
    const std::optional<panels::PanelRunServices> services = m_services ? m_services() : std::nullopt;
    if (!services)
        return panels::RunOutcome::Declined;
    const panels::RunScope scope =
        opsPanelOption[1]->isChecked() ? panels::RunScope::AllPanels : panels::RunScope::SelectedPanel;
    std::vector<int> notSet;
    // adjustClockPlan fills notSet, which the closing message uses.
    const panels::PanelOperationPlan op = adjustClockPlan(scope, m_panels, &notSet);
    // The dialog is disabled during the run so the button cannot start a second run in the
    // meantime.
    setEnabled(false);
    const panels::RunOutcome outcome = panels::runWith(*services, op);
    setEnabled(true);
    // The closing message appears only after an all-panels run that completed; a run that did not
    // complete, or a selected-panel run, ends without it.
    if (scope == panels::RunScope::AllPanels && outcome == panels::RunOutcome::Completed)
        services->messages.inform(allPanelsClosing(notSet));
    return outcome;
}

} // namespace vt::panelsettings
