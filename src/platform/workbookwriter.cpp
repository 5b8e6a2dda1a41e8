#include "platform/workbookwriter.h"

#include "platform/workbookcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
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

// The system's words for a failed call ("No space left on device").
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The failures of workbook_close that come from a failed system call, whose
// errno the library leaves as the call set it.
bool failedInTheSystem(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_CLOSE:
        return true;
    default:
        return false;
    }
}

// The library makes every temporary file it writes through lxw_tmpfile:
// the rows of a constant-memory sheet, and each part before it goes into
// the zip. A write to one that fails (a full disk, a file size limit) is
// lost to the library, and errno with it, long before the workbook is
// found damaged. So the files it gets are ours: their writes go straight
// to the system, and the first one that fails leaves its errno with the
// writer whose call made the file.
struct TemporaryFile;

// A writer's temporary files.
struct TemporaryFiles
{
    // The first write to one of them that failed, as errno said then; 0
    // while none has.
    int firstError = 0;
    // Those still open. The library closes each one it finishes with, but
    // not those of a workbook it frees unsaved: those (and their
    // descriptors, and the disk they hold) the writer closes itself.
    std::set<TemporaryFile *> open;

    void closeAll();
};

// The files of the writer whose call is running on this thread.
thread_local TemporaryFiles *t_temporaryFiles = nullptr;

struct TemporaryFile
{
    int fd;
    TemporaryFiles *owner;
    FILE *stream = nullptr;
};

void TemporaryFiles::closeAll()
{
    // Closing one takes it out of the set.
    while (!open.empty())
        std::fclose((*open.begin())->stream);
}

