#pragma once

// The manual operations of the door page (frame frRelay(1)): the operation
// (opsDoorProcess), the door and master relays (chkReader, chkMasterRelay),
// the scope (opsPanelK), the button cmdDoorProcess and the process list
// lstProcess. The run itself lives in doorcommandrun.h.

#include "doors/doorcommandrun.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vt::doors {

class DoorProcessFrame : public QWidget, public ProcessLines
{
public:
    // services: what the run goes with, asked at each press (none before
    // the start-up has made the command channel: the press does nothing).
    explicit DoorProcessFrame(std::function<std::optional<panels::PanelRunServices>()> services,
                              QWidget *parent = nullptr);

    void cmdDoorProcess_Click();

    // The operation and relays as the frame shows them.
    DoorCommandChoice choice() const;
    // The panel whose door names the relay boxes show: "Seçilen Panel".
    void setShownSlot(int slot) { m_shownSlot = slot; }
    std::optional<int> shownSlot() const { return m_shownSlot; }

    void clearLines() override;
    void addLine(const QString &line) override;
    QStringList lines() const;

    std::array<QRadioButton *, 3> opsDoorProcess{};
    std::array<QCheckBox *, 4> chkReader{};
    std::array<QCheckBox *, 4> chkMasterRelay{};
    std::array<QRadioButton *, 2> opsPanelK{};
    QPushButton *cmdDoorProcess = nullptr;
    QListWidget *lstProcess = nullptr;

private:
    std::function<std::optional<panels::PanelRunServices>()> m_services;
    std::optional<int> m_shownSlot;
};

} // namespace vt::doors
