/*
 * Writes a report's rows into a one-sheet workbook and tells the operator how the export went.
 * Three static tables describe the card-holder, visitor and other-events sheets.
 * writeReportWorkbook turns a table and the window's rows, ticks and field names into output
 * columns, then writes the title, the header row, the records and the count line below them,
 * stopping at the first refused write. exportFilePath picks an unused file name, and exportReport
 * checks that a report is held, writes the workbook, opens it, and warns about failures, cut texts
 * and records left out.
 */
#include "reports/reportexport.h"
#include "reports/reportrows.h"
#include "reports/reportstatement.h"

#include "database/database.h"
#include "platform/fileopener.h"
#include "platform/workbookwriter.h"
#include "settings/messageservice.h"

#include <QDir>

#include <algorithm>

namespace vt::reports {

namespace {

constexpr ExportCell V = ExportCell::Value;
constexpr ExportCell D = ExportCell::Direction;
constexpr ExportCell Z = ExportCell::Zone;

// Which cells are special is decided by the field's name, exactly.
const QString kDirectionField = QStringLiteral("Gecis");
// The fields that hold a date-time, by their stored names.
bool isDateField(const QString &field)
{
    return field == QLatin1String("Tarih") || field == QStringLiteral("İlk Kayıt")
           || field == QStringLiteral("Son Kayıt");
}
// Passed to withNumberFormat as the date columns' cell format; it is not used as a
// QDateTime::toString pattern.
const QString kDateFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");

// Row 2 stays empty between the merged title and the column headers; records start right under the
// headers.
constexpr int kTitleRow = 1;
constexpr int kHeaderRow = 3;
constexpr int kFirstRecordRow = 4;

QString tr(const grid::TranslateFn &translate, const QString &text)
{
    // A null translate function leaves every text as written.
    return translate ? translate(text) : text;
}

// Only a value that converts to a number equal to 0 counts as an entry: "0" and 0 give Giriş,
// while 1, a null, an invalid value or a text that is not a number all give Çıkış.
bool isEntry(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok && n == 0;
}

// Reads n characters as a decimal number; any non-digit returns -1, which makes the QDate or QTime
// built from it invalid, so the caller falls back to the general reader.
int digits(const QChar *c, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (!c[i].isDigit())
            return -1;
        v = v * 10 + c[i].digitValue();
    }
    return v;
}

// The stored date-time as its wall-clock fields. Kept in UTC so no row
// pays for a time-zone lookup: the cell takes the fields as they are.
QDateTime cellDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // The stored form "yyyy-MM-dd HH:mm:ss", read without a parser.
        if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && text[13] == u':' && text[16] == u':') {
            const QChar *c = text.constData();
            const QDate date(digits(c, 4), digits(c + 5, 2), digits(c + 8, 2));
            const QTime time(digits(c + 11, 2), digits(c + 14, 2), digits(c + 17, 2));
            if (date.isValid() && time.isValid())
                return QDateTime(date, time, Qt::UTC);
        }
    }
    // Any other value, or a string the quick path rejected, goes through db::readDateTime; its
    // date and time are re-tagged as UTC without conversion, so the cell shows the same clock
    // reading.
    const QDateTime when = db::readDateTime(value);
    return when.isValid() ? QDateTime(when.date(), when.time(), Qt::UTC) : QDateTime();
}

// One output column: its table entry, its header text, where its field sits in the rows, and how
// each cell is written.
struct OutColumn
{
    const ExportColumnSpec *spec;
    QString header;
    int rowColumn = -1;    // the field's column in the rows; -1: none
    ExportCell cell = V;
    bool date = false;
};

} // namespace