ssize_t temporaryRead(void *cookie, char *buffer, size_t size)
{
    const auto *file = static_cast<TemporaryFile *>(cookie);
    ssize_t n;
    do
        n = ::read(file->fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

ssize_t temporaryWrite(void *cookie, const char *buffer, size_t size)
{
    const auto *file = static_cast<TemporaryFile *>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(file->fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (file->owner && file->owner->firstError == 0)
                file->owner->firstError = n < 0 ? errno : EIO;
            return done > 0 ? ssize_t(done) : -1;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

int temporarySeek(void *cookie, off64_t *offset, int whence)
{
    const auto *file = static_cast<TemporaryFile *>(cookie);
    const off64_t at = ::lseek64(file->fd, *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int temporaryClose(void *cookie)
{
    auto *file = static_cast<TemporaryFile *>(cookie);
    if (file->owner)
        file->owner->open.erase(file);
    const int closed = ::close(file->fd);
    delete file;
    return closed;
}

// Sets the writer that the temporary files made meanwhile belong to.
class TemporaryWrites
{
public:
    explicit TemporaryWrites(TemporaryFiles *files) : m_before(t_temporaryFiles) { t_temporaryFiles = files; }
    ~TemporaryWrites() { t_temporaryFiles = m_before; }
    TemporaryWrites(const TemporaryWrites &) = delete;
    TemporaryWrites &operator=(const TemporaryWrites &) = delete;

private:
    TemporaryFiles *m_before;
};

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
    // Why the rows' temporary file (constant-memory mode) stopped taking
    // rows, as errno said right after the write that failed; 0 while it takes them.
    int rowsError = 0;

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

} // namespace vt

// A file without a name in tmpdir (the system's temporary folder without
// one), gone when closed, as the library's own; null with errno set when it
// cannot be made.
FILE *lxw_tmpfile(char *tmpdir)
{
    using namespace vt;
    QByteArray folder = tmpdir && *tmpdir ? QByteArray(tmpdir) : QFile::encodeName(QDir::tempPath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, unlinked at once.
        QByteArray name = folder + "/.vt480-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0) {
        if (t_temporaryFiles && t_temporaryFiles->firstError == 0)
            t_temporaryFiles->firstError = errno;
        return nullptr;
    }
    auto *file = new TemporaryFile{fd, t_temporaryFiles};
    const cookie_io_functions_t io = {temporaryRead, temporaryWrite, temporarySeek, temporaryClose};
    FILE *stream = ::fopencookie(file, "w+", io);
    if (!stream) {
        const int why = errno;
        ::close(fd);
        delete file;
        errno = why;
        return nullptr;
    }
    file->stream = stream;
    if (file->owner)
        file->owner->open.insert(file);
    return stream;
}

namespace vt {

struct WorkbookWriter::Private
{
    QString path;
    // Where the library writes: a temporary name beside the workbook,
    // renamed to it once the file is whole and checked; the path itself
    // for a device.
    QString writtenPath;
    bool direct = false;
    bool newFileOnly = false;
    QByteArray encodedPath;
    QByteArray temporaryFolder;
    lxw_workbook *book = nullptr;
    bool saved = false;
    // Why the writer could not start; told by every call after.
    QString startError;
    // The library's temporary files made for this workbook.
    TemporaryFiles temporary;
    QString error;
    std::vector<TextCut> cuts;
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

    // Why nothing more can be written, or empty.
    QString closed() const
    {
        if (!startError.isEmpty())
            return startError;
        if (saved || !book)
            return QStringLiteral("the workbook %1 is already saved").arg(path);
        return {};
    }

    SheetState *sheetAt(int index)
    {
        if (const QString why = closed(); !why.isEmpty()) {
            fail(why);
            return nullptr;
        }
        if (index < 0 || index >= int(sheets.size())) {
            fail(QStringLiteral("no sheet %1").arg(index));
            return nullptr;
        }
        return &sheets[size_t(index)];
    }

    // The outcome of a write that places a cell. In constant-memory mode a
    // new row sends the one before to the rows' temporary file; a write
    // there that failed is seen here, in the same call, while errno still
    // holds its reason, and every write after it fails: those rows are lost.
    bool placed(SheetState &sheet, lxw_error e, int row, int column)
    {
        if (e != LXW_NO_ERROR)
            return failLxw(e, QStringLiteral("row %1, column %2").arg(row).arg(column));
        if (sheet.rowsError != 0)
            return rowsLost(sheet);
        if (constantMemory && row != sheet.lastRowUsed) {
            FILE *rowsFile = sheet.sheet->optimize_tmpfile;
            if (rowsFile && std::ferror(rowsFile)) {
                sheet.rowsError = temporary.firstError != 0 ? temporary.firstError : EIO;
                return rowsLost(sheet);
            }
        }
        sheet.placed(row);
        return true;
    }

    bool rowsLost(const SheetState &sheet)
    {
        return fail(QStringLiteral("the workbook %1 could not be written: the rows of sheet \"%2\" could not "
                                   "be kept in a temporary file in %3 (%4)")
                        .arg(path, sheet.name, temporaryFolderName(), systemReason(sheet.rowsError)));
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
    // disk) leaves rows out of it for good. The last rows are still in the
    // file's buffer: their flush is the last write that may fail.
    bool rowsKept()
    {
        if (!constantMemory)
            return true;
        for (SheetState &sheet : sheets) {
            FILE *rowsFile = sheet.sheet->optimize_tmpfile;
            if (sheet.rowsError == 0 && rowsFile) {
                const bool flushed = std::fflush(rowsFile) == 0;
                if (!flushed || std::ferror(rowsFile))
                    sheet.rowsError = temporary.firstError != 0 ? temporary.firstError : EIO;
            }
            if (sheet.rowsError != 0)
                return rowsLost(sheet);
        }
        return true;
    }

    // The temporary file and its name let go of; the path named by the
    // caller is left as it was.
    void discard()
    {
        if (!direct && !writtenPath.isEmpty())
            ::unlink(QFile::encodeName(writtenPath).constData());
        writtenPath.clear();
    }

    bool failWritten(const QString &why)
    {
        discard();
        return fail(QStringLiteral("the workbook %1 could not be written: %2").arg(path, why));
    }

    // The whole, checked file to the disk and under its name.
    bool commit()
    {
        if (direct)
            return true;
        const int fd = ::open(QFile::encodeName(writtenPath).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return failWritten(systemReason(errno));
        const bool synced = ::fsync(fd) == 0;
        const int syncError = errno;
        ::close(fd);
        if (!synced)
            return failWritten(systemReason(syncError));
        if (newFileOnly) {
            const QString taken = workbook::moveToFreeName(writtenPath, path);
            if (taken.isEmpty())
                return failWritten(systemReason(errno));
            path = taken;
        } else if (::rename(QFile::encodeName(writtenPath).constData(), QFile::encodeName(path).constData()) != 0) {
            // rename() replaces a link at the name, never what it names.
            return failWritten(systemReason(errno));
        }
        writtenPath.clear();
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
QString temporaryFolderFor(const QString &path, const WorkbookWriter::Options &options, bool direct)
{
    if (!options.temporaryFolder.isEmpty())
        return options.temporaryFolder;
    if (direct)
        return {};
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

// What stands at a name, the name itself (a link is not followed); a
// zeroed mode where nothing does.
mode_t standing(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Where a file name's ending (".xlsx") starts: its size for a name
// without one (a leading dot starts the name).
qsizetype endingAt(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot <= slash + 1 ? path.size() : dot;
}

} // namespace

QString WorkbookWriter::numberedName(const QString &path, int n)
{
    if (n <= 1)
        return path;
    const qsizetype dot = endingAt(path);
    return path.left(dot) + QStringLiteral(" (%1)").arg(n) + path.mid(dot);
}

bool WorkbookWriter::nameTaken(const QString &path)
{
    return standing(path) != 0;
}

WorkbookWriter::WorkbookWriter(const QString &path, const Options &options)
    : d(std::make_unique<Private>())
{
    d->path = path;
    d->newFileOnly = options.newFileOnly;
    const mode_t there = standing(path);
    if (!options.newFileOnly && (S_ISCHR(there) || S_ISBLK(there) || S_ISFIFO(there) || S_ISSOCK(there))) {
        // A device or a pipe has no name to take: written straight.
        d->direct = true;
        d->writtenPath = path;
    } else {
        // The workbook is made under a temporary name in its own folder
        // (so the rename is one step on one disk) and takes its name only
        // when whole: a failure or a killed program never leaves a broken
        // file under the report's name, nor harms an older file of it. A
        // link at the name is not followed: in a folder others write to,
        // it may be theirs, pointing at a file of the operator's.
        const QFileInfo named(path);
        QByteArray name = QFile::encodeName(named.dir().filePath(QLatin1Char('.') + named.fileName()))
                          + ".XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            d->startError = QStringLiteral("the workbook %1 cannot be written: %2").arg(path, systemReason(errno));
            d->error = d->startError;
            return;
        }
        d->writtenPath = QFile::decodeName(name);
        // The workbook gets the older file's permissions (never those of
        // what a link names), or a new file's; in a folder others write to
        // (the system's temporary folder), the operator's account alone
        // reads it.
        mode_t mode = 0;
        if (!options.newFileOnly && S_ISREG(there)) {
            mode = there & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = (options.newFileOnly ? 0600 : 0666) & ~mask;
        }
        ::fchmod(fd, mode);
        ::close(fd);
    }
    d->encodedPath = QFile::encodeName(d->writtenPath);
    d->temporaryFolder = QFile::encodeName(temporaryFolderFor(path, options, d->direct));
    d->constantMemory = options.constantMemory;
    lxw_workbook_options o = {};
    o.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    o.tmpdir = d->temporaryFolder.isEmpty() ? nullptr : d->temporaryFolder.data();
    // Large reports pass the 4 GB a plain zip member may hold only in
    // theory; ZIP64 costs nothing for small files and every reader knows it.
    o.use_zip64 = LXW_TRUE;
    const TemporaryWrites watched(&d->temporary);
    d->book = workbook_new_opt(d->encodedPath.constData(), &o);
    if (!d->book) {
        d->startError = QStringLiteral("cannot start the workbook %1").arg(path);
        d->error = d->startError;
        d->discard();
    }
}

WorkbookWriter::~WorkbookWriter()
{
    // An unsaved workbook is dropped without writing anything.
    if (d->book && !d->saved)
        lxw_workbook_free(d->book);
    d->temporary.closeAll();
    d->discard();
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
    if (const QString why = d->closed(); !why.isEmpty()) {
        d->fail(why);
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
    const int failedBefore = d->temporary.firstError;
    errno = 0;
    const TemporaryWrites watched(&d->temporary);
    lxw_worksheet *ws = workbook_add_worksheet(d->book, name.toUtf8().constData());
    if (!ws) {
        // The name passed the checks above: in constant-memory mode the
        // sheet's temporary file could not be made.
        const int why = failedBefore == 0 && d->temporary.firstError != 0 ? d->temporary.firstError : errno;
        d->fail(d->constantMemory
                    ? QStringLiteral("the sheet \"%1\" cannot be started: no temporary file can be made in %2 (%3)")
                          .arg(name, d->temporaryFolderName(), systemReason(why != 0 ? why : EIO))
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
    // A cell holds no more: the start of a longer text goes in, and the cell
    // is listed among the cut ones (a pair of surrogates stays whole).
    QStringView kept(text);
    if (kept.size() > MaxTextLength) {
        kept = kept.left(MaxTextLength);
        if (kept.back().isHighSurrogate())
            kept.chop(1);
    }
    const lxw_error e = worksheet_write_string(s->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                               kept.toUtf8().constData(), d->cellFormat(*s, column, style));
    if (!d->placed(*s, e, row, column))
        return false;
    if (kept.size() < text.size())
        d->cuts.push_back({sheet, row, column, int(text.size())});
    return true;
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
    if (const QString why = d->closed(); !why.isEmpty())
        return d->fail(why);
    if (!d->flushColumns() || !d->rowsKept()) {
        // The file is still made so nothing half-done stays behind in the
        // temporary folder; the failure stands and the file goes.
        const QString why = d->error;
        workbook_close(d->book);
        d->saved = true;
        d->discard();
        return d->fail(why);
    }
    // A failed write to a temporary file the workbook is made from is the
    // first cause of whatever follows; the workbook's own file is opened
    // and written by the library, which leaves errno as its failed call set it.
    errno = 0;
    lxw_error e = LXW_NO_ERROR;
    {
        const TemporaryWrites watched(&d->temporary);
        e = workbook_close(d->book);
    }
    const int closeError = d->temporary.firstError != 0 ? d->temporary.firstError : errno;
    d->saved = true;
    if (e != LXW_NO_ERROR) {
        return d->failWritten(d->temporary.firstError != 0 || (failedInTheSystem(e) && closeError != 0)
                                  ? systemReason(closeError)
                                  : QString::fromUtf8(lxw_strerror(e)));
    }
    // The library does not see every failed write (one that fails inside
    // the C library's buffer is lost to it), so the file is read back,
    // every part of it.
    std::vector<int> rows;
    rows.reserve(d->sheets.size());
    for (const SheetState &s : d->sheets)
        rows.push_back(s.rowCount);
    const QString damage = workbook::damageIn(d->writtenPath, rows);
    if (!damage.isEmpty()) {
        // A file that reads back broken lost a write: the system's reason
        // for it, when a call failed, says more than the damage it left.
        return d->failWritten(closeError != 0 ? systemReason(closeError)
                                              : QStringLiteral("the file read back is damaged: %1").arg(damage));
    }
    return d->commit();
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

namespace workbook {

int renameNoReplace(const char *from, const char *to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

namespace {

// The series a name belongs to: its base name and its number in it
// ("Rapor (3).xlsx" is the third of "Rapor.xlsx"; a name without a number
// is the first of its own).
std::pair<QString, int> placeInSeries(const QString &path)
{
    const qsizetype dot = endingAt(path);
    const QStringView stem = QStringView(path).left(dot);
    if (!stem.endsWith(u')'))
        return {path, 1};
    const qsizetype open = stem.lastIndexOf(QLatin1String(" ("));
    if (open <= path.lastIndexOf(QLatin1Char('/')) + 1)
        return {path, 1};
    const QStringView digits = stem.sliced(open + 2, stem.size() - open - 3);
    bool isNumber = false;
    const int n = digits.toInt(&isNumber);
    // Only what numberedName writes: 2 and up, without a sign or a zero
    // before it.
    if (!isNumber || n < 2 || digits.front() < u'1' || digits.front() > u'9')
        return {path, 1};
    return {stem.left(open).toString() + path.mid(dot), n};
}

} // namespace

int hardLink(const char *from, const char *to)
{
    return ::link(from, to);
}

const QStringList &databaseCompanions()
{
    static const QStringList endings{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return endings;
}

bool nameTaken(const QString &path, const QStringList &takenBeside)
{
    if (WorkbookWriter::nameTaken(path))
        return true;
    return std::any_of(takenBeside.cbegin(), takenBeside.cend(),
                       [&path](const QString &ending) { return WorkbookWriter::nameTaken(path + ending); });
}

namespace {

// The move is refused for the file system's sake: it does not know the flag.
bool noFlag(int error)
{
    return error == EINVAL || error == ENOSYS;
}

// The link is refused for the file system's sake: it has no hard links.
bool noLinks(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// An empty file made at a name that was free, so a plain rename onto it
// replaces nothing but it.
class Reservation
{
public:
    Reservation(const QByteArray &name, CreateNew create) : m_name(name)
    {
        const int fd = create(name.constData());
        if (fd < 0)
            return;
        m_made = ::fstat(fd, &m_own) == 0;
        const int error = errno;
        ::close(fd);
        if (!m_made) {
            ::unlink(name.constData());
            errno = error;
        }
    }
    ~Reservation()
    {
        // Still the empty file made here: nobody else's, so it may go.
        const int error = errno;
        if (m_made && standsStill())
            ::unlink(m_name.constData());
        errno = error;
    }
    Reservation(const Reservation &) = delete;
    Reservation &operator=(const Reservation &) = delete;

    bool made() const { return m_made; }
    // The name still holds the empty file made here.
    bool standsStill() const
    {
        struct stat st = {};
        return ::lstat(m_name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == m_own.st_dev
               && st.st_ino == m_own.st_ino && st.st_size == 0;
    }
    // The reservation was taken by the file renamed onto it.
    void taken() { m_made = false; }

private:
    QByteArray m_name;
    struct stat m_own = {};
    bool m_made = false;
};

} // namespace

int createNew(const char *name)
{
    return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

QString moveToFreeName(const QString &from, const QString &path, const FreeNameMove &how)
{
    const QByteArray source = QFile::encodeName(from);
    enum class Way { Move, Link, Reserve };
    Way way = Way::Move;
    const auto [base, first] = placeInSeries(path);
    for (int tried = 0;; ++tried) {
        // Every name of the series taken, or taken again as soon as it is
        // reserved: no name will come.
        const qint64 n = qint64(first) + tried;
        if (tried >= kFreeNameTries || n > std::numeric_limits<int>::max()) {
            errno = EEXIST;
            return {};
        }
        const QString name = WorkbookWriter::numberedName(base, int(n));
        const auto companionStands = [&] {
            return std::any_of(how.takenBeside.cbegin(), how.takenBeside.cend(), [&name](const QString &ending) {
                return WorkbookWriter::nameTaken(name + ending);
            });
        };
        if (companionStands())
            continue;
        const QByteArray target = QFile::encodeName(name);
        if (way == Way::Move) {
            if (how.move(source.constData(), target.constData()) == 0)
                return name;
            if (errno == EEXIST)
                continue;
            if (!noFlag(errno))
                return {};
            way = Way::Link;
        }
        if (way == Way::Link) {
            // link() takes no name that is taken either, and the file keeps
            // its first name until the second one is sure.
            if (how.link(source.constData(), target.constData()) == 0) {
                ::unlink(source.constData());
                return name;
            }
            if (errno == EEXIST)
                continue;
            if (!noLinks(errno))
                return {};
            way = Way::Reserve;
        }
        Reservation reserved(target, how.create);
        if (!reserved.made()) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // A file that came beside the name meanwhile takes it after all;
        // a reservation another program replaced is left to it.
        if (companionStands() || !reserved.standsStill())
            continue;
        if (::rename(source.constData(), target.constData()) != 0)
            return {};
        reserved.taken();
        return name;
    }
}

QString moveToFreeName(const QString &from, const QString &path, MoveWithoutReplacing move)
{
    FreeNameMove how;
    how.move = move;
    return moveToFreeName(from, path, how);
}

} // namespace workbook

const std::vector<WorkbookWriter::TextCut> &WorkbookWriter::textsCut() const
{
    return d->cuts;
}

} // namespace vt
