#pragma once

// The time-group sub-page, standalone: the labels lblTimeGroupLabels(0..2)
// with the bound boxes txtTimeGroupFields(0) (the number, never edited) and
// (1) (the name) and the type combo cmbTimeZoneType; the buttons "Kaydet",
// "Güncelle", "Ara" and "Zaman Bölge Ayarları"; the three panel buttons;
// and the grid grdTimeGroups. Every control carries its objectName, so the
// language database captions it once the page sits in the main window's
// frame "Zaman Bölgesi Ayarları" (frSettings(0)).
//
// The decisions are TimeGroupEditor's; the page shows its state and hands
// it the operator's clicks. The main window reaches the page through:
//     RefreshTimeGroupGrid()        start-up
//     cmdRefreshTimeGroup_Click()   language change

#include "panels/panelbuttons.h"
#include "timegroups/timegroupeditor.h"

#include <QWidget>
#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vt {
class WidgetBinder;
namespace db {
class RowSetModel;
}
} // namespace vt

namespace vt::timegroups {

class frmTimeGroupSettings;

class TimeGroupPage : public QWidget
{
    Q_OBJECT
public:
    explicit TimeGroupPage(const TimeGroupServices &services, QWidget *parent = nullptr);
    ~TimeGroupPage() override;

    // Reads the type list and the time groups; lays the grid out.
    void open();

    TimeGroupEditor &editor() { return *m_editor; }

    void setFollowUps(const TimeGroupFollowUps &followUps) { m_editor->followUps = followUps; }
    // The pick-list dialog; by default frmParameter over this page.
    void setPickListRunner(groups::PickListRunner runner);
    // How the settings dialog is shown; by default modally (exec()).
    using SettingsDialogRunner = std::function<void(frmTimeGroupSettings &)>;
    void setSettingsDialogRunner(SettingsDialogRunner runner) { m_runDialog = std::move(runner); }

    // The three panel buttons' work. A button without it stays disabled.
    using PanelButton = panels::PanelButtons::Button;
    void setPanelOperation(PanelButton which, std::function<void()> run);

    // --- entry points for the main window ---
    void RefreshTimeGroupGrid() { m_editor->RefreshTimeGroupGrid(); }
    // The language change's re-read: a read that fails keeps the rows untold.
    void cmdRefreshTimeGroup_Click() { m_editor->retranslate(); }
    // "Zaman Bölge Ayarları": the dialog over the current row.
    void cmdTimeGroupSettings_Click();

    QTableView *grdTimeGroups() const { return m_grid; }
    QComboBox *cmbTimeZoneType() const { return m_typeCombo; }
    QLineEdit *txtTimeGroupFields(int index) const;

private:
    void build();
    void connectControls();
    void showState();
    void layOutGrid();
    void selectCurrentRow();
    void updatePanelButtons();

    TimeGroupServices m_services;
    std::unique_ptr<TimeGroupEditor> m_editor;
    std::unique_ptr<WidgetBinder> m_binder;
    std::unique_ptr<db::RowSetModel> m_model;
    std::unique_ptr<panels::PanelButtons> m_panelButtons;
    SettingsDialogRunner m_runDialog;
    bool m_selecting = false;

    QLabel *m_labels[3]{};
    QLineEdit *m_fields[2]{};
    QComboBox *m_typeCombo = nullptr;
    QPushButton *cmdUpdateTimeGroup = nullptr;
    QPushButton *cmdRefreshTimeGroup = nullptr;
    QPushButton *cmdFindTimeGroup = nullptr;
    QPushButton *cmdTimeGroupSettings = nullptr;
    QPushButton *cmdSendTimeGroups = nullptr;
    QPushButton *cmdSendTimeGroupsAllPanels = nullptr;
    QPushButton *cmdEraseAllTimeGroups = nullptr;
    QTableView *m_grid = nullptr;
};

} // namespace vt::timegroups
