/*
 * Builds the print titles and band forms of the three people windows and passes them to
 * ReportPrinter::print as factory lambdas. The option indices from the windows pick the command
 * (PrintWindow) and the title. Each form starts from a stock design, closes up the unticked
 * columns, and then gets its title and any zone and plate adjustments. A null rows pointer is
 * replaced by an empty local RowSet. The lambdas capture the title and the input by reference.
 */
#include "reports/peopleprint.h"

#include "database/rowset.h"
#include "platform/reportdesigns.h"

namespace vt::reports {

namespace {

namespace d = print::designs;

// A null translate function leaves the text unchanged.
QString tr(const TextFn &translate, const QString &text)
{
    return translate ? translate(text) : text;
}

// The zone column is the page-header label Label12 together with the detail field txt12. If either
// is missing, the design is left as it is. Hiding hides both. When shown, a null caption keeps the
// field's design caption; otherwise the zone name replaces it.
void setZoneColumn(print::BandDesign &design, bool shown, const QString &caption)
{
    print::BandControl *header = design.control(d::PageHeader, QStringLiteral("Label12"));
    print::BandControl *field = design.section(print::SectionKind::Detail).control(QStringLiteral("txt12"));
    if (!header || !field)
        return;
    if (!shown) {
        header->visible = field->visible = false;
        return;
    }
    if (!caption.isNull())
        field->caption = caption;
}

} // namespace

PrintWindow attendancePrintWindow(int opsReportType)
{
    // Only 2 selects FirstInLastOut; 0, 1, 3 and any other value select PersonList.
    return opsReportType == 2 ? PrintWindow::FirstInLastOut : PrintWindow::PersonList;
}

QString attendancePrintTitle(int opsReportType, const QString &filterText, const TextFn &translate)
{
    // The list titles end in " - " and the filter text. The default case (2, or any unlisted
    // value) adds no filter text; printAttendance puts that text on the info line instead.
    switch (opsReportType) {
    case 0:
        return tr(translate, QStringLiteral("Gelen Personel Raporu")) + QStringLiteral(" - ") + filterText;
    case 1:
        return tr(translate, QStringLiteral("Gelmeyen Personel Raporu")) + QStringLiteral(" - ") + filterText;
    case 3:
        return tr(translate, QStringLiteral("Pasif Kullanıcılar Raporu")) + QStringLiteral(" - ") + filterText;
    default:
        return tr(translate, QStringLiteral("İlk Giriş - Son Çıkış Raporu"));
    }
}

QString staffListPrintTitle(bool allZones, const QString &zoneName, const TextFn &translate)
{
    // Example: allZones false and zone "A" give "Personel Listesi - Global Bölge: A", with both
    // fixed parts translated.
    const QString list = tr(translate, QStringLiteral("Personel Listesi"));
    if (allZones)
        return list;
    return list + QStringLiteral(" - ") + tr(translate, QStringLiteral("Global Bölge")) + QStringLiteral(": ")
        + zoneName;
}

QString inOutPrintTitle(int opsUserType, int opsInOut, const QString &zoneName, const TextFn &translate)
{
    // 0 is staff, and any other value counts as visitors. Visitors with opsInOut nonzero get an
    // empty title, matching printInOut's early return.
    if (opsUserType == 0)
        return tr(translate, opsInOut == 0 ? QStringLiteral("İçerdeki Personel") : QStringLiteral("Dışardaki Personel"))
            + QStringLiteral(" / ") + zoneName;
    if (opsInOut != 0)
        return QString();
    return tr(translate, QStringLiteral("İçerdeki Ziyaretçiler")) + QStringLiteral(" / ") + zoneName;
}

print::BandDesign personListDesign(const QString &title, bool allZones, const QString &zoneName,
                                   const QList<bool> &ticks, const db::RowSet &rows)
{
    // Unticked columns are closed up first; the title, zone column and plate binding are then
    // applied to the compacted design.
    print::BandDesign design = d::compactColumns(d::personelListesi(), ticks);
    design.title = title;
    // The zone box at the click decides, whatever the ticks said of column 12.
    setZoneColumn(design, !allZones, rows.rowCount() > 0 ? zoneName : QString());
    // The staff list carries the plate as Plaka_Sicil, the attendance lists
    // as Plaka.
    if (print::BandControl *plate = design.section(print::SectionKind::Detail).control(QStringLiteral("txt8")))
        if (!rows.hasColumn(plate->dataField) && rows.hasColumn(QStringLiteral("Plaka")))
            plate->dataField = QStringLiteral("Plaka");
    return design;
}

print::BandDesign firstInLastOutDesign(const QString &title, const QString &info, const QList<bool> &ticks)
{
    print::BandDesign design = d::compactColumns(d::repFirstInLastOut(), ticks);
    design.title = title;
    // The info line is set only when the design has lblInfo.
    if (print::BandControl *line = design.control(d::PageHeader, QStringLiteral("lblInfo")))
        line->caption = info;
    return design;
}

db::Status printAttendance(ReportPrinter &printer, const AttendancePrintInput &in, const TextFn &translate,
                           const ReportPrinter::Preview &preview)
{
    // Fallback for a null rows pointer; it lives until print returns.
    const db::RowSet none;
    const db::RowSet &rows = in.rows ? *in.rows : none;
    const PrintWindow window = attendancePrintWindow(in.opsReportType);
    const QString title = attendancePrintTitle(in.opsReportType, in.filterText, translate);
    if (window == PrintWindow::FirstInLastOut) {
        // Example: filter "X" and zone "Z" give the info line "X Z".
        const QString info = in.filterText + QStringLiteral(" ") + in.zoneName;
        return printer.print(
            window, rows, [&](const db::RowSet &) { return firstInLastOutDesign(title, info, in.ticks); },
            preview);
    }
    return printer.print(
        window, rows,
        [&](const db::RowSet &shown) { return personListDesign(title, in.chkAllZones, in.zoneName, in.ticks, shown); },
        preview);
}

db::Status printStaffList(ReportPrinter &printer, const StaffListPrintInput &in, const TextFn &translate,
                          const ReportPrinter::Preview &preview)
{
    const db::RowSet none;
    const db::RowSet &rows = in.rows ? *in.rows : none;
    const QString title = staffListPrintTitle(in.allZones, in.zoneName, translate);
    return printer.print(
        PrintWindow::PersonList, rows,
        [&](const db::RowSet &shown) { return personListDesign(title, in.allZones, in.zoneName, in.ticks, shown); },
        preview);
}

db::Status printInOut(ReportPrinter &printer, const InOutPrintInput &in, const TextFn &translate,
                      const ReportPrinter::Preview &preview)
{
    const bool visitors = in.opsUserType != 0;
    // Visitors outside print nothing and still report success, before any title or form is built.
    if (visitors && in.opsInOut != 0)
        return db::Status::success();
    const QString title = inOutPrintTitle(in.opsUserType, in.opsInOut, in.zoneName, translate);
    const db::RowSet none;
    const db::RowSet &rows = in.rows ? *in.rows : none;
    return printer.print(
        visitors ? PrintWindow::VisitorsInOut : PrintWindow::UserInOut, rows,
        [&](const db::RowSet &) {
            // The same visitors flag picks both the command and the form, so the two always agree.
            print::BandDesign design = visitors ? d::repVisitorInOut() : d::repPersonelInOut();
            design.title = title;
            return design;
        },
        preview);
}

} // namespace vt::reports
