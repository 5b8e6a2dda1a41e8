#include "platform/workbookwriter.h"

#include "platform/workbookcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vt {

CellStyle CellStyle::overlaidBy(const CellStyle &over) const
{
    CellStyle s = *this;
    if (over.fontName) s.fontName = over.fontName;
    if (over.fontSize) s.fontSize = over.fontSize;
    if (over.bold) s.bold = over.bold;
    if (over.align) s.align = over.align;
    if (over.numberFormat) s.numberFormat = over.numberFormat;
    return s;
}

namespace {

const QString DefaultDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");

struct ColumnState
{
    std::optional<double> width;
    CellStyle style;
};

struct SheetState
{
    lxw_worksheet *sheet = nullptr;
    QString name;
    CellStyle style;
    QMap<int, ColumnState> columns;
    // The format of a cell that brings no style of its own, per column:
    // most cells of a report, so they skip resolving the layers each time.
    QHash<int, lxw_format *> plain;
    QHash<int, lxw_format *> plainDates;
    // The rows that hold a cell in the file, as the read-back counts them.
    std::vector<bool> rowsUsed;
    int rowCount = 0;
    int lastRowUsed = 0;

    // A cell went into the row.
    void placed(int row)
    {
        if (row == lastRowUsed)
            return; // most cells: the row of the cell before
        lastRowUsed = row;
        if (size_t(row) >= rowsUsed.size())
            rowsUsed.resize(std::max(size_t(row) + 1, rowsUsed.size() * 2));
        if (!rowsUsed[size_t(row)]) {
            rowsUsed[size_t(row)] = true;
            ++rowCount;
        }
    }
};

QString styleKey(const CellStyle &s)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(s.fontName.value_or(QString()))
        .arg(s.fontSize ? QString::number(*s.fontSize) : QString())
        .arg(s.bold ? (*s.bold ? 1 : 0) : -1)
        .arg(s.align ? int(*s.align) : -1)
        .arg(s.numberFormat.value_or(QString()));
}

} // namespace