const ExportTable &cardHolderExportTable()
{
    // The first fifteen columns take their field from fieldNames by position, in the order of the
    // fifteen repGenel columns; the zone column comes last and takes no field, so it does not
    // shift that order.
    static const ExportTable t{"Personel Raporu", 6, true, true,
                               {
                                   {"ID", false, 5, nullptr, V},
                                   {"Kart ID", true, 9, nullptr, V},
                                   {"Adı", true, 10, nullptr, V},
                                   {"Soyadı", true, 10, nullptr, V},
                                   {"TCKimlik", true, 9, nullptr, V},
                                   {"Sirket", true, 9, nullptr, V},
                                   {"Departman", true, 9, nullptr, V},
                                   {"Plaka_Sicil", true, 9, nullptr, V},
                                   {"Blok", true, 6, nullptr, V},
                                   {"Daire", true, 4, nullptr, V},
                                   {"Grup Adı", true, 9, nullptr, V},
                                   {"Panel", true, 4, nullptr, V},
                                   {"Kapı", true, 4, nullptr, V},
                                   {"Geçiş", true, 4, nullptr, D},
                                   {"Tarih", true, 15, nullptr, V},
                                   {"Global Bölge Adı", true, 15, nullptr, Z},
                               }};
    return t;
}

const ExportTable &visitorExportTable()
{
    // As in the card-holder table: thirteen positional columns in repGenelV order, then the zone
    // column.
    static const ExportTable t{"Ziyaretçi Raporu", 6, true, true,
                               {
                                   {"ID", false, 5, nullptr, V},
                                   {"Kart ID", true, 9, nullptr, V},
                                   {"Adı", true, 10, nullptr, V},
                                   {"Soyadı", true, 10, nullptr, V},
                                   {"TCKimlik", true, 9, nullptr, V},
                                   {"Ziyaret Sebebi", true, 15, nullptr, V},
                                   {"Grup Adı", true, 9, nullptr, V},
                                   {"Panel", false, 4, nullptr, V},
                                   {"Kapı", true, 4, nullptr, V},
                                   {"Geçiş", true, 4, nullptr, D},
                                   {"Tarih", true, 15, nullptr, V},
                                   {"Personel Adı", true, 10, nullptr, V},
                                   {"Personel Soyadı", true, 11, nullptr, V},
                                   {"Global Bölge Adı", true, 15, nullptr, Z},
                               }};
    return t;
}

const ExportTable &otherEventsExportTable()
{
    // These columns name their own fields, so they find them in the rows by name rather than by
    // position in fieldNames.
    static const ExportTable t{"Diğer Geçiş Raporu", 5, false, false,
                               {
                                   {"ID", false, 6, "ID", V},
                                   {"Panel ID", false, 10, "Panel ID", V},
                                   {"Geçiş", true, 6, "Gecis", D},
                                   {"Operasyon", true, 15, "Operasyon", V},
                                   {"Tarih", true, 15, "Tarih", V},
                               }};
    return t;
}

