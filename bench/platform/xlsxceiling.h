#pragma once

// The ceiling a workbook export is measured against: libxlsxwriter alone
// writing a report sheet from values already in memory, with the formats
// the report sheets use (the whole sheet Calibri 8 centred, a bold 14 title
// merged over the first columns, bold headers, a date column, a bold 12
// count line) and the same workbook options (constant memory, ZIP64).
// Every format is made once; each cell is one libxlsxwriter call.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <xlsxwriter.h>

#include <vector>

namespace vt::bench {

struct CeilingSheet
{
    QString sheetName;
    QString title;
    int titleColumns = 6;
    QStringList headers;
    std::vector<double> widths;
    int dateColumn = -1; // from 0; -1 for none
    QString dateFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");
    QString countLabel;
};

// Rows of values: numbers, texts (as UTF-8, converted before the clock
// starts, kept in one buffer so the heap libxlsxwriter allocates from is
// not cut into a million pieces), date-times, or Null for an empty cell.
struct CeilingCell
{
    enum Kind { Empty, Number, Text, DateTime } kind = Empty;
    double number = 0;
    qsizetype text = 0; // offset into CeilingRows::texts
    lxw_datetime when{};
};

struct CeilingRows
{
    int columns = 0;
    std::vector<CeilingCell> cells; // row by row
    QByteArray texts;               // NUL-terminated UTF-8 texts

    void append(const QVariant &v)
    {
        CeilingCell c;
        if (!v.isValid() || v.isNull()) {
        } else if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime t = v.toDateTime();
            c.kind = CeilingCell::DateTime;
            c.when = {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                      double(t.time().second())};
        } else if (v.typeId() == QMetaType::QString) {
            c.kind = CeilingCell::Text;
            c.text = texts.size();
            texts += v.toString().toUtf8();
            texts += '\0';
        } else {
            c.kind = CeilingCell::Number;
            c.number = v.toDouble();
        }
        cells.push_back(c);
    }
    size_t rowCount() const { return columns ? cells.size() / size_t(columns) : 0; }
};

inline bool writeCeilingWorkbook(const QString &path, const QString &tmpdir, const CeilingSheet &sheet,
                                 const CeilingRows &rows)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray tmp = QFile::encodeName(tmpdir);
    lxw_workbook_options o = {};
    o.constant_memory = LXW_TRUE;
    o.tmpdir = tmp.isEmpty() ? nullptr : tmp.data();
    o.use_zip64 = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &o);
    if (!book)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(book, sheet.sheetName.toUtf8().constData());
    auto make = [&](double size, bool bold, const char *numberFormat) {
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, "Calibri");
        format_set_font_size(f, size);
        format_set_align(f, LXW_ALIGN_CENTER);
        if (bold)
            format_set_bold(f);
        if (numberFormat)
            format_set_num_format(f, numberFormat);
        return f;
    };
    const QByteArray dateFormat = sheet.dateFormat.toUtf8();
    lxw_format *plain = make(8, false, nullptr);
    lxw_format *date = make(8, false, dateFormat.constData());
    lxw_format *header = make(8, true, nullptr);
    lxw_format *title = make(14, true, nullptr);
    lxw_format *count = make(12, true, nullptr);
    for (size_t c = 0; c < sheet.widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sheet.widths[c], int(c) == sheet.dateColumn ? date : plain);
    worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(sheet.titleColumns - 1), sheet.title.toUtf8().constData(), title);
    for (int c = 0; c < sheet.headers.size(); ++c)
        worksheet_write_string(ws, 2, lxw_col_t(c), sheet.headers[c].toUtf8().constData(), header);
    lxw_row_t row = 3;
    for (size_t r = 0; r < rows.rowCount(); ++r) {
        for (size_t c = 0; c < size_t(rows.columns); ++c) {
            const CeilingCell &v = rows.cells[r * size_t(rows.columns) + c];
            lxw_format *f = int(c) == sheet.dateColumn ? date : plain;
            switch (v.kind) {
            case CeilingCell::Empty: worksheet_write_blank(ws, row, lxw_col_t(c), f); break;
            case CeilingCell::Number: worksheet_write_number(ws, row, lxw_col_t(c), v.number, f); break;
            case CeilingCell::Text: worksheet_write_string(ws, row, lxw_col_t(c), rows.texts.constData() + v.text, f); break;
            case CeilingCell::DateTime: worksheet_write_datetime(ws, row, lxw_col_t(c), const_cast<lxw_datetime *>(&v.when), f); break;
            }
        }
        ++row;
    }
    row += 2;
    worksheet_write_string(ws, row, 1, sheet.countLabel.toUtf8().constData(), count);
    worksheet_write_number(ws, row, 3, double(rows.rowCount()), count);
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace vt::bench
