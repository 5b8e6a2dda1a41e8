#pragma once

// frmPersonelListReports: the staff list window ("Personel Listeleri"). A
// thin window over StaffListReport and the check-box rules: it copies the
// operator's choices in and shows what comes back. Shown without an owner
// and without blocking the main window; it reads the main database only.
//
// What a print or an export of the list on show reads (kept until the next
// "Rapor Oluştur"; the filter boxes may have changed since):
//   report().ReportSQL()        the statement, with its values;
//   report().ReportRS()         the rows, in the order on show (the sort);
//   report().ReportZoneName()   the zone the list is about;
//   report().ReportAllZones()   whether the list covers every zone;
//   report().ReportFieldNames() the stored names behind lstFields;
//   report().ReportSortColumn() the column the rows are sorted by, if any;
//   report().zonesRS() with currentZoneRow(), the zone chooser's rows;
//   grid(), fieldList(), sortBox() the grid and the two lists on screen.

#include "widgets/gridlayout.h"
#include "reports/allboxrules.h"
#include "reports/peoplewindowparts.h"
#include "reports/stafflistreport.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableView;

namespace vt::reports {

// The check boxes of the staff list window and what each governs.
QList<AllBoxRule> staffListBoxRules();

class frmPersonelListReports : public PeopleReportFrame
{
    Q_OBJECT
public:
    frmPersonelListReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmPersonelListReports() override;

    void Form_Load();

    void cmdMakeReport_Click();
    void cmbGroups_Click(int index);
    void cmbSearchCriter_Click();
    void lstFields_Click(int item);
    // The list on show through the card-holder list form, titled and
    // zoned after that list, into the modeless preview.
    void cmdPrint_Click();
    // The list on show into a new workbook, opened on the desktop.
    void cmdExportExcel_Click();

    StaffListReport &report() { return *m_report; }
    StaffListChoices choices() const;

    QTableView *grid() const { return grdReports; }
    QListWidget *fieldList() const { return lstFields; }
    QComboBox *sortBox() const { return cmbSearchCriter; }

private:
    void build();
    void showOutcome(const StaffListReport::Outcome &out);

    std::unique_ptr<StaffListReport> m_report;

    QLineEdit *txtPlate = nullptr;
    QComboBox *cmbBlok = nullptr;
    QLineEdit *txtDaire = nullptr;
    QComboBox *cmbZones = nullptr;
};

} // namespace vt::reports
