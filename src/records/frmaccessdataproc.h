#pragma once

// The dialog "Veritabanı İşlemleri ve Yedekleme" (frmAccessDataProc),
// opened modally behind the administrator gate by the access-data page's
// cmdAccessDataSetings: the automatic backup's settings (frAutoBackup),
// a backup now, deleting all access records, closing. The work is
// AccessDataProc's; the dialog shows its lists and buttons.
//
// A choice in the two lists is kept only by cmdSave; closing the dialog
// without it drops the choice. Under cmdDeleteLogs, lblDeleteLogsCount
// shows the count of a deletion while it runs, and is hidden otherwise.
// The dialog's close box during a backup or a deletion stops it at its next
// pause; the dialog closes once the operator has been told what went
// (accessdataproc.h).

#include "records/accessdataproc.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vt {
class Translator;
}

namespace vt::records {

class frmAccessDataProc : public QDialog
{
    Q_OBJECT
public:
    explicit frmAccessDataProc(const AccessDataProcServices &services, const Translator *translator = nullptr,
                               QWidget *parent = nullptr);

    QGroupBox *frAutoBackup = nullptr;
    QLabel *lblMonthPeriode = nullptr;
    QComboBox *cmbBackupPeriode = nullptr; // "1".."12": BackupPeriode
    QLabel *lblDayPeriode = nullptr;
    QComboBox *cmbBackupDay = nullptr;     // "1".."15": BackupDay
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdBackup = nullptr;
    QPushButton *cmdDeleteLogs = nullptr;
    QLabel *lblDeleteLogsCount = nullptr;
    QPushButton *cmdClose = nullptr;

    // The lists' choice (nullopt where nothing is chosen).
    BackupSettings chosenSettings() const;

    bool cmdSave_Click();
    AccessDataProc::Outcome cmdBackup_Click() { return m_proc.cmdBackup_Click(); }
    AccessDataProc::Outcome cmdDeleteLogs_Click() { return m_proc.cmdDeleteLogs_Click(); }
    void cmdClose_Click();

    AccessDataProc &proc() { return m_proc; }

private:
    void Form_Load(const Translator *translator);
    void showDeletionCount(const QString &text);

    AccessDataProc m_proc;
    QSize m_sizeBeforeCount;
};

} // namespace vt::records
