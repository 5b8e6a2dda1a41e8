#pragma once

// The export of the people reports (attendance, staff list, inside/outside)
// as column tables of the report export: which positions go out, their
// headings and widths, the title and how the zone joins it. Without
// widgets: each window hands in the report it shows (its rows, its field
// names, whether that report was made for one zone and which) and the
// ticks of its field list at the click.
//
// The layout, the title and the zone column follow the report on show, not
// the boxes at the click: a type or zone box changed after the report
// would put one layout's headings over another's columns, or walk past the
// report's field names.

#include "reports/attendancequery.h"
#include "reports/reportexport.h"

namespace vt::reports {

class AttendanceReport;
class InOutReport;
class StaffListReport;

// The attendance layouts: the list (who came, who did not, the passive
// card holders; the zone column carries the report's zone on every row
// whenever a zone was chosen), and first in / last out (its two date-time
// columns formatted wherever they land).
const ExportTable &attendanceExportTable(AttendanceReportType type);

// The staff list: "ID" stays as it is in every language; the zone column
// goes out only while ticked and holds the row's own zone field.
const ExportTable &staffListExportTable();

// The inside/outside grid as it is shown, titled as its print: the staff
// or the visitors, inside or outside, then " / " and the zone.
const ExportTable &inOutExportTable(bool visitors, bool inside);

// The field list's ticks as the export reads them: entry i ticked.
std::function<bool(int)> tickedEntries(QList<bool> ticks);

// The attendance window's last report as the export reads it.
ExportInput attendanceExportInput(AttendanceReport &report, const QList<bool> &ticks);
// The staff list on show.
ExportInput staffListExportInput(StaffListReport &report, const QList<bool> &ticks);
// The inside/outside report on show, with its table: always one zone.
const ExportTable &inOutExportTable(const InOutReport &report);
ExportInput inOutExportInput(InOutReport &report);

} // namespace vt::reports