struct WorkbookWriter::Private
{
    QString path;
    QByteArray encodedPath;
    QByteArray temporaryFolder;
    lxw_workbook *book = nullptr;
    bool saved = false;
    QString error;
    std::vector<SheetState> sheets;
    QHash<QString, lxw_format *> formats;
    bool constantMemory = false;

    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    bool failLxw(lxw_error e, const QString &what)
    {
        return fail(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(e))));
    }

    SheetState *sheetAt(int index)
    {
        if (saved || !book) {
            fail(QStringLiteral("the workbook %1 is already saved").arg(path));
            return nullptr;
        }
        if (index < 0 || index >= int(sheets.size())) {
            fail(QStringLiteral("no sheet %1").arg(index));
            return nullptr;
        }
        return &sheets[size_t(index)];
    }

    // The outcome of a write that places a cell.
    bool placed(SheetState &sheet, lxw_error e, int row, int column)
    {
        if (e != LXW_NO_ERROR)
            return failLxw(e, QStringLiteral("row %1, column %2").arg(row).arg(column));
        sheet.placed(row);
        return true;
    }

    bool inSheet(int row, int column)
    {
        if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
            return fail(QStringLiteral("the cell at row %1, column %2 lies outside the sheet").arg(row).arg(column));
        return true;
    }

    // The format of the resolved style; null for a style with nothing set,
    // which the spreadsheet shows in its defaults.
    lxw_format *format(const CellStyle &s)
    {
        if (s == CellStyle())
            return nullptr;
        const QString key = styleKey(s);
        if (lxw_format *f = formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(book);
        if (s.fontName)
            format_set_font_name(f, s.fontName->toUtf8().constData());
        if (s.fontSize)
            format_set_font_size(f, *s.fontSize);
        if (s.bold && *s.bold)
            format_set_bold(f);
        if (s.align) {
            switch (*s.align) {
            case HorizontalAlign::General: break;
            case HorizontalAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
            case HorizontalAlign::Centre: format_set_align(f, LXW_ALIGN_CENTER); break;
            case HorizontalAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
            }
        }
        if (s.numberFormat && !s.numberFormat->isEmpty())
            format_set_num_format(f, s.numberFormat->toUtf8().constData());
        formats.insert(key, f);
        return f;
    }

    // The cell's format: sheet, column and cell styles laid over each other.
    lxw_format *cellFormat(SheetState &sheet, int column, const CellStyle &cell)
    {
        if (!(cell == CellStyle()))
            return format(resolved(sheet, column, cell));
        const auto it = sheet.plain.constFind(column);
        if (it != sheet.plain.constEnd())
            return *it;
        lxw_format *f = format(resolved(sheet, column, cell));
        sheet.plain.insert(column, f);
        return f;
    }

    // The same for a date-time, which always shows in a date format.
    lxw_format *dateFormat(SheetState &sheet, int column, const CellStyle &cell)
    {
        const bool plainCell = cell == CellStyle();
        if (plainCell) {
            const auto it = sheet.plainDates.constFind(column);
            if (it != sheet.plainDates.constEnd())
                return *it;
        }
        CellStyle r = resolved(sheet, column, cell);
        if (!r.numberFormat || r.numberFormat->isEmpty())
            r.numberFormat = DefaultDateTimeFormat;
        lxw_format *f = format(r);
        if (plainCell)
            sheet.plainDates.insert(column, f);
        return f;
    }

    CellStyle resolved(const SheetState &sheet, int column, const CellStyle &cell) const
    {
        CellStyle s = sheet.style;
        const auto col = sheet.columns.constFind(column);
        if (col != sheet.columns.constEnd())
            s = s.overlaidBy(col->style);
        return s.overlaidBy(cell);
    }

    QString temporaryFolderName() const
    {
        return temporaryFolder.isEmpty() ? QStringLiteral("the system's temporary folder")
                                         : QDir::toNativeSeparators(QFile::decodeName(temporaryFolder));
    }

    // In constant-memory mode each sheet's rows wait in a temporary file
    // until the workbook is made from it; a write to it that failed (a full
    // disk) leaves rows out of it for good.
    bool rowsKept()
    {
        if (!constantMemory)
            return true;
        for (const SheetState &sheet : sheets) {
            FILE *rowsFile = sheet.sheet->optimize_tmpfile;
            if (!rowsFile)
                continue;
            errno = 0;
            const bool flushed = std::fflush(rowsFile) == 0;
            const int flushError = errno;
            if (flushed && !std::ferror(rowsFile))
                continue;
            const QString why = flushed || flushError == 0 ? QStringLiteral("is the disk full?")
                                                           : QString::fromLocal8Bit(std::strerror(flushError));
            return fail(QStringLiteral("the workbook %1 could not be written: the rows of sheet \"%2\" could not "
                                       "be kept in a temporary file in %3 (%4)")
                            .arg(path, sheet.name, temporaryFolderName(), why));
        }
        return true;
    }

    bool flushColumns()
    {
        for (SheetState &sheet : sheets) {
            for (auto it = sheet.columns.cbegin(); it != sheet.columns.cend(); ++it) {
                const CellStyle s = sheet.style.overlaidBy(it->style);
                const lxw_col_t c = lxw_col_t(it.key() - 1);
                const double width = it->width.value_or(LXW_DEF_COL_WIDTH);
                const lxw_error e = worksheet_set_column(sheet.sheet, c, c, width, format(s));
                if (e != LXW_NO_ERROR)
                    return failLxw(e, QStringLiteral("column %1 of sheet %2").arg(it.key()).arg(sheet.name));
            }
        }
        return true;
    }
};

