// The export of the people reports (attendance, staff list, inside/outside),
// read back from the written file.

#include "platform/workbookreader.h"
#include "reports/attendancequery.h"
#include "reports/inoutreport.h"
#include "reports/peopleexport.h"
#include "reports/stafflistreport.h"
#include "settings/translator.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// GoogleTest uses this overload to print a QString in a failed expectation as quoted UTF-8 text
// instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::reports;

namespace {

// The zone column as the attendance query names it. It differs from the sheet heading "Global
// Bölge Adı", so tests must compare names against this constant, not against the heading.
const QString kZoneColumn = QStringLiteral("Global Bolge Adi");
// The column lists the queries return. They build both the rows and the field list of each case,
// so a change to a report's columns reaches these tests on its own.
const QStringList kListColumns = attendanceColumns(AttendanceReportType::Present);
const QStringList kFirstLastColumns = attendanceColumns(AttendanceReportType::FirstInLastOut);
// The staff list's column names, taken in table order from the name of each column spec.
const QStringList kStaffColumns = [] {
    QStringList names;
    for (const ReportColumnSpec &c : staffListColumnTable())
        names << QString::fromUtf8(c.name);
    return names;
}();
const QStringList kInOutStaffColumns = inOutStaffColumns();
const QStringList kInOutVisitorColumns = inOutVisitorColumns();

// Row r: ID 17 + r, the date-time fields as stored text, the zone
// placeholder with a text of its own, every other field its name and r.
std::unique_ptr<db::RowSet> makeRows(const QStringList &columns, int records)
{
    QList<db::Row> rows;
    for (int r = 0; r < records; ++r) {
        db::Row row;
        for (const QString &c : columns) {
            if (c == QLatin1String("ID"))
                row << 17 + r;
            else if (c == QStringLiteral("İlk Kayıt") || c == QLatin1String("Tarih"))
                row << QStringLiteral("2026-03-0%1 08:15:30").arg(r + 1);
            else if (c == QStringLiteral("Son Kayıt"))
                row << QStringLiteral("2026-03-0%1 17:45:00").arg(r + 1);
            else if (c == kZoneColumn)
                row << QStringLiteral("row zone");
            else
                row << c + QString::number(r);
        }
        rows << row;
    }
    // The caller keeps this owner alive for the whole export, because ExportInput only takes the
    // raw pointer.
    auto set = std::make_unique<db::RowSet>();
    set->setRows(columns, rows);
    return set;
}

// Translation for the English cases. Known texts map to fixed words, and any other text comes back
// unchanged, which is why headings such as "Adi" or "Departman" stay Turkish in those cases. "ID"
// maps to "Ident", so a case can show whether a table translates its ID heading. Both spellings of
// the company name map to "Company".
QString english(const QString &text)
{
    static const QHash<QString, QString> words{
        {"Gelen Personel Raporu", "Present Staff"}, {"Personel Listesi", "Staff List"},
        {"İlk Giriş - Son Çıkış Raporu", "First In Last Out"}, {"Global Bölge", "Zone"},
        {"Kayıt Sayısı", "Records"}, {"ID", "Ident"}, {"Kart ID", "Card"}, {"Adı", "Name"},
        {"Soyadı", "Surname"}, {"Plaka_Sicil", "Plate"}, {"Global Bölge Adı", "Zone Name"},
        {"İlk Kayıt", "First"}, {"Son Kayıt", "Last"}, {"Şirket", "Company"}, {"Sirket", "Company"}};
    return words.value(text, text);
}

// One export with its input and what reading the workbook back must show.
struct Case
{
    const char *what;
    // A reference to a table owned by the reports code. The cases only borrow it.
    const ExportTable &table;
    QStringList columns;     // the report's columns
    bool allZones;
    QString zone;
    // Zero-based positions in the report's column list. In the first/last case, {0, 4} drops ID
    // and Şirket.
    QList<int> unticked;     // field-list entries
    bool english;
    int records;
    QString sheet;
    QString title;
    // Row 3 from column A, after the unticked columns close up.
    QStringList headers;     // row 3 from A
    // One width per expected heading, in the reader's width units.
    QList<double> widths;
    // One-based sheet columns whose cell in row 4 has a date number format. Checked only when
    // there are records.
    QList<int> dateColumns;  // sheet columns formatted as date-times
    // The last record row, as the local shown() renders it.
    QStringList lastRow;     // the last record as shown
};

// The headings differ from the query's column names (for example "Adı" stands over the column
// "Adi"), so they are spelled out here instead of being taken from kListColumns.
const QStringList kListHeads{"ID",        "Kart ID", "Adı",  "Soyadı", "TCKimlik", "Sirket",
                             "Departman", "Plaka",   "Blok", "Daire",  "Geçiş Grubu"};
// A zone column, where there is one, adds a width of 15 after these.
const QList<double> kListWidths{5, 9, 10, 10, 9, 13, 9, 9, 6, 4, 10};
// Record r = 2, the third of three: ID 17 + 2, and each other field is its column name followed by
// 2.
const QStringList kListRow{"19",        "Kart ID2", "Adi2",  "Soyadi2", "TCKimlik2", "Şirket2",
                           "Departman2", "Plaka2",  "Blok2", "Daire2",  "Geçiş Grubu2"};
const QStringList kFirstLastHeads{"ID",        "Kart ID", "Adı",  "Soyadı",    "Şirket",
                                  "Departman", "Blok",    "Grup", "İlk Kayıt", "Son Kayıt"};
const QStringList kStaffHeads{"ID",        "Kart ID",     "Adı",  "Soyadı", "TC Kimlik",  "Şirket",
                              "Departman", "Plaka_Sicil", "Blok", "Daire",  "Geçiş Grubu"};
// The staff list's third record. Here the plate heading and column share the name Plaka_Sicil.
const QStringList kStaffRow{"19",         "Kart ID2",     "Adi2",  "Soyadi2", "TCKimlik2",   "Şirket2",
                            "Departman2", "Plaka_Sicil2", "Blok2", "Daire2",  "Geçiş Grubu2"};

// One temporary folder holds every workbook a test writes. The counter gives each export its own
// file name: people1.xlsx, people2.xlsx and so on.
class PeopleExport : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    int files = 0;
};

