#pragma once

// The export of a report window to a workbook: one column table per window
// (header, whether it is translated, width, the field behind it and how its
// cells are written), and the one walk that writes any of them. Without
// widgets: the window hands in its rows, its column ticks and its zone as
// they stand at the click; the walk reads the rows directly, so the grid
// keeps its row and no picture is loaded while it runs.
//
// The sheet for N records: row 1 the title in A1, merged over A1:F1 (A1:E1),
// bold 14; row 2 empty; row 3 the headers, bold; rows 4 .. N + 3 the
// records; row N + 6 the count line (label in B, count in D, bold 12). All
// cells Calibri 8, centred; a column holding one of the date-time fields
// (Tarih, İlk Kayıt, Son Kayıt) "dd/mm/yyyy hh:mm:ss", wherever it lands.

#include "database/rowset.h"
#include "widgets/gridlayout.h"
#include "platform/workbookcommon.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vt {
class FileOpener;
class MessageService;
} // namespace vt

namespace vt::reports {

enum class ExportCell {
    Value,       // the field's value as it is (number, text, date-time)
    Direction,   // "Giriş" for 0, "Çıkış" for anything else, translated
    Zone,        // the report's zone name; only when a zone is chosen
    ZoneField,   // the row's own zone field; only when a zone is chosen, and
                 // like any other field only while its entry is ticked
};

struct ExportColumnSpec
{
    const char *header;
    bool translated;     // header passes through Translate
    int width;           // in the spreadsheet's character units
    // The field behind the column; nullptr: the report's field at the same
    // position (its name from mFieldNames). Unused for the zone column.
    const char *field;
    ExportCell cell;
};

struct ExportTable
{
    const char *reportName;          // sheet name and start of the title
    int titleLastColumn;             // the title merges A1 .. this column
    bool zoneInTitle;                // " - Global Bölge: <zone>" when a zone is chosen
    bool followsColumnTicks;         // lstFields decides which columns go out
    QList<ExportColumnSpec> columns; // in table order, the zone column last
    // How the zone joins the title: title + " - " + Translate(zoneLabel) +
    // zoneSeparator + zone; without a label, title + zoneSeparator + zone.
    const char *zoneLabel = "Global Bölge";
    const char *zoneSeparator = ": ";
};

const ExportTable &cardHolderExportTable();
const ExportTable &visitorExportTable();
const ExportTable &otherEventsExportTable();

// The report as the window holds it at the click.
struct ExportInput
{
    const db::RowSet *rows = nullptr;   // mReportRS; none: an empty report
    QStringList fieldNames;             // mFieldNames: element 0 empty, then the fields
    std::function<bool(int)> ticked;    // lstFields entry i ticked; none: all
    bool allZones = true;               // chkAllZones
    QString zoneName;                   // mZoneName
    grid::TranslateFn translate;        // none: the Turkish texts
    int sheetRows = workbook::MaxRows;  // the sheet's last row (smaller in tests)
};

struct ExportResult
{
    bool saved = false;
    QString path;
    int recordCount = 0;       // the report's records
    int recordsWritten = 0;    // the ones that fit the sheet
    int countRow = 0;          // the sheet row of the count line
    // The cells ("C5") whose text was longer than a cell holds and was cut.
    QStringList textsCut;
    QString error;
};

// Writes the workbook as a new file: at path, or where something took that
// name meanwhile at the next free name of its series (result.path says
// which). Nothing standing there is replaced, nor a link followed.
ExportResult writeReportWorkbook(const ExportTable &table, const ExportInput &input, const QString &path);

// A new file in folder named after the sheet and the moment; a name where
// anything stands already, a link included (two presses in one
// millisecond, or another account's link), gets a counter.
QString exportFilePath(const QString &folder, const QString &sheetName, const QDateTime &moment);

// The button: writes a new file in folder, opens it through opener and
// tells the operator when it cannot be written, cannot be opened, holds
// only part of a report too large for a sheet, or has texts cut to what a
// cell holds (naming the cells). Asks nothing. Rows that hold no report
// (holdsReport: none made, or the last one refused or failed) write no
// file; the window's button waits for a report meanwhile.
ExportResult exportReport(const ExportTable &table, const ExportInput &input, const QString &folder,
                          const QDateTime &moment, FileOpener &opener, MessageService &messages);

} // namespace vt::reports
