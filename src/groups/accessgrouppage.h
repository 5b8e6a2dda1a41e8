#pragma once

// The access-group tab's page, standalone: the frame frGeneralGroupSettings
// ("Bu Grup İçin Genel Ayarlar") with the group's bound boxes, zone combos
// with their "Seç" pickers and option check boxes; the editor's buttons;
// the group list grdGroups; the frame frAccessGroups with the door rights
// of the current row (frGroupsDetail: chkReaderPermissions(0..3) and
// cmbTimeGroups(0..3)) beside the door-rights list grdGroupsDetail; the
// empty frame frGroupsMaxInProcess for the inside-count buttons; and the
// three panel buttons. Every control carries its objectName, so the
// language database captions it once the page sits in the main window's
// frame "Geçiş Grup Ayarları" (frSettings(1)).
//
// The decisions are AccessGroupEditor's; the page shows its state and
// hands it the operator's clicks. The main window reaches the tab through
// the public methods below:
//     RefreshGroupGrid(), RefreshGroupsDetailGrid()
//                               start-up, language change, time-group editor,
//                               card-holder handlers, import
//     cmdRefreshGroup_Click()   language change
//     dropAccessGroupEdits()    change of the settings sub-page
//     reloadAfterTimeGroups()   time-group editor's save and refresh
//     UpdateAllGroups(), UpdateGroupsDetailTable()
//                               end of a panel search, panel settings editor
//     UpdateLocalDoorsGroups(slot, 1)
//     editor().currentGroupNo(), editor().rights()
//                               the current group and its door rights

#include "groups/accessgroupeditor.h"
#include "panels/panelbuttons.h"

#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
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

namespace vt::groups {

class DoorRightsModel;

class AccessGroupPage : public QWidget
{
    Q_OBJECT
public:
    // timeGroups: the time-group list shared with the time-group editor;
    // null: the page reads its own.
    explicit AccessGroupPage(GroupServices services, db::RowSet *timeGroups = nullptr, QWidget *parent = nullptr);
    ~AccessGroupPage() override;

    // Reads the lookups, the groups and the first group's door rights, and
    // lays both grids out.
    void open();

    AccessGroupEditor &editor() { return *m_editor; }

    void setFollowUps(const GroupFollowUps &followUps) { m_editor->followUps = followUps; }
    // The pick-list dialog; by default frmParameter over this page.
    void setPickListRunner(PickListRunner runner);

    // The three panel buttons' work. A button without it stays disabled.
    using PanelButton = panels::PanelButtons::Button;
    void setPanelOperation(PanelButton which, std::function<void()> run);

    // --- entry points for the main window ---
    void RefreshGroupGrid() { m_editor->RefreshGroupGrid(); }
    void RefreshGroupsDetailGrid() { m_editor->RefreshGroupsDetailGrid(); }
    void cmdRefreshGroup_Click() { m_editor->cmdRefreshGroup_Click(); }
    void dropAccessGroupEdits() { m_editor->dropAccessGroupEdits(); }
    void reloadAfterTimeGroups() { m_editor->reloadAfterTimeGroups(); }
    void UpdateAllGroups() { m_editor->UpdateAllGroups(); }
    void UpdateGroupsDetailTable() { m_editor->UpdateGroupsDetailTable(); }
    // Mode 1 (and any mode but 2 and 3): the captions of
    // chkReaderPermissions(0..3) from the doors of panel-table slot `slot`.
    void UpdateLocalDoorsGroups(int slot, int mode);

    // Room for the inside-count buttons.
    QGroupBox *frGroupsMaxInProcess() const { return m_frMaxIn; }
    // Puts w beside chkDailyPermission in frGeneralGroupSettings (the
    // daily-permission list's button).
    void placeBesideDailyPermission(QWidget *w);
    QGroupBox *frGeneralGroupSettings() const { return m_frGeneral; }
    QTableView *grdGroups() const { return m_groupGrid; }
    QTableView *grdGroupsDetail() const { return m_rightsGrid; }
    // txtFields(12), (26), (27), (6); null otherwise.
    QLineEdit *txtFields(int index) const;

private:
    void build();
    void connectControls();
    void showState();
    void layOutGroupGrid();
    void layOutRightsGrid();
    void selectRow(QTableView *grid, int row);
    void updatePanelButtons();

    std::unique_ptr<AccessGroupEditor> m_editor;
    std::unique_ptr<WidgetBinder> m_groupBinder;
    std::unique_ptr<WidgetBinder> m_rightsBinder;
    std::unique_ptr<db::RowSetModel> m_groupModel;
    std::unique_ptr<DoorRightsModel> m_rightsModel;
    std::unique_ptr<panels::PanelButtons> m_panelButtons;
    GroupServices m_services;
    bool m_selecting = false;

    std::map<int, QLineEdit *> m_fields;
    std::map<int, QLabel *> m_labels;
    std::map<QString, QCheckBox *> m_options;
    QComboBox *cmbAccessCountGlobalZone = nullptr;
    QComboBox *cmbMaxInCountGlobalZone = nullptr;
    QPushButton *cmdSelectAccessCountZone = nullptr;
    QPushButton *cmdSelectMaxInCountZone = nullptr;
    std::array<QCheckBox *, 4> chkReaderPermissions{};
    std::array<QComboBox *, 4> cmbTimeGroups{};
    QPushButton *cmdAddNewGroup = nullptr;
    QPushButton *cmdLastGroupNo = nullptr;
    QPushButton *cmdFindGroup = nullptr;
    QPushButton *cmdRefreshGroup = nullptr;
    QPushButton *cmdDeleteGroup = nullptr;
    QPushButton *cmdUpdateGroup = nullptr;
    QPushButton *cmdUpdateAllGroups = nullptr;
    QPushButton *cmdSendZoneSelectedPanel = nullptr;
    QPushButton *cmdSendTimeZoneAllPanels = nullptr;
    QPushButton *cmdEraseAllGroups = nullptr;
    QGroupBox *m_frGeneral = nullptr;
    QGridLayout *m_optionsGrid = nullptr;
    QGroupBox *m_frAccessGroups = nullptr;
    QGroupBox *m_frGroupsDetail = nullptr;
    QGroupBox *m_frMaxIn = nullptr;
    QTableView *m_groupGrid = nullptr;
    QTableView *m_rightsGrid = nullptr;
};

} // namespace vt::groups
