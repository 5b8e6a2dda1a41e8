// The export of the report windows, read back from the written file.

#include "platform/fileopener.h"
#include "platform/workbookreader.h"
#include "platform/workbookwriter.h"
#include "reports/reportexport.h"
#include "reports/reportstatement.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include "filesizelimit.h"
#include "stickyfolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

// Tests that export report rows to a workbook and then read the written file back through
// WorkbookReader. The tests check titles, headers, date cells, fonts, where the count line goes,
// truncated cells, sheet names, and what the operator is told. Each test builds row sets with
// makeRows and passes them to writeReportWorkbook (through the fixture's write) or to
// exportReport. ScriptedOpener records which paths the export asked to open, and a
// ScriptedMessages object holds what was shown. The fixture numbers its output files, so every
// write call in a test leaves a separate workbook in the same temporary folder. This function lets
// gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::reports;

namespace {

// A FileOpener that opens nothing: it records each path it is handed and returns succeeds, so a
// test can act as an opener that worked or one that found no program.
class ScriptedOpener final : public FileOpener
{
public:
    bool openFile(const QString &path) override
    {
        opened << path;
        // Returning false here is how the tests reach the message saying the file was written but
        // that nothing opened it.
        return succeeds;
    }
    QStringList opened;
    bool succeeds = true;
};

// The card-holder report's own columns.
const QStringList kCardColumns = cardHolderReportColumns();
// The visitor report's columns in the order of its rows. The header text checked below, such as
// "Adı" for "Adi", comes from the export table, not from these names.
const QStringList kVisitorColumns{"ID",    "Kart ID",      "Adi",             "Soyadi", "TCKimlik",
                                  "Ziyaret Sebebi", "Grup Adi", "Panel", "Kapi", "Gecis",
                                  "Tarih", "Personel Adi", "Personel Soyadi", "Resim", "Canli Resim"};
const QStringList kOtherColumns{"ID", "Panel ID", "Kapi ID", "Gecis", "Operasyon", "Tarih"};

// Puts an empty entry ahead of the columns, so the list handed to the export has one more entry
// than the report has columns.
QStringList fieldNames(const QStringList &columns)
{
    return QStringList{QString()} + columns;
}

// Each row: the column's name as text, with Gecis, Tarih and ID set.
std::unique_ptr<db::RowSet> makeRows(const QStringList &columns, const QList<QVariant> &directions)
{
    // One row per entry in directions, so the length of that list sets the record count. Gecis
    // takes the direction as given, Tarih a date whose day is r + 1, and ID the number 17 + r.
    // Every other column takes its name followed by r, for example "Kart ID0" in row 0.
    QList<db::Row> rows;
    for (int r = 0; r < directions.size(); ++r) {
        db::Row row;
        for (const QString &c : columns) {
            if (c == QLatin1String("Gecis"))
                row << directions.at(r);
            else if (c == QLatin1String("Tarih"))
                row << QStringLiteral("2026-03-0%1 08:15:30").arg(r + 1);
            else if (c == QLatin1String("ID"))
                row << 17 + r;
            else
                row << c + QString::number(r);
        }
        rows << row;
    }
    auto set = std::make_unique<db::RowSet>();
    set->setRows(columns, rows);
    return set;
}

// A small translation table used as ExportInput::translate. Any text not listed comes back
// unchanged, because value falls back to the text itself.
QString english(const QString &text)
{
    static const QHash<QString, QString> words{
        {"Personel Raporu", "Staff Report"}, {"Ziyaretçi Raporu", "Visitor Report"},
        {"Diğer Geçiş Raporu", "Other Events"}, {"Global Bölge", "Zone"}, {"Kayıt Sayısı", "Records"},
        {"Giriş", "In"}, {"Çıkış", "Out"}, {"Panel", "Pnl"}, {"Tarih", "Date"}, {"Geçiş", "Dir"},
        {"Kart ID", "Card"}, {"ID", "Ident"}, {"Panel ID", "Pnl Ident"}, {"Operasyon", "Op"},
        {"Global Bölge Adı", "Zone Name"}};
    return words.value(text, text);
}

// A read-back sheet addressed the way the reader does: row 1 holds the title, row 3 the headers
// and row 4 the first record, with columns counted from 1 (A).
struct Sheet
{
    WorkbookReader book;
    // Stays -1 until write has checked that there is exactly one sheet, and then becomes 0.
    int sheet = -1;
    QString text(int row, int column) const { return book.cell(sheet, row, column).value.toString(); }
    CellType type(int row, int column) const { return book.cell(sheet, row, column).type; }
    // Reads columns 1 to columns of row r as text, so a call with one column more than were
    // exported shows that the extra cell is empty.
    QStringList row(int r, int columns) const
    {
        QStringList out;
        for (int c = 1; c <= columns; ++c)
            out << text(r, c);
        return out;
    }
};

class ReportExport : public ::testing::Test
{
protected:
    // Writes the table to a new out<N>.xlsx in the fixture's folder and reopens it. It uses EXPECT
    // rather than ASSERT because gtest's fatal assertions need a void function, so a failed save
    // is still reported and a Sheet is still returned.
    Sheet write(const ExportTable &table, const ExportInput &input, ExportResult *result = nullptr)
    {
        // m_files is incremented before use, so the names are out1.xlsx, out2.xlsx and so on, and
        // no write reads back an earlier file.
        const QString path = dir.filePath(QStringLiteral("out%1.xlsx").arg(++m_files));
        const ExportResult r = writeReportWorkbook(table, input, path);
        EXPECT_TRUE(r.saved) << r.error.toStdString();
        if (result)
            *result = r;
        Sheet s;
        EXPECT_TRUE(s.book.open(path)) << s.book.errorString().toStdString();
        EXPECT_EQ(s.book.sheetNames().size(), 1);
        s.sheet = 0;
        return s;
    }
    QTemporaryDir dir;
    int m_files = 0;
};

// One expected sheet layout: a report table, its row columns and zone choice, which entries are
// ticked, and whether a translator is set, along with what must then appear in the sheet.
struct LayoutCase
{
    const char *what;
    // A function returning the table, so that each case names cardHolderExportTable,
    // visitorExportTable or otherEventsExportTable directly.
    const ExportTable &(*table)();
    QStringList columns;
    bool allZones;
    QString zone;
    QList<int> ticked;     // the ticked lstFields entries; {-1}: all
    bool translated;
    QString sheetName;
    QString title;
    // The last column of the row 1 merge that holds the title: 6 for the card-holder and visitor
    // tables and 5 for other events.
    int mergeLast;
    QStringList headers;   // row 3 from A
    int dateColumn;        // 0: none
    // The text expected in row 4 under the last header. When the last column is the date column,
    // it is compared as a date in yyyy-MM-dd form.
    QString lastColumnRow4;
};

// The column tables: which columns go out, their headers, the title and
// where the date lands.
TEST_F(ReportExport, ColumnTablesDecideTheSheet)
{
    const QList<int> all{-1};
    const QStringList cardHeaders{"ID",   "Kart ID", "Adı",   "Soyadı",   "TCKimlik", "Sirket", "Departman", "Plaka_Sicil",
                                  "Blok", "Daire",   "Grup Adı", "Panel", "Kapı",     "Geçiş",  "Tarih"};
    // Tick indices count the table's columns from 0. For the card holder, 0 is ID, 11 Panel, 13
    // Geçiş and 14 Tarih, while 15 and 16 add no column. A zone report adds "Global Bölge Adı"
    // after the ticked columns even when nothing is ticked.
    const LayoutCase cases[] = {
        {"all zones, all columns", cardHolderExportTable, kCardColumns, true, {}, all, false, "Personel Raporu",
         "Personel Raporu", 6, cardHeaders, 15, "2026-03-01"},
        {"a zone: P holds it", cardHolderExportTable, kCardColumns, false, "Bina A", all, false, "Personel Raporu",
         "Personel Raporu - Global Bölge: Bina A", 6, cardHeaders + QStringList{"Global Bölge Adı"}, 15, "Bina A"},
        {"box cleared after an all-zones report", cardHolderExportTable, kCardColumns, false, {}, all, false,
         "Personel Raporu", "Personel Raporu - Global Bölge: ", 6, cardHeaders + QStringList{"Global Bölge Adı"}, 15,
         ""},
        {"no tick, all zones", cardHolderExportTable, kCardColumns, true, {}, {}, false, "Personel Raporu",
         "Personel Raporu", 6, {}, 0, ""},
        {"no tick, a zone", cardHolderExportTable, kCardColumns, false, "Bina A", {}, false, "Personel Raporu",
         "Personel Raporu - Global Bölge: Bina A", 6, {"Global Bölge Adı"}, 0, "Bina A"},
        {"date lands in B; picture ticks give nothing", cardHolderExportTable, kCardColumns, true, {}, {1, 14, 15, 16},
         false, "Personel Raporu", "Personel Raporu", 6, {"Kart ID", "Tarih"}, 2, "2026-03-01"},
        {"card holder in another language: Panel and ID", cardHolderExportTable, kCardColumns, true, {}, {0, 11, 13},
         true, "Staff Report", "Staff Report", 6, {"ID", "Pnl", "Dir"}, 0, "In"},
        {"visitor in another language: Panel stays", visitorExportTable, kVisitorColumns, false, "Bina A",
         {0, 7, 10, 13, 14}, true, "Visitor Report", "Visitor Report - Zone: Bina A", 6,
         {"ID", "Panel", "Date", "Zone Name"}, 3, "Bina A"},
        {"visitor, all columns", visitorExportTable, kVisitorColumns, true, {}, all, false, "Ziyaretçi Raporu",
         "Ziyaretçi Raporu", 6,
         {"ID", "Kart ID", "Adı", "Soyadı", "TCKimlik", "Ziyaret Sebebi", "Grup Adı", "Panel", "Kapı", "Geçiş",
          "Tarih", "Personel Adı", "Personel Soyadı"},
         11, "Personel Soyadi0"},
        {"other events: five columns, no zone, the operation translated", otherEventsExportTable, kOtherColumns, false,
         "Bina A", {}, true, "Other Events", "Other Events", 5, {"ID", "Panel ID", "Dir", "Op", "Date"}, 5,
         "2026-03-01"},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Two records with directions 0 and 1, so the data fills rows 4 and 5 and the count line
        // lands on row 8 (2 + 6).
        const auto rows = makeRows(c.columns, {0, 1});
        ExportInput in;
        in.rows = rows.get();
        in.fieldNames = fieldNames(c.columns);
        const QList<int> ticks = c.ticked;
        // A list of {-1} means every entry is ticked. An empty list ticks none, which leaves only
        // the zone column, if there is one.
        in.ticked = [ticks](int i) { return ticks == QList<int>{-1} || ticks.contains(i); };
        in.allZones = c.allZones;
        in.zoneName = c.zone;
        if (c.translated)
            in.translate = english;
        const Sheet s = write(c.table(), in);
        EXPECT_EQ(s.book.sheetNames(), QStringList{c.sheetName});
        // The title stands in the merge's first cell.
        EXPECT_EQ(s.text(1, 1), c.title);
        // The only merge is the title row, from A1 to the case's last merged column.
        EXPECT_EQ(s.book.merges(0), (QList<CellRange>{{1, 1, 1, c.mergeLast}}));
        const int n = int(c.headers.size());
        // One column past the headers is read as well, and it must be empty.
        EXPECT_EQ(s.row(3, n + 1), c.headers + QStringList{QString()});
        for (int col = 1; col <= n + 1; ++col) {
            const bool date = col == c.dateColumn;
            // Only the date column carries the date-time number format, and it holds a real
            // date-time rather than the text "2026-03-01 08:15:30".
            EXPECT_EQ(s.book.format(0, 4, col).numberFormat == QLatin1String("dd/mm/yyyy hh:mm:ss"), date) << col;
            if (date) {
                EXPECT_EQ(s.book.dateTime(0, 4, col), QDateTime(QDate(2026, 3, 1), QTime(8, 15, 30)));
            }
        }
        if (n > 0) {
            // A date column is stored as a date, so its text would not match. In the "date lands
            // in B" case, n is 2, and B4 is read as a date and formatted as "2026-03-01".
            const QString last = c.dateColumn == n ? s.book.dateTime(0, 4, n)->toString("yyyy-MM-dd") : s.text(4, n);
            EXPECT_EQ(last, c.lastColumnRow4);
        }
        // Nothing beyond the exported columns, whatever was ticked.
        EXPECT_EQ(s.type(4, n + 1), CellType::Empty);
        // The count line for two records is row 8, with its label in B and its number in D. The
        // label goes through the translator like the rest of the sheet.
        EXPECT_EQ(s.text(8, 2), c.translated ? QStringLiteral("Records:") : QStringLiteral("Kayıt Sayısı:"));
        EXPECT_EQ(s.book.cell(0, 8, 4).value.toDouble(), 2.0);
    }
}

TEST_F(ReportExport, DirectionWordsAndValuesAsTheyAre)
{
    // Four records whose directions are 0, 1, 7 and an empty QVariant, checked in column 14,
    // Geçiş.
    const auto rows = makeRows(kCardColumns, {0, 1, 7, QVariant()});
    ExportInput in;
    in.rows = rows.get();
    in.fieldNames = fieldNames(kCardColumns);
    in.translate = english;
    const Sheet s = write(cardHolderExportTable(), in);
    QStringList words;
    for (int r = 4; r <= 7; ++r)
        words << s.text(r, 14);
    // Only 0 turns into the entry word. Every other value, including 7 and a missing value, turns
    // into the exit word.
    EXPECT_EQ(words, (QStringList{"In", "Out", "Out", "Out"}));
    // A number stays a number, a text a text.
    EXPECT_EQ(s.type(4, 1), CellType::Number);
    // The second record's ID is 17 + 1, stored as a number rather than as text.
    EXPECT_EQ(s.book.cell(0, 5, 1).value.toDouble(), 18.0);
    EXPECT_EQ(s.type(4, 2), CellType::Text);
    EXPECT_EQ(s.text(4, 2), QStringLiteral("Kart ID0"));
}

TEST_F(ReportExport, FontsAndAlignment)
{
    const auto rows = makeRows(kOtherColumns, {0});
    ExportInput in;
    in.rows = rows.get();
    in.fieldNames = fieldNames(kOtherColumns);
    const Sheet s = write(otherEventsExportTable(), in);
    struct Want
    {
        int row, column;
        double size;
        bool bold;
    };
    // The title is size 14 bold, the headers and data are size 8 (bold only in the headers), and
    // the count line of a one-record report, row 7 = 1 + 6, is size 12 bold. All are Calibri and
    // centred.
    for (const Want &w : {Want{1, 1, 14, true}, Want{3, 1, 8, true}, Want{3, 5, 8, true}, Want{4, 1, 8, false},
                          Want{4, 5, 8, false}, Want{7, 2, 12, true}, Want{7, 4, 12, true}}) {
        SCOPED_TRACE(testing::Message() << w.row << "/" << w.column);
        const CellFormat f = s.book.format(0, w.row, w.column);
        EXPECT_EQ(f.fontName, QStringLiteral("Calibri"));
        EXPECT_EQ(f.fontSize, w.size);
        EXPECT_EQ(f.bold, w.bold);
        EXPECT_EQ(f.align, HorizontalAlign::Centre);
    }
    EXPECT_EQ(s.book.columnWidth(0, 1), 6.0);
    EXPECT_EQ(s.book.columnWidth(0, 2), 10.0);
    EXPECT_EQ(s.book.columnWidth(0, 5), 15.0);
}

TEST_F(ReportExport, EmptyAndLargeReportsPlaceTheCountLine)
{
    struct Case
    {
        const char *what;
        int records;
        int sheetRows;
        int written;
        int countRow;
        // Rows read across a deletion of old records: a line under the
        // count says so, and still fits the sheet.
        bool acrossDeletion = false;
    };
    // When everything fits, the count row is records + 6, for example 40000 + 6. With only 20
    // sheet rows, the count goes on the last row, so 20 - 6 = 14 records are written. A deletion
    // note needs one more row, so the count moves to row 19 and 13 records are written.
    const Case cases[] = {
        {"empty report", 0, workbook::MaxRows, 0, 6},
        {"40,000 rows", 40000, workbook::MaxRows, 40000, 40006},
        {"more than a sheet holds", 30, 20, 14, 20},
        {"read across a deletion", 3, workbook::MaxRows, 3, 9, true},
        {"read across a deletion, more than a sheet holds", 30, 20, 13, 19, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every record has direction 1. Only the number of records matters here.
        const auto rows = makeRows(kOtherColumns, QList<QVariant>(c.records, 1));
        rows->setReadAcrossDeletion(c.acrossDeletion);
        ExportInput in;
        in.rows = rows.get();
        in.fieldNames = fieldNames(kOtherColumns);
        in.sheetRows = c.sheetRows;
        ExportResult r;
        const Sheet s = write(otherEventsExportTable(), in, &r);
        EXPECT_EQ(r.recordsWritten, c.written);
        EXPECT_EQ(r.countRow, c.countRow);
        // The deletion note takes the row under the count, so it is the sheet's last row when
        // present.
        EXPECT_EQ(s.book.lastRow(0), c.countRow + (c.acrossDeletion ? 1 : 0));
        EXPECT_LE(s.book.lastRow(0), c.sheetRows);
        EXPECT_EQ(s.text(c.countRow, 2), QStringLiteral("Kayıt Sayısı:"));
        EXPECT_EQ(s.text(c.countRow + 1, 2).contains(QStringLiteral("eski kayıtlar silindi")), c.acrossDeletion);
        // The count is the report's, also when not all of it fits.
        EXPECT_EQ(s.book.cell(0, c.countRow, 4).value.toDouble(), double(c.records));
        // The two rows just above the count line are left empty, which keeps a gap between the
        // data and the count.
        EXPECT_EQ(s.type(c.countRow - 1, 1), CellType::Empty);
        EXPECT_EQ(s.type(c.countRow - 2, 1), CellType::Empty);
        if (c.written > 0) {
            // The last record written sits on row written + 3 and carries ID 17 + written - 1.
            // With 14 written, that is row 17 with ID 30.
            EXPECT_EQ(s.book.cell(0, c.written + 3, 1).value.toDouble(), 17.0 + c.written - 1);
        }
    }
    // No report open at all: as an empty one.
    ExportResult r;
    // writeReportWorkbook with no row set at all still saves, and writes the count line of an
    // empty report: 0 at row 6.
    const Sheet s = write(cardHolderExportTable(), ExportInput{}, &r);
    EXPECT_EQ(r.countRow, 6);
    EXPECT_EQ(s.book.cell(0, 6, 4).value.toDouble(), 0.0);
}

TEST_F(ReportExport, ButtonWritesANewFileAndTellsWhatFails)
{
    const auto rows = makeRows(kCardColumns, {0});
    ExportInput in;
    in.rows = rows.get();
    in.fieldNames = fieldNames(kCardColumns);
    const QDateTime moment(QDate(2026, 12, 13), QTime(8, 30, 0));

    // Two presses in the same moment: two files, each opened, nothing asked.
    ScriptedOpener opener;
    ScriptedMessages messages;
    // Both calls get the same folder and the same moment, so any name built only from the report
    // and the moment would be the same for both.
    const ExportResult first = exportReport(cardHolderExportTable(), in, dir.path(), moment, opener, messages);
    const ExportResult second = exportReport(cardHolderExportTable(), in, dir.path(), moment, opener, messages);
    EXPECT_TRUE(first.saved);
    EXPECT_TRUE(second.saved);
    // The second export takes another name instead of overwriting the first file.
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(opener.opened, (QStringList{first.path, second.path}));
    EXPECT_TRUE(QFile::exists(first.path) && QFile::exists(second.path));
    EXPECT_EQ(QFileInfo(first.path).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(first.path).fileName().startsWith(QStringLiteral("Personel Raporu ")));
    EXPECT_TRUE(messages.shown().isEmpty());

    // A folder that cannot take the file: told with the path, nothing opened.
    QFile blocker(dir.filePath(QStringLiteral("plainfile")));
    // A plain file is created here and then given to exportReport as the folder, so nothing can be
    // created inside it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedOpener unused;
    // A fresh opener, so an empty record proves that the refused export asked for nothing to be
    // opened.
    const ExportResult refused = exportReport(cardHolderExportTable(), in, blocker.fileName(), moment, unused, messages);
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(unused.opened.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().at(0).text.contains(refused.path)) << messages.shown().at(0).text.toStdString();

    // A file no program opens (a desktop without an opener): it was
    // written, and the message says so, names it, and says nothing opened
    // it, in the station's language.
    QTemporaryDir langFolder;
    // The language database is copied under Translator::kFileName into its own folder, because
    // translator.open is given a folder rather than a file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB),
                            langFolder.filePath(QString::fromLatin1(Translator::kFileName))));
    const struct
    {
        int language;
        QString written, unopened;
    } languages[] = {
        {0, QStringLiteral("Excel dosyası yazıldı:"), QStringLiteral("Dosyayı hiçbir program açmadı.")},
        {1, QStringLiteral("The Excel file was written:"), QStringLiteral("No program opened the file.")},
    };
    for (const auto &l : languages) {
        ConfigRecord config;
        config.Language = l.language;
        Translator translator{config};
        ASSERT_TRUE(translator.open(langFolder.path()));
        messages.clear();
        // The message service translates its texts only for this export, so other parts of the
        // test see untranslated texts.
        messages.setTranslator(&translator);
        ScriptedOpener failing;
        failing.succeeds = false;
        const ExportResult unopened = exportReport(cardHolderExportTable(), in, dir.path(), moment, failing, messages);
        messages.setTranslator(nullptr);
        EXPECT_TRUE(unopened.saved);
        EXPECT_TRUE(QFile::exists(unopened.path));
        EXPECT_EQ(failing.opened, QStringList{unopened.path});
        ASSERT_EQ(messages.shown().size(), 1);
        // The message has three lines: the written line, the path, and the nothing-opened line,
        // each in the configured language.
        EXPECT_EQ(messages.shown().at(0).text, l.written + "\n" + unopened.path + "\n" + l.unopened);
    }

