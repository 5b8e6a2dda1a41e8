#pragma once

// Writing an .xlsx workbook: the program's stand-in for driving a
// spreadsheet application. The reports fill a sheet cell by cell and save
// it as a file the desktop then opens.
//
// Rows and columns count from 1, as a spreadsheet shows them (row 1,
// column 3 is C1). Formatting follows the spreadsheet's own layering: a
// cell shows the sheet's style, overlaid by its column's style, overlaid by
// the cell's own; a style field left unset takes the layer below.
//
//     WorkbookWriter book(path);
//     const int sheet = book.addSheet(QStringLiteral("Personel Raporu"));
//     book.setSheetStyle(sheet, CellStyle::font(u"Calibri"_s, 8).centred());
//     book.mergeRange(sheet, {1, 1, 1, 6}, title, CellStyle().withSize(14).withBold());
//     book.writeNumber(sheet, 4, 1, 17);
//     if (!book.save()) ... book.errorString() ...

#include "platform/workbookcommon.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace vt {

struct CellStyle
{
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<HorizontalAlign> align;
    std::optional<QString> numberFormat;

    CellStyle withFont(const QString &name) const { CellStyle s = *this; s.fontName = name; return s; }
    CellStyle withSize(double points) const { CellStyle s = *this; s.fontSize = points; return s; }
    CellStyle withBold(bool on = true) const { CellStyle s = *this; s.bold = on; return s; }
    CellStyle withAlign(HorizontalAlign a) const { CellStyle s = *this; s.align = a; return s; }
    CellStyle centred() const { return withAlign(HorizontalAlign::Centre); }
    CellStyle withNumberFormat(const QString &format) const { CellStyle s = *this; s.numberFormat = format; return s; }

    // This style with every field `over` sets taken from `over`.
    CellStyle overlaidBy(const CellStyle &over) const;
    bool operator==(const CellStyle &) const = default;
};

class WorkbookWriter
{
public:
    static constexpr int MaxRows = workbook::MaxRows;
    static constexpr int MaxColumns = workbook::MaxColumns;
    static constexpr int MaxSheetNameLength = 31;
    // The most characters a cell's text holds.
    static constexpr int MaxTextLength = 32767;

    struct Options
    {
        // Streams each finished row to a temporary file instead of keeping
        // the sheet in memory: rows must then be written in order, top to
        // bottom. For reports of many rows.
        bool constantMemory = false;
        // Folder for the writer's temporary files; empty for the folder
        // the workbook is written to.
        QString temporaryFolder;
        // The workbook takes a name only where nothing stands, a link
        // included: when something took the path's name meanwhile, the
        // next free one of numberedName(path, 2), (path, 3), ... and
        // path() says which (numbered from the series path belongs to:
        // "Rapor (2).xlsx" goes on as "Rapor (3).xlsx"). For a folder
        // others may write to: nothing of theirs is replaced or followed,
        // and the workbook is readable by the operator's account alone.
        // Off, an older file of the name is replaced.
        bool newFileOnly = false;
    };

    // The workbook is made under a temporary name in the path's folder and
    // takes the path's name only when save() finds it whole: until then an
    // older file of that name stays as it was. A link at the name is never
    // followed: it is replaced itself (or, with newFileOnly, passed by).
    // A device (/dev/full, a pipe) is written straight, unless newFileOnly.
    // A folder where no file can be made is told by every call after,
    // save() included.
    explicit WorkbookWriter(const QString &path, const Options &options);
    explicit WorkbookWriter(const QString &path) : WorkbookWriter(path, Options()) {}
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // The n-th name of path's series: path itself for n <= 1, else its
    // name with " (n)" before the ending ("Rapor (2).xlsx").
    static QString numberedName(const QString &path, int n);
    // Whether anything stands at path: a file, a folder, a device or a
    // link, dangling or not (never followed).
    static bool nameTaken(const QString &path);

    // A name the file format accepts: the characters : \ / ? * [ ] become
    // blanks, a leading or trailing apostrophe is dropped, the name is cut
    // to 31 characters and an empty result becomes "Sheet1".
    static QString cleanSheetName(const QString &name);

    // The new sheet's index (from 0), or -1 when the name is refused (see
    // cleanSheetName) or already taken; errorString() says why.
    int addSheet(const QString &name);
    int sheetCount() const;

    // The style under every cell of the sheet (a spreadsheet's "all cells").
    bool setSheetStyle(int sheet, const CellStyle &style);
    // Width in characters as the spreadsheet shows it; a style for every
    // cell of the column. Each call for a column replaces the field it sets.
    bool setColumnWidth(int sheet, int column, double width);
    bool setColumnStyle(int sheet, int column, const CellStyle &style);