// The field list a report shows: its columns, the zone's only with a zone.
QStringList fieldNames(const QStringList &columns, bool allZones)
{
    // The list starts with an empty entry, then the names. With allZones, kZoneColumn is left out,
    // so the present list gives 1 + 11 entries for every zone and 1 + 12 for a single zone.
    QStringList names{QString()};
    for (const QString &c : columns)
        if (!(allZones && c == kZoneColumn))
            names << c;
    return names;
}

TEST_F(PeopleExport, LayoutsTitlesZonesAndTicks)
{
    const auto &present = attendanceExportTable(AttendanceReportType::Present);
    const auto &absent = attendanceExportTable(AttendanceReportType::Absent);
    const auto &passive = attendanceExportTable(AttendanceReportType::Passive);
    const auto &firstLast = attendanceExportTable(AttendanceReportType::FirstInLastOut);
    const auto &staff = staffListExportTable();
    const QString a = QStringLiteral("Bina A");
    // Patterns the rows below check. With a single zone, attendance and staff lists add a "Global
    // Bölge Adı" column of width 15 after the others. Attendance fills it with the chosen zone
    // name; the staff list fills it with the row's own zone field. Unticking the zone drops that
    // column from the staff list but not from attendance. The title gets " - Global Bölge: ", or "
    // : " with a space for the staff list, or " / " for inside/outside. Date-time columns are 16
    // wide.
    const Case cases[] = {
        {"empty list", present, kListColumns, true, {}, {}, false, 0, "Gelen Personel Raporu",
         "Gelen Personel Raporu", kListHeads, kListWidths, {}, {}},
        {"three present, every zone", present, kListColumns, true, {}, {}, false, 3, "Gelen Personel Raporu",
         "Gelen Personel Raporu", kListHeads, kListWidths, {}, kListRow},
        {"absent in a zone: its name on every row, not the row's placeholder", absent, kListColumns, false, a, {},
         false, 3, "Gelmeyen Personel Raporu", "Gelmeyen Personel Raporu - Global Bölge: Bina A",
         kListHeads + QStringList{"Global Bölge Adı"}, kListWidths + QList<double>{15}, {},
         kListRow + QStringList{a}},
        {"passive in a zone, zone entry and others unticked: the zone still goes out", passive, kListColumns, false,
         a, {0, 4, 11}, false, 1, "Pasif Kullanıcılar Raporu", "Pasif Kullanıcılar Raporu - Global Bölge: Bina A",
         {"Kart ID", "Adı", "Soyadı", "Sirket", "Departman", "Plaka", "Blok", "Daire", "Geçiş Grubu",
          "Global Bölge Adı"},
         {9, 10, 10, 13, 9, 9, 6, 4, 10, 15}, {},
         {"Kart ID0", "Adi0", "Soyadi0", "Şirket0", "Departman0", "Plaka0", "Blok0", "Daire0", "Geçiş Grubu0", a}},
        {"first in / last out, every column", firstLast, kFirstLastColumns, true, {}, {}, false, 2,
         "İlk Giriş - Son Çıkış Raporu", "İlk Giriş - Son Çıkış Raporu", kFirstLastHeads,
         {5, 9, 10, 10, 13, 9, 9, 9, 16, 16}, {9, 10},
         {"18", "Kart ID1", "Adi1", "Soyadi1", "Şirket1", "Departman1", "Blok1", "Grup1", "2026-03-02 08:15:30",
          "2026-03-02 17:45:00"}},
        {"first in / last out in a zone, two columns before the dates unticked", firstLast, kFirstLastColumns,
         false, a, {0, 4}, false, 1, "İlk Giriş - Son Çıkış Raporu",
         "İlk Giriş - Son Çıkış Raporu - Global Bölge: Bina A",
         {"Kart ID", "Adı", "Soyadı", "Departman", "Blok", "Grup", "İlk Kayıt", "Son Kayıt"},
         {9, 10, 10, 9, 9, 9, 16, 16}, {7, 8},
         {"Kart ID0", "Adi0", "Soyadi0", "Departman0", "Blok0", "Grup0", "2026-03-01 08:15:30",
          "2026-03-01 17:45:00"}},
        {"first in / last out, first record unticked", firstLast, kFirstLastColumns, true, {}, {8}, false, 1,
         "İlk Giriş - Son Çıkış Raporu", "İlk Giriş - Son Çıkış Raporu",
         kFirstLastHeads.mid(0, 8) + QStringList{"Son Kayıt"}, {5, 9, 10, 10, 13, 9, 9, 9, 16}, {9},
         {"17", "Kart ID0", "Adi0", "Soyadi0", "Şirket0", "Departman0", "Blok0", "Grup0", "2026-03-01 17:45:00"}},
        {"staff list, every zone", staff, kStaffColumns, true, {}, {}, false, 3, "Personel Listesi",
         "Personel Listesi", kStaffHeads, {5, 9, 10, 10, 9, 10, 9, 9, 9, 4, 10}, {}, kStaffRow},
        {"staff list in a zone, its entry ticked: the row's own zone field", staff, kStaffColumns, false, a, {},
         false, 3, "Personel Listesi", "Personel Listesi - Global Bölge : Bina A",
         kStaffHeads + QStringList{"Global Bölge Adı"}, {5, 9, 10, 10, 9, 10, 9, 9, 9, 4, 10, 15}, {},
         kStaffRow + QStringList{"row zone"}},
        {"staff list in a zone, its entry unticked", staff, kStaffColumns, false, a, {1, 11}, false, 1,
         "Personel Listesi", "Personel Listesi - Global Bölge : Bina A",
         {"ID", "Adı", "Soyadı", "TC Kimlik", "Şirket", "Departman", "Plaka_Sicil", "Blok", "Daire",
          "Geçiş Grubu"},
         {5, 10, 10, 9, 10, 9, 9, 9, 4, 10}, {},
         {"17", "Adi0", "Soyadi0", "TCKimlik0", "Şirket0", "Departman0", "Plaka_Sicil0", "Blok0", "Daire0",
          "Geçiş Grubu0"}},
        {"attendance in English: its ID is translated", present, kListColumns, false, a, {2, 3, 4, 5, 6, 7, 8, 9, 10},
         true, 1, "Present Staff", "Present Staff - Zone: Bina A", {"Ident", "Card", "Zone Name"}, {5, 9, 15}, {},
         {"17", "Kart ID0", a}},
        {"first in / last out in English", firstLast, kFirstLastColumns, true, {}, {2, 3, 4, 5, 6, 7}, true, 1,
         "First In Last Out", "First In Last Out", {"Ident", "Card", "First", "Last"}, {5, 9, 16, 16}, {3, 4},
         {"17", "Kart ID0", "2026-03-01 08:15:30", "2026-03-01 17:45:00"}},
        {"staff list in English: ID stays", staff, kStaffColumns, false, a, {2, 3, 4, 6, 8, 9, 10}, true, 1,
         "Staff List", "Staff List - Zone : Bina A", {"ID", "Card", "Company", "Plate", "Zone Name"},
         {5, 9, 10, 9, 15}, {}, {"17", "Kart ID0", "Şirket0", "Plaka_Sicil0", "row zone"}},
        {"staff inside a zone: titled as printed", inOutExportTable(false, true), kInOutStaffColumns, false, a, {},
         false, 2, "İçerdeki Personel", "İçerdeki Personel / Bina A",
         {"ID", "Kart ID", "Adi", "Soyadi", "Sirket", "Departman", "Tarih", "Gecis Tipi"},
         {5, 9, 10, 10, 13, 9, 16, 9}, {7},
         {"18", "Kart ID1", "Adi1", "Soyadi1", "Sirket1", "Departman1", "2026-03-02 08:15:30", "Gecis Tipi1"}},
        {"staff outside in English", inOutExportTable(false, false), kInOutStaffColumns, false, a, {}, true, 1,
         "Dışardaki Personel", "Dışardaki Personel / Bina A",
         {"ID", "Card", "Adi", "Soyadi", "Company", "Departman", "Tarih", "Gecis Tipi"},
         {5, 9, 10, 10, 13, 9, 16, 9}, {7},
         {"17", "Kart ID0", "Adi0", "Soyadi0", "Sirket0", "Departman0", "2026-03-01 08:15:30", "Gecis Tipi0"}},
        {"visitors inside", inOutExportTable(true, true), kInOutVisitorColumns, false, a, {}, false, 1,
         "İçerdeki Ziyaretçiler", "İçerdeki Ziyaretçiler / Bina A",
         {"Kart ID", "Adi", "Soyadi", "Ziyaret Sebebi", "Tarih", "Gecis Tipi"}, {9, 10, 10, 15, 16, 9}, {5},
         {"Kart ID0", "Adi0", "Soyadi0", "Ziyaret Sebebi0", "2026-03-01 08:15:30", "Gecis Tipi0"}},
    };
    for (const Case &c : cases) {
        // Failures carry the case's description, because every case runs inside this one test.
        SCOPED_TRACE(c.what);
        const auto rows = makeRows(c.columns, c.records);
        ExportInput in;
        in.rows = rows.get();
        in.fieldNames = fieldNames(c.columns, c.allZones);
        // The callback keeps its own copy of the positions, so it does not depend on c after this
        // iteration.
        const QList<int> off = c.unticked;
        in.ticked = [off](int i) { return !off.contains(i); };
        in.allZones = c.allZones;
        in.zoneName = c.zone;
        // Turkish cases leave translate unset, so the export has to work without a translation
        // function.
        if (c.english)
            in.translate = english;
        const QString path = dir.filePath(QStringLiteral("people%1.xlsx").arg(++files));
        const ExportResult r = writeReportWorkbook(c.table, in, path);
        // An ASSERT ends the whole test, not just this case. The checks below read the file, so
        // they cannot run without it.
        ASSERT_TRUE(r.saved) << r.error.toStdString();
        WorkbookReader book;
        ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
        // Cells with a date number format are read back as a date-time and printed with seconds,
        // so the stored value can be compared with the text kept in the row set. If no date-time
        // can be read, "?" is shown so the comparison fails.
        const auto shown = [&book](int row, int column) {
            if (WorkbookReader::isDateFormat(book.format(0, row, column).numberFormat)) {
                const auto when = book.dateTime(0, row, column);
                return when ? when->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("?");
            }
            return book.cell(0, row, column).value.toString();
        };

        // Exactly one sheet, named after the report.
        EXPECT_EQ(book.sheetNames(), QStringList{c.sheet});
        EXPECT_EQ(book.cell(0, 1, 1).value.toString(), c.title);
        // Only one merged range, the one given here from A1.
        EXPECT_EQ(book.merges(0), (QList<CellRange>{{1, 1, 1, 6}}));
        const int n = int(c.headers.size());
        QStringList headers;
        QList<double> widths;
        QList<int> dates;
        // Reading one column past the headings shows that nothing is written after the last ticked
        // column. Dates are checked on row 4, the first record, and only when there is one.
        for (int col = 1; col <= n + 1; ++col) {
            headers << book.cell(0, 3, col).value.toString();
            if (col <= n)
                widths << book.columnWidth(0, col).value_or(-1);
            if (c.records > 0 && WorkbookReader::isDateFormat(book.format(0, 4, col).numberFormat))
                dates << col;
        }
        EXPECT_EQ(headers, c.headers + QStringList{QString()}) << "closed up from A, nothing after";
        EXPECT_EQ(widths, c.widths);
        // Records fill rows 4 to records + 3. With three records, the last one is on row 6.
        if (c.records > 0) {
            EXPECT_EQ(dates, c.dateColumns);
            QStringList last;
            for (int col = 1; col <= n; ++col)
                last << shown(c.records + 3, col);
            EXPECT_EQ(last, c.lastRow);
            // The column after the last heading stays empty on the record rows too.
            EXPECT_EQ(book.cell(0, c.records + 3, n + 1).type, CellType::Empty);
        }
        // The count line two rows below the last record.
        const int countRow = c.records + 6;
        EXPECT_EQ(book.lastRow(0), countRow);
        EXPECT_EQ(book.cell(0, countRow - 1, 2).type, CellType::Empty);
        EXPECT_EQ(book.cell(0, countRow - 2, 2).type, CellType::Empty);
        // The label goes in column B and the number in column D, as a numeric cell.
        EXPECT_EQ(book.cell(0, countRow, 2).value.toString(),
                  c.english ? QStringLiteral("Records:") : QStringLiteral("Kayıt Sayısı:"));
        EXPECT_EQ(book.cell(0, countRow, 4).value.toDouble(), double(c.records));
    }
}

