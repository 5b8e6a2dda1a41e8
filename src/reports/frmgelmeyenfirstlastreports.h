#pragma once

// frmGelmeyenFirstLastReports: the attendance window (who came, who did
// not, first in / last out, passive card holders). A thin window over
// AttendanceReport and the check-box rules: it copies the operator's
// choices in and shows what comes back. Shown without an owner and without
// blocking the main window.

#include "reports/allboxrules.h"
#include "reports/attendancereport.h"
#include "reports/frmreports.h"
#include "reports/peoplewindowparts.h"

#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vt::reports {

// The check boxes of the attendance window and what each governs.
QList<AllBoxRule> attendanceBoxRules();

class frmGelmeyenFirstLastReports : public PeopleReportFrame
{
    Q_OBJECT
public:
    frmGelmeyenFirstLastReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmGelmeyenFirstLastReports() override;

    void Form_Load();
    void setFileDialog(BackupFileDialog *dialog) { m_dialog = dialog; }

    void cmdMakeReport_Click();
    void opsReportType_Click(int index);
    void opsDBType_Click(int index);
    void cmdSelectDB_Click();
    void cmbGroups_Click(int index);
    void cmbSearchCriter_Click();
    void lstFields_Click(int item);
    // The last report through the form the type selected now asks for,
    // into the modeless preview.
    void cmdPrint_Click();
    // The report on show into a new workbook, opened on the desktop.
    void cmdExportExcel_Click();

    AttendanceReport &report() { return *m_report; }
    AttendanceWindowChoices choices() const;

private:
    void build();
    void showDatabaseChoice();

    std::unique_ptr<AttendanceReport> m_report;
    QtBackupFileDialog m_qtDialog;
    BackupFileDialog *m_dialog;

    std::array<QRadioButton *, 4> opsReportType{};
    QLabel *lblLastDay = nullptr;
    QLineEdit *txtLastDay = nullptr;
    QDateEdit *dateGelmeyen = nullptr;
    QComboBox *cmbZones = nullptr;
    std::array<QRadioButton *, 2> opsDBType{};
    QPushButton *cmdSelectDB = nullptr;
    QLabel *lblCurrentDB = nullptr;
};

} // namespace vt::reports