ExportResult writeReportWorkbook(const ExportTable &table, const ExportInput &input, const QString &path)
{
    const grid::TranslateFn &translate = input.translate;
    ExportResult result;
    result.path = path;
    const db::RowSet *rows = input.rows;
    result.recordCount = rows ? rows->rowCount() : 0;
    // Every record that fits, with the two empty rows and the count line below.
    // Rows read across a deletion say so on the line under the count.
    const bool note = rows && rows->readAcrossDeletion();
    // The room left is the sheet's rows minus the header rows, the two empty rows and the count
    // line, and one more for the note. For example, 20 sheet rows without a note give 20 - 6 = 14
    // records on rows 4 to 17, empty rows 18 and 19, and the count on row 20. With 5 records, all
    // 5 go out and the count lands on row 11. A sheet too small for this frame gives 0, not a
    // negative number.
    result.recordsWritten = std::clamp(input.sheetRows - (kFirstRecordRow + 2 + (note ? 1 : 0)), 0, result.recordCount);
    result.countRow = kFirstRecordRow + result.recordsWritten + 2;

    // The columns that go out, side by side from A in table order.
    QList<OutColumn> out;
    for (int i = 0; i < table.columns.size(); ++i) {
        const ExportColumnSpec &spec = table.columns.at(i);
        OutColumn c{&spec, spec.translated ? tr(translate, QString::fromUtf8(spec.header))
                                           : QString::fromUtf8(spec.header)};
        // A zone column writes the single zone name in every row and is dropped when all zones are
        // exported.
        if (spec.cell == Z) {
            if (input.allZones)
                continue;
            c.cell = Z;
        } else {
            if (spec.cell == ExportCell::ZoneField && input.allZones)
                continue;
            // Ticks are looked up by the spec's index i, so the tick list and the table must share
            // one order.
            if (table.followsColumnTicks && input.ticked && !input.ticked(i))
                continue;
            const QString field = spec.field ? QString::fromUtf8(spec.field)
                                             : input.fieldNames.value(i + 1);
            c.rowColumn = rows ? rows->column(field) : -1;
            // The spec's own cell kind is not read for these columns: only a field named exactly
            // Gecis is written as a direction.
            c.cell = field == kDirectionField ? D : V;
            c.date = isDateField(field);
        }
        out.append(c);
    }

    // Translated once per export, not once per row.
    const QString entry = tr(translate, QStringLiteral("Giriş"));
    const QString exit = tr(translate, QStringLiteral("Çıkış"));
    const QString sheetName = tr(translate, QString::fromUtf8(table.reportName));
    QString title = sheetName;
    // The zone goes into the title only when the table asks for it and a single zone is chosen;
    // zoneLabel is optional, while the separator and the zone name always follow.
    if (table.zoneInTitle && !input.allZones) {
        if (table.zoneLabel)
            title += QStringLiteral(" - ") + tr(translate, QString::fromUtf8(table.zoneLabel));
        title += QString::fromUtf8(table.zoneSeparator) + input.zoneName;
    }

    WorkbookWriter::Options options;
    options.constantMemory = true;   // rows go out top to bottom
    // The system's temporary folder is everybody's: the workbook replaces
    // and follows nothing there.
    options.newFileOnly = true;
    WorkbookWriter book(path, options);
    // Every write is checked: the first one refused ends the export with its
    // reason (the sheet is unfinished; nothing takes the workbook's name).
    bool writing = true;
    // Latches the first failure: only its reason is kept, later results are ignored, and the loops
    // below stop once writing is false.
    const auto put = [&](bool written) {
        if (!written && writing) {
            writing = false;
            result.error = book.errorString();
        }
        return writing;
    };
    const int sheet = book.addSheet(WorkbookWriter::cleanSheetName(sheetName));
    put(sheet >= 0);
    put(book.setSheetStyle(sheet, CellStyle().withFont(QStringLiteral("Calibri")).withSize(8).centred()));
    for (int c = 0; writing && c < out.size(); ++c) {
        // Sheet columns are 1-based, so out[0] goes to column A.
        put(book.setColumnWidth(sheet, c + 1, out.at(c).spec->width));
        if (out.at(c).date)
            put(book.setColumnStyle(sheet, c + 1, CellStyle().withNumberFormat(kDateFormat)));
    }
    // A merge keeps only its first cell, so the title stands in A1.
    put(book.mergeRange(sheet, {kTitleRow, 1, kTitleRow, table.titleLastColumn}, title,
                        CellStyle().withSize(14).withBold()));
    const CellStyle bold = CellStyle().withBold();
    for (int c = 0; writing && c < out.size(); ++c)
        put(book.writeText(sheet, kHeaderRow, c + 1, out.at(c).header, bold));

    for (int r = 0; writing && r < result.recordsWritten; ++r) {
        const int sheetRow = kFirstRecordRow + r;
        for (int c = 0; writing && c < out.size(); ++c) {
            const OutColumn &col = out.at(c);
            if (col.cell == Z) {
                put(book.writeText(sheet, sheetRow, c + 1, input.zoneName));
                continue;
            }
            const QVariant value = rows->value(r, col.rowColumn);
            if (col.cell == D) {
                put(book.writeText(sheet, sheetRow, c + 1, isEntry(value) ? entry : exit));
            } else if (col.date) {
                // A date that neither the quick path nor readDateTime can read is written as the
                // raw value rather than left empty.
                const QDateTime when = cellDateTime(value);
                put(when.isValid() ? book.writeDateTime(sheet, sheetRow, c + 1, when)
                                   : book.writeValue(sheet, sheetRow, c + 1, value));
            } else {
                put(book.writeValue(sheet, sheetRow, c + 1, value));
            }
        }
    }

    const CellStyle countStyle = CellStyle().withBold().withSize(12);
    // The label goes in column B and the total in column D; recordCount is the full count, even
    // when fewer records fit.
    put(book.writeText(sheet, result.countRow, 2, tr(translate, QStringLiteral("Kayıt Sayısı")) + QLatin1Char(':'),
                       countStyle));
    put(book.writeNumber(sheet, result.countRow, 4, result.recordCount, countStyle));
    if (note)
        put(book.writeText(sheet, result.countRow + 1, 2, readAcrossDeletionNote().render(translate), countStyle));
    // The && skips save after any failed write, so an unfinished sheet is never saved.
    result.saved = writing && put(book.save());
    if (!result.saved)
        return result;
    // On success the path is taken back from the writer, and each cut text becomes a cell
    // reference for the warning.
    result.path = book.path();
    for (const WorkbookWriter::TextCut &cut : book.textsCut())
        result.textsCut.append(workbook::cellReference(cut.row, cut.column));
    return result;
}

