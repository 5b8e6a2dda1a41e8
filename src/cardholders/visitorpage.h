#pragma once

// The visitor page, standalone, to be placed on the main window's page
// "Ziyaretçiler" (frMainWindow(1)) beside its panel list FlexPanelVisitor:
// the frame "Ziyaretçi Girişleri" with txtVFields(0) to (10) and their
// lblVisEntry labels (5 to 7 in the frame "Ziyaret Edilecek Personel"),
// the date picker dateVisitor, the group combo cmbGrupNoV, the photo
// picVisitorResim with "Dosyadan Al" and "Kameradan Al", the buttons, the
// visit list grdVRecords, and the frame "Bu Ziyaretçi İçin Manuel Geçiş"
// with the door list grdVisitorGroup, the door options opsGate(0) to (3),
// chkWithRelay, lblProcessManuel and cmdManualAccess. Every control carries
// its objectName, so the language database captions it once the page sits
// in the main window.
//
// The decisions are VisitorRegister's and VisitorDoors'; the page shows
// their state and hands them the operator's clicks. What the main window
// and the other parts reach:
//     cmdVRefresh_Click()        the group save, the language change
//     RefreshVisitorGrid()       start-up, the language change
//     captionVisitorGroupGrid()  the language change (the door columns)
//     FlexPanelVisitor_Click(r)  a click on the page's panel list
//     the manual pass:           currentVisit(), doorRowCount(),
//                                currentPanelNo(), selectedGate(),
//                                withRelay(), setProcessText(),
//                                focusVisitDate(), setManualAccessHandler()

#include "cardholders/photos.h"
#include "cardholders/visitorregister.h"

#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vt {
class WidgetBinder;
namespace db {
class RowSetModel;
}
namespace panels {
class PanelSelection;
}
} // namespace vt

namespace vt::cardholders {

class PhotoStation;

class VisitorPage : public QWidget
{
    Q_OBJECT
public:
    // listRows, groups: the rows shared with the main window's views (the
    // visit list, the access groups); null: the page keeps its own.
    // photos: the photo station shared with the card-holder page; null:
    // the page makes its own.
    VisitorPage(CardHolderServices services, const PanelTable &panels, db::RowSet *listRows = nullptr,
                db::RowSet *groups = nullptr, PhotoStation *photos = nullptr, QWidget *parent = nullptr);
    ~VisitorPage() override;

    // Reads the groups and the visit list and lays the grid out.
    void open();

    VisitorRegister &visitors() { return *m_register; }
    VisitorDoors &doors() { return m_register->doors(); }
    PhotoStation &photos() { return *m_photos; }
    EditorPhotoOwner &photoOwner() { return *m_photoOwner; }

    // The pick-list dialog; by default frmParameter over this page.
    void setPickListRunner(VisitorPickRunner runner);
    // The panel lists' selection (FlexPanelVisitor_Click); none: a click
    // selects nothing.
    void setPanelSelection(panels::PanelSelection *selection) { m_selection = selection; }

    // --- entry points for the main window ---
    void cmdVRefresh_Click() { m_register->cmdVRefresh_Click(); }
    void RefreshVisitorGrid() { m_register->RefreshVisitorGrid(); }
    void captionVisitorGroupGrid() { m_register->doors().captionDoorColumns(); }
    // A click on row `row` of the page's panel list (row 0 is the header).
    void FlexPanelVisitor_Click(int row);

    // --- what the manual pass reads and sets ---
    CurrentVisit currentVisit() const { return m_register->currentVisit(); }
    int doorRowCount() const { return m_register->doors().rowCount(); }
    QVariant currentPanelNo() const { return m_register->doors().currentPanelNo(); }
    int selectedGate() const { return m_register->doors().selectedGate(); }
    bool withRelay() const;
    void setProcessText(const QString &text);
    void focusVisitDate();
    // "Manuel Geçiş Ver" stays disabled until a handler is installed.
    void setManualAccessHandler(std::function<void()> handler);

    // --- controls ---
    QLineEdit *txtVFields(int index) const;
    QLabel *picVisitorResim() const { return m_picture; }
    QTableView *grdVRecords() const { return m_grid; }
    QTableView *grdVisitorGroup() const { return m_doorGrid; }
    QRadioButton *opsGate(int index) const { return m_gates.at(size_t(index)); }
    QCheckBox *chkWithRelay() const { return m_withRelay; }
    QLabel *lblProcessManuel() const { return m_process; }
    QPushButton *cmdManualAccess() const { return m_manualAccess; }
    QComboBox *cmbGrupNoV() const { return m_groupCombo; }
    QDateEdit *dateVisitor() const { return m_datePicker; }

private:
    void build();
    QWidget *buildEntries();
    QWidget *buildDoorChoice();
    void connectControls();
    void showState();
    void showDate();
    void showStaffNames();
    void showPicture(const QString &file);
    void layOutGrid();
    void selectListRow(int row);
    void selectDoorRow(int row);
    void showGates();

    std::unique_ptr<VisitorRegister> m_register;
    std::unique_ptr<PhotoStation> m_ownPhotos;
    PhotoStation *m_photos = nullptr;
    EditorPhotoOwner *m_photoOwner = nullptr;
    std::unique_ptr<WidgetBinder> m_binder;
    std::unique_ptr<db::RowSetModel> m_listModel;
    CardHolderServices m_services;
    panels::PanelSelection *m_selection = nullptr;
    std::function<void()> m_manualAccessHandler;
    bool m_selecting = false;
    bool m_typingDate = false;

    std::map<int, QLineEdit *> m_fields;
    QDateEdit *m_datePicker = nullptr;
    QComboBox *m_groupCombo = nullptr;
    QLabel *m_picture = nullptr;
    QPushButton *cmdVAdd = nullptr;
    QPushButton *cmdVUpdate = nullptr;
    QPushButton *cmdVDelete = nullptr;
    QPushButton *cmdVRefresh = nullptr;
    QPushButton *cmdVFind = nullptr;
    QPushButton *cmdSelectVisitor = nullptr;
    QPushButton *cmdSelectP = nullptr;
    QPushButton *cmdVisFromFile = nullptr;
    QPushButton *cmdVisFromCamera = nullptr;
    QTableView *m_grid = nullptr;
    QTableView *m_doorGrid = nullptr;
    std::array<QRadioButton *, 4> m_gates{};
    QCheckBox *m_withRelay = nullptr;
    QLabel *m_process = nullptr;
    QPushButton *m_manualAccess = nullptr;
};

} // namespace vt::cardholders
