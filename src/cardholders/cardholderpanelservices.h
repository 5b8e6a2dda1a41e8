#pragma once

// What the panel operations of the card-holder tab (send, read back, erase,
// the daily send) are handed by the main window: its run services; and
// what they read from controls that are not their own: the card-holder
// editor (its rows and the card holder it shows) and the scope option
// opsPanelOption. The lists are refreshed through callbacks, so the editor,
// the access groups and the monitoring page can each plug in their own.

#include "panels/paneloperationrun.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace vt::cardholders {

// The card holder the editor shows: its row key and its ID, as stored.
struct SelectedCardHolder
{
    QVariant kayitNo; // [Kayit No]
    QVariant id;      // [ID]
};

// The card-holder editor (datPrimaryRS) as the panel operations read it.
class CardHolderEditorView
{
public:
    virtual ~CardHolderEditorView() = default;
    // The rows of the editor's recordset: every card holder.
    virtual int rowCount() const = 0;
    // The row the editor shows; nullopt when it shows none.
    virtual std::optional<SelectedCardHolder> current() const = 0;
};

// opsPanelOption: member 0 "Seçilen Panel", member 1 "Tüm Paneller".
class PanelScopeOption
{
public:
    virtual ~PanelScopeOption() = default;
    virtual int index() const = 0;
    virtual void select(int index) = 0;
    bool allPanels() const { return index() == 1; }
};

// A scope option that is only a value (tests, and a page without the
// option buttons).
class ScopeValue final : public PanelScopeOption
{
public:
    int index() const override { return m_index; }
    void select(int index) override { m_index = index; }

private:
    int m_index = 0;
};

struct PanelOpsServices
{
    // The main window's run services (database, channel, selection,
    // messages, gate, progress bar, cancel request).
    panels::PanelRunServices run;
    CardHolderEditorView &editor;
    PanelScopeOption &scope;

    // After card holders were read back: the card-holder tab's refresh
    // (cmdRefresh_Click: lookups, editor and list requeried, RefreshGrid),
    // then RefreshGroupGrid and RefreshMonitorGrid(gMonitorMode).
    std::function<void()> refresh;
    // The editor stands on the card holder with this ID again.
    std::function<void(int id)> showCardHolder;
};

// The range typed in txtNumOfUser(0) and txtNumOfUser(1), with
// chkSendAllUsers (ticked: the whole list; only the send reads it) and
// where the focus goes when the range is refused.
struct IdRangeInput
{
    bool wholeList = true;
    QString first;
    QString last;
    std::function<void()> focusFirst;
};

} // namespace vt::cardholders
