#pragma once

// The prints of the three people-report windows (attendance, staff list,
// inside/outside), on the window's ReportPrinter: the rows the grid shows in
// its order, the command and form the options at the click choose, the
// title, the zone column, the columns the field list leaves unticked closed
// up, and the information line of the first in / last out list. Rows that
// do not fit the form (a present list printed as first in / last out) are
// told, with no preview.
//
//     AttendancePrintInput in{&report.ReportRS(), report.ReportFilterText(), ...};
//     printAttendance(printer, in, translate, preview);

#include "platform/banddesign.h"
#include "reports/reportprint.h"

#include <QList>
#include <QString>

namespace vt::db {
class RowSet;
}

namespace vt::reports {

// The preview widths, in twips, of the two modeless previews.
constexpr int AttendancePreviewWidth = 13170;
constexpr int StaffListPreviewWidth = 12500;

// The attendance window: its last report and its options at the click.
struct AttendancePrintInput
{
    const db::RowSet *rows = nullptr; // the grid's rows, in its order
    QString filterText;       // ReportFilterText
    QString zoneName;         // ReportZoneName
    int opsReportType = 0;    // 0 present, 1 absent, 2 first in / last out, 3 passive
    bool chkAllZones = true;
    QList<bool> ticks;        // lstFields, entry k - 1 for column k
};

// The staff list window: its last report (rows, zone choice and name).
struct StaffListPrintInput
{
    const db::RowSet *rows = nullptr;
    bool allZones = true;
    QString zoneName;
    QList<bool> ticks;
};

// The inside/outside window: its last report and the options at the click.
struct InOutPrintInput
{
    const db::RowSet *rows = nullptr;
    QString zoneName;
    int opsUserType = 0; // 0 staff, 1 visitors
    int opsInOut = 0;    // 0 inside, 1 outside
};

// The command the attendance print runs for the type selected.
PrintWindow attendancePrintWindow(int opsReportType);
QString attendancePrintTitle(int opsReportType, const QString &filterText, const TextFn &translate);
QString staffListPrintTitle(bool allZones, const QString &zoneName, const TextFn &translate);
// Empty for visitors outside, which print nothing.
QString inOutPrintTitle(int opsUserType, int opsInOut, const QString &zoneName, const TextFn &translate);

// The card-holder list form: titled, the zone column hidden for all zones
// or captioned with the zone's name, the unticked columns closed up, and
// column 8 bound to the plate under the name the rows carry it.
print::BandDesign personListDesign(const QString &title, bool allZones, const QString &zoneName,
                                   const QList<bool> &ticks, const db::RowSet &rows);
// The first in / last out form: titled, the information line, closed up.
print::BandDesign firstInLastOutDesign(const QString &title, const QString &info, const QList<bool> &ticks);

// The whole prints; the preview gets the form and the command's rows. The
// result says why a print did not reach the preview (the operator has been
// told); a visitor print of those outside does nothing and succeeds.
db::Status printAttendance(ReportPrinter &printer, const AttendancePrintInput &in, const TextFn &translate,
                           const ReportPrinter::Preview &preview);
db::Status printStaffList(ReportPrinter &printer, const StaffListPrintInput &in, const TextFn &translate,
                          const ReportPrinter::Preview &preview);
db::Status printInOut(ReportPrinter &printer, const InOutPrintInput &in, const TextFn &translate,
                      const ReportPrinter::Preview &preview);

} // namespace vt::reports