// Each attendance type has its title and its layout; the list's zone
// column is its last position.
TEST(PeopleExportTables, EachTypeItsTitleAndLayout)
{
    const struct
    {
        AttendanceReportType type;
        const char *title;
        // Positions in the table, expected to match the report's column count.
        int positions;
    } cases[] = {{AttendanceReportType::Present, "Gelen Personel Raporu", 12},
                 {AttendanceReportType::Absent, "Gelmeyen Personel Raporu", 12},
                 {AttendanceReportType::FirstInLastOut, "İlk Giriş - Son Çıkış Raporu", 10},
                 {AttendanceReportType::Passive, "Pasif Kullanıcılar Raporu", 12}};
    for (const auto &c : cases) {
        const ExportTable &t = attendanceExportTable(c.type);
        EXPECT_STREQ(t.reportName, c.title);
        ASSERT_EQ(t.columns.size(), c.positions);
        EXPECT_EQ(t.columns.size(), attendanceColumns(c.type).size()) << "one position per report column";
        for (int i = 0; i < t.columns.size(); ++i)
            EXPECT_EQ(t.columns.at(i).cell == ExportCell::Zone, attendanceColumns(c.type).at(i) == kZoneColumn);
    }
}

// Headings are looked up at run time, out of reach of the source scan of
// translated keys: each needs its row in the language table, or an English
// sheet shows it in Turkish.
TEST(PeopleExportTables, EveryTranslatedHeadingHasItsRow)
{
    ConfigRecord config;
    config.Language = 1;
    // The Language value is set before the translator is built from the config.
    Translator translator(config);
    // The language table is looked up in the folder of the file VT_LANG_DB names at build time.
    ASSERT_TRUE(translator.open(QFileInfo(QStringLiteral(VT_LANG_DB)).absolutePath()));
    // Only the tables whose headings are checked: the staff list, present, first/last, and the
    // inside variants of the in/out table.
    QList<const ExportTable *> tables{&staffListExportTable()};
    for (AttendanceReportType t : {AttendanceReportType::Present, AttendanceReportType::FirstInLastOut})
        tables << &attendanceExportTable(t);
    for (bool visitors : {false, true})
        tables << &inOutExportTable(visitors, true);
    QStringList missing;
    for (const ExportTable *t : tables)
        for (const ExportColumnSpec &c : t->columns) {
            const QString header = QString::fromUtf8(c.header);
            // "ID" reads the same in English.
            if (c.translated && header != QLatin1String("ID") && translator.Translate(header) == header)
                missing << header;
        }
    // The zone label and count label are not headings of any table, but English exports translate
    // them too, so they are checked separately.
    for (const char *text : {"Global Bölge", "Kayıt Sayısı"})
        if (translator.Translate(QString::fromUtf8(text)) == QString::fromUtf8(text))
            missing << QString::fromUtf8(text);
    // Every missing text is listed in one message, so a single run shows them all.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

} // namespace