    // Each write places one cell; false (with errorString()) for a cell
    // outside the sheet, an unknown sheet, a row above the last one written
    // in constant-memory mode, or a workbook already saved.
    bool writeNumber(int sheet, int row, int column, double value, const CellStyle &style = {});
    // A text longer than MaxTextLength is cut to it and listed in textsCut().
    bool writeText(int sheet, int row, int column, const QString &text, const CellStyle &style = {});
    // A date-time cell shows in its number format; with none set on any
    // layer it gets "yyyy-mm-dd hh:mm:ss" so it never shows as a bare serial
    // number. An invalid date-time, or one before 1900, writes an empty cell.
    bool writeDateTime(int sheet, int row, int column, const QDateTime &value, const CellStyle &style = {});
    // An empty cell that still carries its style.
    bool writeEmpty(int sheet, int row, int column, const CellStyle &style = {});
    // By the value's type: numbers, texts, date-times and dates as above, a
    // Boolean as 1/0, Null or invalid as empty; anything else as its text.
    bool writeValue(int sheet, int row, int column, const QVariant &value, const CellStyle &style = {});

    // Merges the range; its first cell gets `value` (a merge keeps only the
    // first cell's content), the others stay empty with the same style.
    bool mergeRange(int sheet, const CellRange &range, const QVariant &value, const CellStyle &style = {});

    // Writes the file, reads it back, and gives it its name. False with
    // errorString() naming the path and the system's reason when it cannot
    // be written whole (a full disk, in the workbook's folder or the
    // temporary one; a file size limit; a folder gone), and no file of
    // the writer's is left behind. After save() the writer accepts nothing
    // more.
    bool save();
    bool isSaved() const;
    // The workbook's name: the path asked for, or with newFileOnly the
    // free one save() took.
    QString path() const;
    QString errorString() const;

    // A cell whose text was cut to MaxTextLength; length is the text's own.
    struct TextCut
    {
        int sheet;
        int row;
        int column;
        int length;
        bool operator==(const TextCut &) const = default;
    };
    const std::vector<TextCut> &textsCut() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

namespace workbook {

// Moves a file to a name without replacing what stands there: 0, or -1
// with errno (EEXIST when the name is taken).
using MoveWithoutReplacing = int (*)(const char *from, const char *to);
// renameat2 with RENAME_NOREPLACE; EINVAL or ENOSYS where the file system
// or the kernel does not know the flag.
int renameNoReplace(const char *from, const char *to);
// link(): a second name for the file; EPERM (or ENOSYS, EOPNOTSUPP) where
// the file system has no hard links.
int hardLink(const char *from, const char *to);

// The endings of the files SQLite keeps beside a database ("-journal",
// "-wal", "-shm"): a database's name is taken while any of them stands,
// since whatever opens a file of that name would take such a file for its
// own (and roll a stranger's journal into it).
const QStringList &databaseCompanions();
// Whether anything stands at path or at path with one of the endings
// (WorkbookWriter::nameTaken of each).
bool nameTaken(const QString &path, const QStringList &takenBeside);

// Makes a new empty file at a name that must be free (open() with O_CREAT |
// O_EXCL): its descriptor, or -1 with errno (EEXIST when the name is taken).
using CreateNew = int (*)(const char *name);
int createNew(const char *name);

// How many names of a series moveToFreeName tries before it gives up: a
// folder whose names are all taken, or another program that takes every
// name as it is reserved, ends the move with EEXIST instead of holding the
// caller for ever.
inline constexpr int kFreeNameTries = 5000;

// How moveToFreeName takes a name. move, link and create are the system's
// calls; tests put refusals (or another program's doings) in their place.
struct FreeNameMove
{
    MoveWithoutReplacing move = renameNoReplace;
    MoveWithoutReplacing link = hardLink;
    CreateNew create = createNew;
    // Files beside a name that take it too (databaseCompanions for a
    // database); none for a workbook.
    QStringList takenBeside;
};

// Gives the file at from the first name of path's series (numberedName)
// where nothing stands (nor a file of how.takenBeside beside it, looked at
// before each try), path first: a path numbered already ("Rapor
// (2).xlsx") goes on with the numbers after its own in the series of its
// base name ("Rapor (3).xlsx", never "Rapor (2) (2).xlsx").
// Through how.move; where the file system refuses it (EINVAL, ENOSYS),
// through how.link and unlink() of from; where the file system has no
// links either (EPERM, ENOSYS, EOPNOTSUPP), the name is reserved by
// creating an empty file there exclusively (O_CREAT | O_EXCL) and from is
// renamed onto that reservation, which replaces only the empty file this
// call made; a move that then fails removes the reservation. Never a plain
// rename onto a name this call did not reserve, which would replace
// whatever took the name meanwhile. The name taken, or empty with errno
// set: EEXIST after kFreeNameTries names that were all taken.
QString moveToFreeName(const QString &from, const QString &path, const FreeNameMove &how);
QString moveToFreeName(const QString &from, const QString &path, MoveWithoutReplacing move = renameNoReplace);

} // namespace workbook

} // namespace vt