namespace {

// Where the writer's temporary files go: the folder asked for, else the
// workbook's own folder, so the rows kept there on their way meet the same
// free space as the workbook (the system's temporary folder may be a small
// one of its own). A workbook written to a device has no folder of its own.
QString temporaryFolderFor(const QString &path, const WorkbookWriter::Options &options)
{
    if (!options.temporaryFolder.isEmpty())
        return options.temporaryFolder;
    const QFileInfo file(path);
    if (file.exists() && !file.isFile())
        return {};
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

} // namespace

WorkbookWriter::WorkbookWriter(const QString &path, const Options &options)
    : d(std::make_unique<Private>())
{
    d->path = path;
    d->encodedPath = QFile::encodeName(path);
    d->temporaryFolder = QFile::encodeName(temporaryFolderFor(path, options));
    d->constantMemory = options.constantMemory;
    lxw_workbook_options o = {};
    o.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    o.tmpdir = d->temporaryFolder.isEmpty() ? nullptr : d->temporaryFolder.data();
    // Large reports pass the 4 GB a plain zip member may hold only in
    // theory; ZIP64 costs nothing for small files and every reader knows it.
    o.use_zip64 = LXW_TRUE;
    d->book = workbook_new_opt(d->encodedPath.constData(), &o);
    if (!d->book)
        d->error = QStringLiteral("cannot start the workbook %1").arg(path);
}

WorkbookWriter::~WorkbookWriter()
{
    // An unsaved workbook is dropped without writing anything.
    if (d->book && !d->saved)
        lxw_workbook_free(d->book);
}

QString WorkbookWriter::cleanSheetName(const QString &name)
{
    QString s = name;
    for (QChar &c : s) {
        switch (c.unicode()) {
        case ':': case '\\': case '/': case '?': case '*': case '[': case ']':
            c = QLatin1Char(' ');
            break;
        default:
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        }
    }
    while (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    s = s.left(MaxSheetNameLength);
    while (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    if (s.trimmed().isEmpty())
        s = QStringLiteral("Sheet1");
    return s;
}

int WorkbookWriter::addSheet(const QString &name)
{
    if (d->saved || !d->book) {
        d->fail(QStringLiteral("the workbook %1 is already saved").arg(d->path));
        return -1;
    }
    if (name.isEmpty() || cleanSheetName(name) != name) {
        d->fail(QStringLiteral("a sheet cannot be named \"%1\"").arg(name));
        return -1;
    }
    for (const SheetState &s : d->sheets) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            d->fail(QStringLiteral("the workbook already has a sheet \"%1\"").arg(name));
            return -1;
        }
    }
    lxw_worksheet *ws = workbook_add_worksheet(d->book, name.toUtf8().constData());
    if (!ws) {
        // The name passed the checks above: in constant-memory mode the
        // sheet's temporary file could not be made.
        d->fail(d->constantMemory
                    ? QStringLiteral("the sheet \"%1\" cannot be started: no temporary file can be made in %2")
                          .arg(name, d->temporaryFolderName())
                    : QStringLiteral("a sheet cannot be named \"%1\"").arg(name));
        return -1;
    }
    SheetState state;
    state.sheet = ws;
    state.name = name;
    d->sheets.push_back(state);
    return int(d->sheets.size()) - 1;
}

int WorkbookWriter::sheetCount() const
{
    return int(d->sheets.size());
}

bool WorkbookWriter::setSheetStyle(int sheet, const CellStyle &style)
{
    SheetState *s = d->sheetAt(sheet);
    if (!s)
        return false;
    s->style = style;
    s->plain.clear();
    s->plainDates.clear();
    return true;
}

bool WorkbookWriter::setColumnWidth(int sheet, int column, double width)
{
    SheetState *s = d->sheetAt(sheet);
    if (!s || !d->inSheet(1, column))
        return false;
    if (!(width >= 0 && width <= 255))
        return d->fail(QStringLiteral("a column cannot be %1 characters wide").arg(width));
    s->columns[column].width = width;
    return true;
}

bool WorkbookWriter::setColumnStyle(int sheet, int column, const CellStyle &style)
{
    SheetState *s = d->sheetAt(sheet);
    if (!s || !d->inSheet(1, column))
        return false;
    ColumnState &c = s->columns[column];
    c.style = c.style.overlaidBy(style);
    s->plain.remove(column);
    s->plainDates.remove(column);
    return true;
}

bool WorkbookWriter::writeNumber(int sheet, int row, int column, double value, const CellStyle &style)
{
    SheetState *s = d->sheetAt(sheet);
    if (!s || !d->inSheet(row, column))
        return false;
    const lxw_error e = worksheet_write_number(s->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value,
                                               d->cellFormat(*s, column, style));
    return d->placed(*s, e, row, column);
}

bool WorkbookWriter::writeText(int sheet, int row, int column, const QString &text, const CellStyle &style)
{
    SheetState *s = d->sheetAt(sheet);
    if (!s || !d->inSheet(row, column))
        return false;
    // An empty text is an empty cell: the spreadsheet keeps no empty string.
    if (text.isEmpty())
        return writeEmpty(sheet, row, column, style);
    const lxw_error e = worksheet_write_string(s->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                               text.toUtf8().constData(), d->cellFormat(*s, column, style));
    return d->placed(*s, e, row, column);
}

bool WorkbookWriter::writeDateTime(int sheet, int row, int column, const QDateTime &value, const CellStyle &style)
{
    SheetState *s = d->sheetAt(sheet);
    if (!s || !d->inSheet(row, column))
        return false;
    if (!value.isValid() || value.date().year() < 1900 || value.date().year() > 9999)
        return writeEmpty(sheet, row, column, style);
    const QDate date = value.date();
    const QTime time = value.time();
    lxw_datetime dt = {date.year(), date.month(), date.day(), time.hour(), time.minute(),
                       time.second() + time.msec() / 1000.0};
    const lxw_error e = worksheet_write_datetime(s->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), &dt, d->dateFormat(*s, column, style));
    return d->placed(*s, e, row, column);
}