    // A report too large for a sheet: written, opened, and told.
    messages.clear();
    // Ten records, and a sheet of 10 rows, which leaves 10 - 6 = 4 rows for data.
    const auto many = makeRows(kCardColumns, QList<QVariant>(10, 0));
    in.rows = many.get();
    in.sheetRows = 10;
    const ExportResult cut = exportReport(cardHolderExportTable(), in, dir.path(), moment, opener, messages);
    // The message reports the cut as written / total, "4 / 10". The opener succeeds here, so this
    // is the only message.
    EXPECT_EQ(cut.recordsWritten, 4);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().at(0).text.contains(QStringLiteral("4 / 10")));
}

// The button writes only a report that was read: rows cleared by a report
// refused or failed (or none handed in) write no file, open nothing and
// tell nothing, the window's button waiting meanwhile; a report that found
// no rows is its true answer, written with its count 0.
TEST_F(ReportExport, ButtonWritesOnlyAReportThatWasRead)
{
    // A set of zero rows, which is a report that ran and found nothing.
    const auto noRows = makeRows(kCardColumns, {});
    auto cleared = makeRows(kCardColumns, {0, 1});
    // Unlike noRows, this set held rows and was then cleared. The export treats it the same as
    // having no set at all.
    cleared->clear();
    const struct
    {
        const char *name;
        const db::RowSet *rows;
        bool written;
    } cases[] = {
        {"none handed in", nullptr, false},
        {"cleared", cleared.get(), false},
        {"a report of no rows", noRows.get(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ExportInput in;
        in.rows = c.rows;
        in.fieldNames = fieldNames(kCardColumns);
        ScriptedOpener opener;
        ScriptedMessages messages;
        const ExportResult r = exportReport(cardHolderExportTable(), in, folder.path(), QDateTime::currentDateTime(),
                                            opener, messages);
        EXPECT_EQ(r.saved, c.written);
        // Hidden entries are counted too, so a leftover temporary file from a skipped write would
        // also fail the check.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                  c.written ? 1 : 0);
        EXPECT_EQ(opener.opened.size(), c.written ? 1 : 0);
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        if (c.written) {
            WorkbookReader book;
            ASSERT_TRUE(book.open(r.path));
            // A report with no rows still gets its count line, with 0 in column D.
            EXPECT_EQ(book.cell(0, r.countRow, 4).value.toDouble(), 0.0);
        }
    }
}

TEST_F(ReportExport, ATranslatedNameASheetCannotCarryIsCleaned)
{
    const auto rows = makeRows(kCardColumns, {0, 1});
    ExportInput in;
    in.rows = rows.get();
    in.fieldNames = fieldNames(kCardColumns);
    // Only the report's name is replaced, by one longer than 31 characters that contains
    // characters Excel does not accept in a sheet name. Every other text passes through unchanged.
    in.translate = [](const QString &t) {
        return t == QLatin1String("Personel Raporu") ? QStringLiteral("Staff: Report [daily/all] of every door?*")
                                                     : t;
    };
    ScriptedOpener opener;
    ScriptedMessages messages;
    const ExportResult r = exportReport(cardHolderExportTable(), in, dir.path(), QDateTime::currentDateTime(), opener,
                                        messages);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(QFileInfo(r.path).absolutePath(), QDir(dir.path()).absolutePath());
    WorkbookReader book;
    ASSERT_TRUE(book.open(r.path));
    ASSERT_EQ(book.sheetNames().size(), 1);
    const QString name = book.sheetNames().at(0);
    // Excel's limit for a sheet name is 31 characters.
    EXPECT_LE(name.size(), 31);
    // The sheet name is exactly what WorkbookWriter::cleanSheetName makes of the translated name.
    EXPECT_EQ(name, WorkbookWriter::cleanSheetName(in.translate(QStringLiteral("Personel Raporu"))));
    // The rows are still there; the title keeps the full name.
    EXPECT_EQ(book.cell(0, 1, 1).value.toString(), in.translate(QStringLiteral("Personel Raporu")));
    EXPECT_EQ(book.cell(0, 5, 1).value.toDouble(), 18.0);
}

// An export that cannot be written tells the system's reason for the call
// that failed (not a guess at one), names the file, opens nothing and
// leaves nothing in the folder: neither the workbook nor a temporary file.
// The file size limit stands in for a full disk.
TEST_F(ReportExport, AFailedExportTellsTheSystemsReasonAndLeavesNoFile)
{
    // 5000 records, so the workbook cannot fit under the 64 KiB file size limit of the last case.
    const auto rows = makeRows(kCardColumns, QList<QVariant>(5000, 0));
    ExportInput in;
    in.rows = rows.get();
    in.fieldNames = fieldNames(kCardColumns);
    // A plain file named "plain", used below as a folder that is a file.
    QFile(dir.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("full"));
    const struct
    {
        const char *what;
        QString folder;
        rlim_t limit;
        int error;
    } cases[] = {
        {"a folder that is not there", dir.filePath(QStringLiteral("gone")), RLIM_INFINITY, ENOENT},
        {"a folder that is a file", dir.filePath(QStringLiteral("plain")), RLIM_INFINITY, ENOTDIR},
        {"a full disk", dir.filePath(QStringLiteral("full")), 64 * 1024, EFBIG},
    };
    // Each case expects a given errno: ENOENT for a missing folder, ENOTDIR for a file given as
    // the folder, and EFBIG when the written file passes the size limit.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOpener opener;
        ScriptedMessages messages;
        ExportResult r;
        {
            // The limit's scope ends with the inner braces, before any of the checks below run.
            const test::FileSizeLimit limit(c.limit);
            r = exportReport(cardHolderExportTable(), in, c.folder, QDateTime::currentDateTime(), opener, messages);
        }
        EXPECT_FALSE(r.saved);
        EXPECT_TRUE(opener.opened.isEmpty());
        ASSERT_EQ(messages.shown().size(), 1);
        const QString told = messages.shown().at(0).text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("Excel dosyası yazılamadı:\n") + r.path)) << told.toStdString();
        // The message quotes strerror for the expected errno, in the local encoding.
        EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(c.error)))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("Usually"))) << told.toStdString();
        // Files, hidden files and system entries are all listed, so neither the workbook nor any
        // temporary file may remain.
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }
}

