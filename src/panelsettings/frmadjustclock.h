#pragma once

// "Panel Saat Ayarı": sends the PC's clock to the panel selected in the
// main window or to every configured panel, and shows the PC's clock while
// it is open. Its captions and messages are in the station's language.

#include "panels/paneloperationrun.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vt {
class Clock;
class PanelTable;
class Translator;
}

namespace vt::panelsettings {

class frmAdjustClock : public QDialog
{
    Q_OBJECT
public:
    // services: the run's channel, selection, messages and progress bar
    // (PrBar), fetched at each click. translator: the captions' language
    // (none: the Turkish design).
    frmAdjustClock(PanelTable &panels, const Clock &clock,
                   std::function<std::optional<panels::PanelRunServices>()> services,
                   const Translator *translator = nullptr, QWidget *parent = nullptr);

    void Form_Load();
    void TTimer_Timer();
    panels::RunOutcome cmdAdjustClock_Click();
    void cmdClose_Click() { close(); }

    std::array<QRadioButton *, 2> opsPanelOption{};
    QPushButton *cmdAdjustClock = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *lblPCClock = nullptr;
    QLabel *lblPCRTC = nullptr;
    QTimer *TTimer = nullptr;

private:
    PanelTable &m_panels;
    const Clock &m_clock;
    std::function<std::optional<panels::PanelRunServices>()> m_services;
    const Translator *m_translator;
};

} // namespace vt::panelsettings
