#pragma once

// Reading an .xlsx workbook: the zip container through libzip, its XML
// parts through QXmlStreamReader; an older .xls (an OLE2 container, told by
// its first bytes) by xlsfile.h, its cells, formats and dates read alike.
// The whole workbook is read at load(): the sheets' names and kinds, every
// stored cell with its type and style, the shared strings, the merged
// ranges and the column widths. A formula cell reads as the value the
// workbook saved with it; an empty saved value reads as an empty cell.
//
// A workbook is outside input: load() refuses (with refusal()) a file
// that is no zip, lacks the workbook part, holds a part larger than
// MaxPartSize or more than MaxCells cells, a cell outside the sheet, a
// shared string it does not have, or XML that does not parse. Nothing of a
// refused workbook is kept.
//
// A part is read as it is inflated, never held whole: what the reader keeps
// is what a workbook costs. A text longer than the text limit keeps only its
// first characters and says that it was cut; a stop ends the reading inside
// a part as well.
//
// Rows and columns count from 1, as a spreadsheet shows them.

#include "platform/workbookcommon.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <memory>
#include <optional>

namespace vt {

enum class CellType { Empty, Number, Text, Boolean, Error };

struct WorkbookCell
{
    CellType type = CellType::Empty;
    // A double for numbers (dates too: see WorkbookReader::dateTime), a
    // QString for texts and errors ("#DIV/0!"), a bool for Booleans; Null
    // for an empty cell.
    QVariant value;
    // A text longer than the reader keeps (see WorkbookReader::setTextLimit):
    // value holds its first characters only.
    bool cut = false;
};

// A cell's look as the spreadsheet shows it.
struct CellFormat
{
    QString fontName = QStringLiteral("Calibri");
    double fontSize = 11;
    bool bold = false;
    HorizontalAlign align = HorizontalAlign::General;
    QString numberFormat = QStringLiteral("General");
};

class WorkbookReader
{
public:
    static constexpr qint64 MaxPartSize = 256 * 1024 * 1024;
    static constexpr qint64 MaxCells = 4'000'000;
    // The largest file open() reads.
    static constexpr qint64 MaxFileSize = 512 * 1024 * 1024;
    // The most characters a cell of the spreadsheet holds.
    static constexpr qsizetype DefaultTextLimit = 32767;

    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(WorkbookReader &&) noexcept;
    WorkbookReader &operator=(WorkbookReader &&) noexcept;

    // The characters of a text kept, for the loads that follow: a longer
    // one reads as its first characters with WorkbookCell::cut set.
    void setTextLimit(qsizetype characters);

    // stop, when another thread sets it, ends a load under way as refused.
    bool open(const QString &path, const std::atomic<bool> *stop = nullptr);
    bool load(const QByteArray &data, const std::atomic<bool> *stop = nullptr);
    // Why the last open() or load() refused the workbook, to be shown to
    // the operator translated (its text is a key of the language database).
    WorkbookRefusal refusal() const;
    // The same reason untranslated, in Turkish with its arguments filled in.
    QString errorString() const;

    QStringList sheetNames() const;
    // -1 when there is no such sheet; names compare without regard to case,
    // as the spreadsheet compares them.
    int sheetIndex(const QString &name) const;

    // The first sheet that is a worksheet (chart sheets and other kinds
    // hold no cells); -1 when there is none.
    int firstWorksheet() const;
    bool isWorksheet(int sheet) const;

    // The last row and column that hold a stored cell; 0 for an empty sheet.
    int lastRow(int sheet) const;
    int lastColumn(int sheet) const;

    // An empty cell for one that is not stored or lies outside the sheet.
    WorkbookCell cell(int sheet, int row, int column) const;
    WorkbookCell cell(int sheet, const QString &reference) const;
    CellFormat format(int sheet, int row, int column) const;
    CellFormat format(int sheet, const QString &reference) const;

    // A number cell whose format shows a date or a time, as a date-time;
    // nullopt for any other cell.
    std::optional<QDateTime> dateTime(int sheet, int row, int column) const;

    QList<CellRange> merges(int sheet) const;
    // The width the spreadsheet shows (characters of the default font);
    // nullopt for a column left at the sheet's default width.
    std::optional<double> columnWidth(int sheet, int column) const;

    QStringList sharedStrings() const;

    // Whether a number format shows dates or times ("dd/mm/yyyy hh:mm:ss"
    // does, "0.00" and "General" do not).
    static bool isDateFormat(const QString &format);
    // A serial day number as the spreadsheet counts (from 1900, with its
    // phantom 29 February; or from 1904) to a date-time.
    static QDateTime fromSerial(double serial, bool from1904 = false);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vt