// A text longer than a cell holds keeps its first 32,767 characters; the
// workbook is written and opened, and the operator hears which cells were cut.
TEST_F(ReportExport, ATextTooLongForACellIsCutAndTheCellsNamed)
{
    auto rows = makeRows(kCardColumns, {0, 1, 0});
    QList<db::Row> data = rows->rows();
    // Cell positions are found from the column names. The first record becomes sheet row 4, and
    // the Adi and Soyadi columns become C and D.
    const int name = int(kCardColumns.indexOf(QStringLiteral("Adi")));
    const int surname = int(kCardColumns.indexOf(QStringLiteral("Soyadi")));
    // 40000 characters goes over the limit, so C4 is cut. 32768 is one character over, so D6 is
    // cut, while the third record's Adi is exactly 32767 and is not named.
    data[0][name] = QString(40000, u'a');
    data[2][surname] = QString(32768, u'b');
    data[2][name] = QString(32767, u'c'); // as long as a cell holds: whole
    rows->setRows(kCardColumns, data);
    ExportInput in;
    in.rows = rows.get();
    in.fieldNames = fieldNames(kCardColumns);
    ScriptedOpener opener;
    ScriptedMessages messages;
    const ExportResult r = exportReport(cardHolderExportTable(), in, dir.path(), QDateTime::currentDateTime(), opener,
                                        messages);
    ASSERT_TRUE(r.saved) << r.error.toStdString();
    EXPECT_EQ(opener.opened, QStringList{r.path});
    // The cut cells are listed in row order with their A1-style names.
    EXPECT_EQ(r.textsCut, (QStringList{QStringLiteral("C4"), QStringLiteral("D6")}));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).text,
              QStringLiteral("Bir hücreye sığmayan metinler 32767 karakterde kesildi:\nC4, D6\n") + r.path);
    WorkbookReader book;
    // The limit is set above the longest text, 40000 characters, so an uncut cell would be read
    // back at its full length.
    book.setTextLimit(100000);
    ASSERT_TRUE(book.open(r.path)) << book.errorString().toStdString();
    EXPECT_EQ(book.cell(0, 4, 3).value, QString(32767, u'a'));
    EXPECT_EQ(book.cell(0, 6, 4).value, QString(32767, u'b'));
    EXPECT_EQ(book.cell(0, 6, 3).value, QString(32767, u'c'));
    EXPECT_EQ(book.cell(0, 5, 3).value, QStringLiteral("Adi1"));
}