bool WorkbookWriter::writeEmpty(int sheet, int row, int column, const CellStyle &style)
{
    SheetState *s = d->sheetAt(sheet);
    if (!s || !d->inSheet(row, column))
        return false;
    lxw_format *f = d->cellFormat(*s, column, style);
    if (!f)
        return true; // nothing to keep: the cell is simply not there
    const lxw_error e = worksheet_write_blank(s->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), f);
    return d->placed(*s, e, row, column);
}

bool WorkbookWriter::writeValue(int sheet, int row, int column, const QVariant &value, const CellStyle &style)
{
    if (!value.isValid() || value.isNull())
        return writeEmpty(sheet, row, column, style);
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::SChar:
        return writeNumber(sheet, row, column, value.toDouble(), style);
    case QMetaType::Bool:
        return writeNumber(sheet, row, column, value.toBool() ? 1 : 0, style);
    case QMetaType::QDateTime:
        return writeDateTime(sheet, row, column, value.toDateTime(), style);
    case QMetaType::QDate:
        return writeDateTime(sheet, row, column, value.toDate().startOfDay(), style);
    default:
        return writeText(sheet, row, column, value.toString(), style);
    }
}

bool WorkbookWriter::mergeRange(int sheet, const CellRange &range, const QVariant &value, const CellStyle &style)
{
    SheetState *s = d->sheetAt(sheet);
    if (!s || !d->inSheet(range.firstRow, range.firstColumn) || !d->inSheet(range.lastRow, range.lastColumn))
        return false;
    if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn
        || (range.lastRow == range.firstRow && range.lastColumn == range.firstColumn))
        return d->fail(QStringLiteral("a merged range needs at least two cells"));
    // The merge writes an empty first cell and styled blanks beside it; the
    // value then replaces the first cell, in its own type.
    lxw_format *f = d->format(d->resolved(*s, range.firstColumn, style));
    const lxw_error e = worksheet_merge_range(s->sheet, lxw_row_t(range.firstRow - 1), lxw_col_t(range.firstColumn - 1),
                                              lxw_row_t(range.lastRow - 1), lxw_col_t(range.lastColumn - 1), "", f);
    if (e != LXW_NO_ERROR)
        return d->failLxw(e, QStringLiteral("merging rows %1 to %2").arg(range.firstRow).arg(range.lastRow));
    // Unstyled blanks are no cells: the rows hold something only with a style.
    if (f) {
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            s->placed(row);
    }
    return writeValue(sheet, range.firstRow, range.firstColumn, value, style);
}

bool WorkbookWriter::save()
{
    if (d->saved || !d->book)
        return d->fail(d->error.isEmpty() ? QStringLiteral("the workbook %1 is already saved").arg(d->path) : d->error);
    // A workbook that could not be written whole (a full disk, a file size
    // limit) is removed: a broken file would be taken for the report.
    const auto removeBroken = [this] {
        if (QFileInfo(d->path).isFile())
            QFile::remove(d->path);
    };
    if (!d->flushColumns() || !d->rowsKept()) {
        // The file is still written so nothing half-done stays behind in
        // the temporary folder; the failure stands.
        const QString why = d->error;
        workbook_close(d->book);
        d->saved = true;
        removeBroken();
        return d->fail(why);
    }
    const lxw_error e = workbook_close(d->book);
    d->saved = true;
    if (e != LXW_NO_ERROR) {
        removeBroken();
        return d->fail(QStringLiteral("the workbook %1 could not be written: %2").arg(d->path, QString::fromUtf8(lxw_strerror(e))));
    }
    // The writer does not see every failed write (one that fails inside the
    // C library's buffer is lost to it, in the workbook or in a temporary
    // file it is made from), so the file is read back, every part of it.
    std::vector<int> rows;
    rows.reserve(d->sheets.size());
    for (const SheetState &s : d->sheets)
        rows.push_back(s.rowCount);
    const QString damage = workbook::damageIn(d->path, rows);
    if (!damage.isEmpty()) {
        removeBroken();
        return d->fail(QStringLiteral("the workbook %1 could not be written whole: %2 (is the disk full?)")
                           .arg(d->path, damage));
    }
    return true;
}

bool WorkbookWriter::isSaved() const
{
    return d->saved;
}

QString WorkbookWriter::path() const
{
    return d->path;
}

QString WorkbookWriter::errorString() const
{
    return d->error;
}

} // namespace vt
