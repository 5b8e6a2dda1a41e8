/*
 * Gives the people reports their fixed export layouts and turns each report on show into an
 * ExportInput. Each table function builds its tables once, as function-local statics, and returns
 * references to them that every caller shares. The table is chosen by the report's type, or by its
 * visitors and inside flags. The input functions point at the report's own rows and keep a
 * translate lambda that holds the report by reference, so the report must outlive the ExportInput.
 * The field-list ticks become a predicate that owns its own list.
 */
#include "reports/peopleexport.h"

#include "reports/attendancereport.h"
#include "reports/inoutreport.h"
#include "reports/stafflistreport.h"

namespace vt::reports {

namespace {

// Short name for the plain value cell, which every column but the zone columns uses.
constexpr ExportCell V = ExportCell::Value;

} // namespace

// Present, Absent and Passive differ only in their title and share one column list.
// FirstInLastOut, and any value outside the four cases, returns the first in / last out table.
const ExportTable &attendanceExportTable(AttendanceReportType type)
{
    // The list layout's positions are the day lists' and the passive
    // list's columns; the last one is the zone, listed only with a zone.
    static const QList<ExportColumnSpec> list{
        {"ID", true, 5, nullptr, V},
        {"Kart ID", true, 9, nullptr, V},
        {"Adı", true, 10, nullptr, V},
        {"Soyadı", true, 10, nullptr, V},
        {"TCKimlik", true, 9, nullptr, V},
        {"Sirket", true, 13, nullptr, V},
        {"Departman", true, 9, nullptr, V},
        {"Plaka", true, 9, nullptr, V},
        {"Blok", true, 6, nullptr, V},
        {"Daire", true, 4, nullptr, V},
        {"Geçiş Grubu", true, 10, nullptr, V},
        {"Global Bölge Adı", true, 15, nullptr, ExportCell::Zone},
    };
    static const ExportTable present{"Gelen Personel Raporu", 6, true, true, list};
    static const ExportTable absent{"Gelmeyen Personel Raporu", 6, true, true, list};
    static const ExportTable passive{"Pasif Kullanıcılar Raporu", 6, true, true, list};
    static const ExportTable firstLast{"İlk Giriş - Son Çıkış Raporu", 6, true, true,
                                       {
                                           {"ID", true, 5, nullptr, V},
                                           {"Kart ID", true, 9, nullptr, V},
                                           {"Adı", true, 10, nullptr, V},
                                           {"Soyadı", true, 10, nullptr, V},
                                           {"Şirket", true, 13, nullptr, V},
                                           {"Departman", true, 9, nullptr, V},
                                           {"Blok", true, 9, nullptr, V},
                                           {"Grup", true, 9, nullptr, V},
                                           {"İlk Kayıt", true, 16, nullptr, V},
                                           {"Son Kayıt", true, 16, nullptr, V},
                                       }};
    // FirstInLastOut breaks out of the switch rather than returning, so it and any unlisted enum
    // value reach the same return below.
    switch (type) {
    case AttendanceReportType::Present:
        return present;
    case AttendanceReportType::Absent:
        return absent;
    case AttendanceReportType::Passive:
        return passive;
    case AttendanceReportType::FirstInLastOut:
        break;
    }
    return firstLast;
}

const ExportTable &staffListExportTable()
{
    // The zone column here reads the row's own zone field (ZoneField), not the report's zone
    // (Zone) as in the attendance lists. The two trailing strings are the zone label and the
    // joiner used with the title. The in/out tables pass no label and " / " instead.
    static const ExportTable t{"Personel Listesi", 6, true, true,
                               {
                                   {"ID", false, 5, nullptr, V},
                                   {"Kart ID", true, 9, nullptr, V},
                                   {"Adı", true, 10, nullptr, V},
                                   {"Soyadı", true, 10, nullptr, V},
                                   {"TC Kimlik", true, 9, nullptr, V},
                                   {"Şirket", true, 10, nullptr, V},
                                   {"Departman", true, 9, nullptr, V},
                                   {"Plaka_Sicil", true, 9, nullptr, V},
                                   {"Blok", true, 9, nullptr, V},
                                   {"Daire", true, 4, nullptr, V},
                                   {"Geçiş Grubu", true, 10, nullptr, V},
                                   {"Global Bölge Adı", true, 15, nullptr, ExportCell::ZoneField},
                               },
                               "Global Bölge",
                               " : "};
    return t;
}

// Every column here passes its own stored name as the fourth field, which the other tables leave
// null.
const ExportTable &inOutExportTable(bool visitors, bool inside)
{
    // The grid's captions: the names it translates, the others as stored.
    static const QList<ExportColumnSpec> staff{
        {"ID", false, 5, "ID", V},
        {"Kart ID", true, 9, "Kart ID", V},
        {"Adi", true, 10, "Adi", V},
        {"Soyadi", true, 10, "Soyadi", V},
        {"Sirket", true, 13, "Sirket", V},
        {"Departman", true, 9, "Departman", V},
        {"Tarih", false, 16, "Tarih", V},
        {"Gecis Tipi", false, 9, "Gecis Tipi", V},
    };
    // Inside and outside staff share one column list; only the title differs.
    static const ExportTable staffInside{"İçerdeki Personel", 6, true, false, staff, nullptr, " / "};
    static const ExportTable staffOutside{"Dışardaki Personel", 6, true, false, staff, nullptr, " / "};
    static const ExportTable visitorsInside{"İçerdeki Ziyaretçiler", 6, true, false,
                                            {
                                                {"Kart ID", true, 9, "Kart ID", V},
                                                {"Adi", true, 10, "Adi", V},
                                                {"Soyadi", true, 10, "Soyadi", V},
                                                {"Ziyaret Sebebi", false, 15, "Ziyaret Sebebi", V},
                                                {"Tarih", false, 16, "Tarih", V},
                                                {"Gecis Tipi", false, 9, "Gecis Tipi", V},
                                            },
                                            nullptr,
                                            " / "};
    // The visitors flag is tested first, so visitors with inside false also get visitorsInside;
    // there is no visitors-outside table.
    if (visitors)
        return visitorsInside;
    return inside ? staffInside : staffOutside;
}

std::function<bool(int)> tickedEntries(QList<bool> ticks)
{
    // The list is moved into the lambda, so the predicate keeps working after the caller's list is
    // gone. value(i, false) reads any index past the end as unticked. Example: for {true, false},
    // i=0 gives true, i=1 gives false and i=5 gives false.
    return [ticks = std::move(ticks)](int i) { return ticks.value(i, false); };
}

namespace {

// A report with a field list on show: its rows, their stored names, the
// ticks as they stand, its zone and its captions' translation.
template <typename Report>
ExportInput fieldListExportInput(Report &report, const QList<bool> &ticks, bool allZones)
{
    ExportInput in;
    // A pointer into the report, not a copy of its rows.
    in.rows = &report.ReportRS();
    in.fieldNames = report.ReportFieldNames();
    in.ticked = tickedEntries(ticks);
    in.allZones = allZones;
    in.zoneName = report.ReportZoneName();
    // Holds the report by reference: calling translate after the report is destroyed is undefined.
    in.translate = [&report](const QString &t) { return report.translate(t); };
    return in;
}

} // namespace

ExportInput attendanceExportInput(AttendanceReport &report, const QList<bool> &ticks)
{
    return fieldListExportInput(report, ticks, report.allZones());
}

ExportInput staffListExportInput(StaffListReport &report, const QList<bool> &ticks)
{
    return fieldListExportInput(report, ticks, report.ReportAllZones());
}

const ExportTable &inOutExportTable(const InOutReport &report)
{
    // Reads the report's own type and direction, not the window's boxes, so the headings match the
    // rows that were made.
    return inOutExportTable(report.userType() == InOutUserType::Visitors,
                            report.direction() == InOutDirection::Inside);
}

ExportInput inOutExportInput(InOutReport &report)
{
    // Sets no fieldNames or ticked, so the in/out export has no field-list selection. allZones is
    // always false because an inside/outside report covers exactly one zone.
    ExportInput in;
    in.rows = &report.ReportRS();
    in.allZones = false;
    in.zoneName = report.ReportZoneName();
    in.translate = [&report](const QString &t) { return report.translate(t); };
    return in;
}

} // namespace vt::reports