// Through the desktop's opener: when its exit status says no program took
// the workbook, the operator hears that it was written, where, and that
// nothing opened it; when one did, nothing is said.
TEST_F(ReportExport, AnOpenerThatFoundNoProgramIsTold)
{
    const auto rows = makeRows(kCardColumns, {0, 1});
    ExportInput in;
    in.rows = rows.get();
    in.fieldNames = fieldNames(kCardColumns);
    QTemporaryDir bin;
    // A script that exits with status 3 must produce the written-but-not-opened message. One that
    // exits with 0 must produce no message.
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        const QString command = bin.filePath(QStringLiteral("opener%1").arg(status));
        QFile script(command);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(status).toUtf8());
        script.close();
        // Only the owner may run the script. That is enough for the test to use it as the opener
        // command.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DesktopFileOpener::Options options;
        options.command = command;
        // The fallback reports success and opens nothing, so the result depends on the script's
        // exit status.
        options.fallback = [](const QUrl &) { return true; };
        DesktopFileOpener opener(options);
        ScriptedMessages messages;
        const ExportResult r = exportReport(cardHolderExportTable(), in, dir.path(), QDateTime::currentDateTime(),
                                            opener, messages);
        ASSERT_TRUE(r.saved) << r.error.toStdString();
        EXPECT_EQ(messages.texts(), status == 0 ? QStringList()
                                                : QStringList{QStringLiteral("Excel dosyası yazıldı:\n") + r.path
                                                              + QStringLiteral("\nDosyayı hiçbir program açmadı.")});
    }
}

