#pragma once

// frmTimeZoneCalendar "Geçiş Grup Takvimleri": the group calendars in the
// grid grdTimeZoneCalendar and the current one in the edit controls
// (txtFields(11) number, txtFields(10) name, cmbZoneCalendarType,
// cmbTimeZoneID(2), (0), (1) for groups 1..3, DTPicker1 / dtTime(0) and
// DTPicker2 / dtTime(1)) with their labels lblGroupCalendar(0..7); the
// buttons cmdUpdatePG "&Kaydet", cmdRefreshPG "&Güncelle", cmdClose
// "Ka&pat", and the two send buttons. The decisions are
// GroupCalendarEditor's; while a send runs the buttons are off and the
// window does not close.

#include "panels/paneloperationrun.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimeEdit;

namespace vt {
class Translator;
class WidgetBinder;
namespace grid {
class EditedRowsModel;
}
} // namespace vt

namespace vt::timegroups {

class GroupCalendarEditor;

class frmTimeZoneCalendar : public QDialog
{
    Q_OBJECT
public:
    // The send of a scope (none: the send buttons stay off).
    using SendRun = std::function<void(panels::RunScope)>;

    // Form_Load: reads the editor's rows, lays the grid out and translates
    // the captions (translator none: Turkish).
    frmTimeZoneCalendar(GroupCalendarEditor &editor, const Translator *translator, SendRun send = {},
                        QWidget *parent = nullptr);
    ~frmTimeZoneCalendar() override;

    QTableView *grdTimeZoneCalendar = nullptr;
    QLineEdit *txtCalendarNo = nullptr;     // txtFields(11)
    QLineEdit *txtCalendarName = nullptr;   // txtFields(10)
    QComboBox *cmbZoneCalendarType = nullptr;
    std::array<QComboBox *, 3> cmbTimeZoneID{};   // by index: (0) group 2, (1) group 3, (2) group 1
    QDateEdit *DTPicker1 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    std::array<QTimeEdit *, 2> dtTime{};
    std::array<QLabel *, 8> lblGroupCalendar{};
    QPushButton *cmdUpdatePG = nullptr;
    QPushButton *cmdRefreshPG = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdSendCalendarSelectedPanel = nullptr;
    QPushButton *cmdSendCalendarZoneAllPanels = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void InitCalendarGrid();
    void cmbZoneCalendarType_Change();
    void selectCurrentRow();
    void runSend(panels::RunScope scope);
    void setButtonsEnabled(bool enabled);

    GroupCalendarEditor &m_editor;
    SendRun m_send;
    std::unique_ptr<grid::EditedRowsModel> m_model;
    std::unique_ptr<WidgetBinder> m_binder;
    bool m_selecting = false;
    bool m_unloaded = false;
};

} // namespace vt::timegroups
