#pragma once

// frmDailyPermission "Günlük Geçiş Onay Listesi": the card holders of one
// access group with their approval for the day (grdDailyPerm), the check
// box chkSave "Onay" that sits on the current row's approval cell and
// edits it, and the buttons cmdAllSign, cmdAllCancel, cmdSave, cmdSend,
// cmdClose with the send's progress bar PR. The decisions are
// DailyPermissionList's; while a send runs the buttons are off and the
// window does not close.

#include "panels/paneloperationrun.h"
#include "panels/progressbarrun.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTableView;

namespace vt {
class Translator;
class WidgetBinder;
namespace grid {
class EditedRowsModel;
}
} // namespace vt

namespace vt::timegroups {

class DailyPermissionList;

class frmDailyPermission : public QDialog
{
    Q_OBJECT
public:
    // Form_Load: builds the window and translates its captions (translator
    // none: Turkish). The opener then sets the caption and shows it.
    frmDailyPermission(DailyPermissionList &list, const Translator *translator, QWidget *parent = nullptr);
    ~frmDailyPermission() override;

    // The grid's layout, after every new read of the list.
    void UpdateDailyPermGrid();

    QTableView *grdDailyPerm = nullptr;
    QCheckBox *chkSave = nullptr;
    QPushButton *cmdAllSign = nullptr;
    QPushButton *cmdAllCancel = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *cmdClose = nullptr;
    QProgressBar *PR = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void datDailyPerm_MoveComplete();
    void selectCurrentRow();
    void setButtonsEnabled(bool enabled);

    DailyPermissionList &m_list;
    std::unique_ptr<grid::EditedRowsModel> m_model;
    std::unique_ptr<WidgetBinder> m_binder;
    std::unique_ptr<panels::ProgressBarRun> m_progress;   // PR as the send's progress
    bool m_selecting = false;
};

} // namespace vt::timegroups