// Exports go to the system's temporary folder, where any account may put a
// link at the name an export will take (the report's name and the moment).
// A name where anything stands, a dangling link or one to a file of the
// operator's, is passed by: the export takes the next free name, says it
// to the operator, and neither link nor what it points at is touched.
TEST_F(ReportExport, AnExportPassesByLinksAtItsNamesAndFollowsNone)
{
    // A shared folder where the links are placed at the names the export would choose.
    test::StickyFolder shared;
    ASSERT_TRUE(shared.isValid());
    QTemporaryDir own;
    const QString operatorsFile = own.filePath(QStringLiteral("bordro.xlsx"));
    const QString nowhere = own.filePath(QStringLiteral("yok.xlsx"));
    {
        QFile f(operatorsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("payroll") == 7);
    }
    // The file's mode is set to 0600, so the check at the end can see whether the export changed
    // it.
    ASSERT_EQ(::chmod(QFile::encodeName(operatorsFile).constData(), 0600), 0);
    // The name is built from the report name and the moment, which includes milliseconds. Further
    // tries add " (2)", " (3)" and so on before the extension.
    const QString stem = shared.filePath(QStringLiteral("Personel Raporu 2026-12-13 08.30.00.000"));
    const QString dangling = stem + QStringLiteral(".xlsx");
    const QString linked = stem + QStringLiteral(" (2).xlsx");
    // The bare name is taken by a link to a file that does not exist, and " (2)" by a link to the
    // operator's file.
    ASSERT_TRUE(test::makeLink(nowhere, dangling));
    ASSERT_TRUE(test::makeLink(operatorsFile, linked));

    const auto rows = makeRows(kCardColumns, {0});
    ExportInput in;
    in.rows = rows.get();
    in.fieldNames = fieldNames(kCardColumns);
    ScriptedOpener opener;
    opener.succeeds = false; // so the operator is told where the file is
    ScriptedMessages messages;
    const ExportResult r = exportReport(cardHolderExportTable(), in, shared.path(),
                                        QDateTime(QDate(2026, 12, 13), QTime(8, 30, 0)), opener, messages);
    ASSERT_TRUE(r.saved) << r.error.toStdString();
    // Both names held by links are passed by, so the export takes " (3)".
    EXPECT_EQ(r.path, stem + QStringLiteral(" (3).xlsx"));
    EXPECT_EQ(opener.opened, QStringList{r.path});
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Excel dosyası yazıldı:\n") + r.path
                                            + QStringLiteral("\nDosyayı hiçbir program açmadı.")});
    struct stat st = {};
    // lstat does not follow a link, so this proves the export wrote a real file and not a link.
    ASSERT_EQ(::lstat(QFile::encodeName(r.path).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    WorkbookReader book;
    ASSERT_TRUE(book.open(r.path)) << book.errorString().toStdString();
    EXPECT_EQ(book.cell(0, 4, 1).value.toDouble(), 17.0);

    // The links still point where they did, the dangling target was not created, and the
    // operator's file keeps its content and its 0600 mode.
    EXPECT_EQ(test::linkTarget(dangling), nowhere);
    EXPECT_EQ(test::linkTarget(linked), operatorsFile);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    QFile f(operatorsFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("payroll"));
    ASSERT_EQ(::stat(QFile::encodeName(operatorsFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    // Nothing else of the export's is left there.
    QStringList names{QFileInfo(dangling).fileName(), QFileInfo(linked).fileName(), QFileInfo(r.path).fileName()};
    names.sort();
    // The folder holds only the two links and the workbook, in name order.
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name),
              names);
}

// The tables as data: the field-name rules match the report's columns.
TEST(ReportExportTables, DirectionAndZoneStandWhereTheFieldsAre)
{
    struct Case
    {
        const ExportTable &table;
        QStringList columns;
    };
    // Each spec in a table stands at the same index as the report column it exports.
    for (const Case &c : {Case{cardHolderExportTable(), kCardColumns}, Case{visitorExportTable(), kVisitorColumns}}) {
        for (int i = 0; i < c.table.columns.size(); ++i) {
            const ExportColumnSpec &spec = c.table.columns.at(i);
            // The zone spec is the last one, and it sits at a "Resim" column position, so no
            // picture goes out there.
            if (spec.cell == ExportCell::Zone) {
                EXPECT_EQ(i, c.table.columns.size() - 1);
                EXPECT_EQ(c.columns.at(i), QStringLiteral("Resim"));   // the pictures never go out
                continue;
            }
            // A direction spec appears exactly where the column is Gecis, and nowhere else.
            EXPECT_EQ(spec.cell == ExportCell::Direction, c.columns.at(i) == QLatin1String("Gecis")) << i;
        }
    }
    // Other events are matched by field name instead of by position. Every spec's field must be
    // one of kOtherColumns.
    for (const ExportColumnSpec &spec : otherEventsExportTable().columns)
        EXPECT_TRUE(kOtherColumns.contains(QString::fromUtf8(spec.field))) << spec.field;
}

} // namespace
