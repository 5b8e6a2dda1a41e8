#pragma once

// The card-holder tab's page, standalone: the editor's controls (the
// identity group frKimlik(0), the photo group frKimlik(1), the tab strip
// TabKimlik, the bound boxes, combos and pickers and the buttons), the list
// grdRecords with its switches and "Sil", and the frames frSingleUser and
// frAllUsers that the panel operations fill. Every control carries its
// objectName, so the language database captions it once the page sits in
// the main window's frame "Kullanıcı Ayarları" (frSettings(2)).
//
// The decisions are CardHolderEditor's and CardHolderList's; the page shows
// their state and hands them the operator's clicks. The main window reaches
// the tab through the public methods below:
//     cmdRefresh_Click()     after the master-data and calendar windows, and
//                            on a language change (with RefreshGrid())
//     dropCardHolderEdits()  on a change of the settings sub-page
//     cmdAdd_Click(), cmdLastID_Click(), txtFields(n)
//                            the undefined-card action of the monitoring grid

#include "cardholders/cardholdereditor.h"
#include "cardholders/cardholderlist.h"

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
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTableView;
class QTimeEdit;

namespace vt {
class WidgetBinder;
namespace db {
class RowSetModel;
}
} // namespace vt

namespace vt::cardholders {

class CardHolderPage : public QWidget
{
    Q_OBJECT
public:
    // listRows: the list's rows shared with the main window's views; null:
    // the page keeps its own.
    explicit CardHolderPage(CardHolderServices services, db::RowSet *listRows = nullptr, QWidget *parent = nullptr);
    ~CardHolderPage() override;

    // Reads the list, the lookups and the editor's rows, and lays the grid out.
    void open();

    CardHolderEditor &editor() { return *m_editor; }
    CardHolderList &list() { return *m_list; }

    // Work of other parts after a change of Users (both the editor and the
    // list run them).
    void setFollowUps(const CardHolderFollowUps &followUps);
    // The pick-list dialog; by default frmParameter over this page.
    void setPickListRunner(PickListRunner runner);

    // The windows behind "Şirketler", "Departmanlar", "Bloklar" and "Geçiş
    // Grup Takvimleri" (modal: return once closed). A button without one
    // stays disabled; after its window the tab is refreshed.
    enum class Opener { Sirketler, Departmanlar, Bloklar, GroupCalendar };
    void setWindowOpener(Opener which, std::function<void()> open);

    // --- entry points for the main window and the other card-holder parts ---
    void cmdRefresh_Click() { m_editor->cmdRefresh_Click(); }
    void dropCardHolderEdits() { m_editor->dropCardHolderEdits(); }
    void RefreshGrid() { m_list->RefreshGrid(); }
    void cmdAdd_Click() { m_editor->cmdAdd_Click(); }
    void cmdLastID_Click() { m_editor->cmdLastID_Click(); }
    // txtFields(1) ID, (2) card number, (3) first name, (4) last name,
    // (5) PIN, (13) plate, (14) national ID, (16) flat; null otherwise.
    QLineEdit *txtFields(int index) const;
    QPlainTextEdit *addressBox() const { return m_address; }   // txtFields(17)
    int cardHolderCount() const { return m_editor->cardHolderCount(); }
    QVariant currentId() const { return m_editor->currentId(); }
    QVariant currentGroupNo() const { return m_editor->currentGroupNo(); }

    // Room for the other card-holder parts.
    // The frames of the panel operations take the place of the empty
    // frSingleUser and frAllUsers (null: that one stays); the page owns them.
    void setPanelFrames(QGroupBox *singleUser, QGroupBox *allUsers);
    QGroupBox *frSingleUser() const { return m_frSingleUser; }
    QGroupBox *frAllUsers() const { return m_frAllUsers; }
    QGroupBox *frKimlik(int index) const { return m_frKimlik.at(size_t(index)); }
    QLabel *picResim() const { return m_picResim; }
    QTableView *grdRecords() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void connectControls();
    void showEditorState();
    void layOutGrid();
    void selectListRow(int row);
    void showPicture(const QString &file);
    void updateOpenerButtons();
    void runOpener(Opener which);
    QPushButton *openerButton(Opener which) const;

    std::unique_ptr<CardHolderEditor> m_editor;
    std::unique_ptr<CardHolderList> m_list;
    std::unique_ptr<WidgetBinder> m_binder;
    std::unique_ptr<db::RowSetModel> m_listModel;
    std::map<Opener, std::function<void()>> m_openers;
    CardHolderServices m_services;
    bool m_selecting = false;

    QScrollArea *m_editorScroll = nullptr;
    std::map<int, QLineEdit *> m_fields;
    QPlainTextEdit *m_address = nullptr;
    std::map<int, QLabel *> m_labels;
    QComboBox *cmbAccessMode = nullptr;
    QComboBox *DataCombo1 = nullptr;
    QComboBox *cmbTimeZoneID = nullptr;
    QComboBox *cmbTakvim = nullptr;
    QComboBox *cmbSubTimeZoneID = nullptr;
    QComboBox *cmbSirket = nullptr;
    QComboBox *cmbDepartman = nullptr;
    QComboBox *cmbBlok = nullptr;
    QCheckBox *chkTakvim = nullptr;
    QCheckBox *chkSubZone = nullptr;
    QDateEdit *DTPicker3 = nullptr;
    QTimeEdit *DTPicker4 = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdLastID = nullptr;
    QPushButton *cmdSelectGroup = nullptr;
    QPushButton *cmdSelectTempGroup = nullptr;
    QPushButton *cmdSirketler = nullptr;
    QPushButton *cmdDepartmanlar = nullptr;
    QPushButton *cmdBloklar = nullptr;
    QPushButton *cmdGroupCalendar = nullptr;
    QPushButton *cmdDelete = nullptr;
    QCheckBox *chkDesc = nullptr;
    QCheckBox *chkShowUserAll = nullptr;
    QTabBar *TabKimlik = nullptr;
    std::array<QGroupBox *, 2> m_frKimlik{};
    QGroupBox *m_frSingleUser = nullptr;
    QGroupBox *m_frAllUsers = nullptr;
    QLabel *m_picResim = nullptr;
    QTableView *m_grid = nullptr;
};

} // namespace vt::cardholders
