#pragma once

// "Manuel Geçiş Ver" on the visitor page: lets the visitor of the current
// visit through the chosen door of the visit's access-group panel, with an
// optional trigger of that door's relays, and records the pass as a granted
// visitor passage in AccessDatas (the row the live intake writes, without a
// picture).
//
//     installed with VisitorPage::setManualAccessHandler(
//         [&] { cmdManualAccess_Click(services, page); });

#include "panels/paneloperationrun.h"
#include "protocol/doorcommands.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

namespace vt {
class Clock;
struct PanelRecord;
} // namespace vt

namespace vt::doors {

class ProcessLines;

// What the pass reads of the visitor page and shows on it.
class ManualPassPage
{
public:
    virtual ~ManualPassPage() = default;
    virtual QDate visitDay() const = 0;
    virtual QVariant visitUserId() const = 0;
    virtual QVariant visitCardId() const = 0;
    virtual QVariant visitNumber() const = 0;   // Kayit No
    virtual int doorRowCount() const = 0;       // rows of the visit's access-group panels
    virtual QVariant currentPanelNo() const = 0; // Panel No of the current row
    virtual int selectedGate() const = 0;       // 0..3; anything else is door 1
    virtual bool withRelay() const = 0;
    virtual void setProcessText(const QString &text) = 0;
    virtual void focusVisitDate() = 0;
};

struct ManualPassServices
{
    const panels::PanelRunServices &run;
    const Clock &clock;
    // The door page's process list, cleared when a trigger starts; none: nothing.
    ProcessLines *doorLines = nullptr;
    // After the row: the access records read again, the monitoring page's
    // first tab marked and its event list reloaded.
    std::function<void()> requeryAccessDatas;
    std::function<void(int tab)> markMonitorTab;
    std::function<void()> refreshMonitorGrid;
    // The slot FlexPanel shows as selected; none: the slot current before
    // the pass.
    std::function<int()> flexPanelSlot;
};

// The trigger's relays: the chosen door (0..3), and its master relay when the
// door's relay option includes one and its relay number is 1..4.
protocol::RelayMask manualPassMask(const PanelRecord &slot, int gate);

enum class ManualPassOutcome {
    Declined,    // No, no panel row, another day, no relay
    Unreachable, // the trigger's panel could not be connected: nothing stored
    Recorded,    // the row is in AccessDatas
    StoreFailed, // the database refused the row
};

ManualPassOutcome cmdManualAccess_Click(const ManualPassServices &services, ManualPassPage &page);

} // namespace vt::doors