QString exportFilePath(const QString &folder, const QString &sheetName, const QDateTime &moment)
{
    // Milliseconds keep quick successive exports apart, and dots stand where colons would be,
    // since Windows file names cannot hold colons.
    const QString stem = WorkbookWriter::cleanSheetName(sheetName) + QLatin1Char(' ')
                         + moment.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss.zzz"));
    const QString first = QDir(folder).filePath(stem + QStringLiteral(".xlsx"));
    QString path = first;
    // Each attempt numbers the first name again, so a taken name tries n = 2, then 3, until a free
    // name is found.
    for (int n = 2; WorkbookWriter::nameTaken(path); ++n)
        path = WorkbookWriter::numberedName(first, n);
    return path;
}

ExportResult exportReport(const ExportTable &table, const ExportInput &input, const QString &folder,
                          const QDateTime &moment, FileOpener &opener, MessageService &messages)
{
    // No report, no workbook: a sheet of "0" would read as a list of nobody.
    // The button waits for a report, so nobody is told here.
    if (!input.rows || !holdsReport(*input.rows)) {
        ExportResult none;
        none.error = QStringLiteral("no report to export");
        return none;
    }
    // Translated the same way as in writeReportWorkbook, so the file name and the sheet name
    // agree.
    const QString sheetName = tr(input.translate, QString::fromUtf8(table.reportName));
    ExportResult result = writeReportWorkbook(table, input, exportFilePath(folder, sheetName, moment));
    // A failed write is reported with the intended path and the writer's reason, and nothing
    // further is checked.
    if (!result.saved) {
        messages.inform(Msg("Excel dosyası yazılamadı:") + "\n" + Msg::raw(result.path) + "\n"
                            + Msg::raw(result.error),
                        MsgIcon::Warning);
        return result;
    }
    // The workbook is there whatever happens next: a desktop without a
    // program for it (no opener at all) must not read as a failed export.
    if (!opener.openFile(result.path))
        messages.inform(Msg("Excel dosyası yazıldı:") + "\n" + Msg::raw(result.path) + "\n"
                            + Msg("Dosyayı hiçbir program açmadı."),
                        MsgIcon::Information);
    if (!result.textsCut.isEmpty()) {
        // The first cells name the place; a long list says only how many more.
        constexpr int Named = 10;
        // For example, 13 cut texts show the first 10 cell references followed by " (+3)".
        QString cells = result.textsCut.mid(0, Named).join(QStringLiteral(", "));
        if (result.textsCut.size() > Named)
            cells += QStringLiteral(" (+%1)").arg(result.textsCut.size() - Named);
        messages.inform(Msg("Bir hücreye sığmayan metinler 32767 karakterde kesildi:") + "\n" + Msg::raw(cells)
                            + "\n" + Msg::raw(result.path),
                        MsgIcon::Warning);
    }
    // Records past the last sheet row are left out; the warning shows how many went out of how
    // many.
    if (result.recordsWritten < result.recordCount)
        messages.inform(Msg("Rapor bir sayfaya sığmadı. Yazılan kayıt sayısı:") + " "
                            + QString::number(result.recordsWritten) + " / " + QString::number(result.recordCount)
                            + "\n" + Msg::raw(result.path),
                        MsgIcon::Warning);
    return result;
}

} // namespace vt::reports
