#pragma once

// The import of card holders and access groups from a workbook, in two
// stages, without widgets:
//
// Staging reads the first worksheet of a workbook in the data folder's
// backup folder row by row into RawUsers or RawGroups. The workbook is read
// in a worker thread while the event loop turns, so "Durdur" is heard from
// the start. Column 1 ends the rows; a row is staged when its key cell
// reads as a number other than 0. Each staged value is kept as its column's
// type holds it, or left empty when the cell is; a text longer than its
// column, or a key column's cell that is no number it takes (not a number,
// not whole after rounding within 32 bits), refuses its row, which the
// closing message names. Such a cell in a number column the row can do
// without (a group, company or department number) leaves that column
// empty: the row is staged and named apart. The staging table is emptied
// and the rows are written in pieces, each a short transaction of its own
// between turns of the event loop, never with the loop inside one, and
// with a pause between two in which the loop turns and the file is
// another station's to take: the window repaints, "Durdur" is heard and no
// other station waits for the file longer than a piece takes, however
// large the table or the workbook. Only rows a committed transaction
// stored are counted; a write the database refuses for any reason but the
// row itself (a full disk, a read-only file) ends the run and is told as a
// failure with its reason (and, while the table was being emptied, with
// how many of its rows were deleted). A run is marked in its staging table
// from its start to its end, so that one a kill or a failure cut short is
// known after a restart: "Kaydet" says so and asks.
//
// The transfer adds the staged rows that the live table (Users or
// GroupsMaster) lacks, in one transaction with the clearing it was asked
// for: a failure leaves the live table as it was. Each key is tested
// against the table itself. Rows whose key the table has already and rows
// its own constraints refuse are counted together as not added and told;
// any other refused write fails the transfer, with its reason.

#include "database/database.h"
#include "platform/workbookcommon.h"
#include "settings/messageservice.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace vt {
class WorkbookReader;
}

namespace vt::masterdata {

enum class ImportKind { Users, Groups };

// A staged column: its name in the staging table, whether it holds a
// number (32-bit) or a text of up to 50 characters, and whether it is one
// of the row's keys (not null in the table).
struct StagedColumn
{
    const char *name;
    bool number;
    bool key = false;
};

// The staged columns of a kind, in the order of the window's column boxes;
// the first is the row's key.
const QList<StagedColumn> &stagedColumns(ImportKind kind);

// The value a cell keeps in a staged column: a number column takes a number
// (or a text that is one) that is whole after rounding and fits 32 bits; a
// text column takes a number's text or a text of up to 50 characters.
// Anything else, and an empty cell, is Null.
QVariant stagedValue(const QVariant &cell, bool numberColumn);

// The condition that tells the staged rows of a staging table from the row
// that marks a run begun and not ended (an SQL condition on the table's
// own columns).
QString stagedRowsFilter(ImportKind kind);

// A file name as typed or picked, reduced to a bare name: no folder, no
// separators of either kind, no "." or "..". Empty when nothing is left.
QString bareFileName(const QString &typed);

struct StageOutcome
{
    bool opened = false;   // the workbook could be read
    bool stopped = false;  // "Durdur" ended the reading or the rows
    int stoppedAfterRow = 0; // the worksheet row "Durdur" came after (0: before the first)
    bool failed = false;   // a write failed (reason in failure); the run ended
    int staged = 0;        // rows the staging table took and kept
    int refused = 0;       // rows it refused (a key missing or repeated, a text too long)
    QStringList tooLong;   // "row (column)" of each text longer than its column
    QStringList notNumbers; // "row (columns)" of each key column that holds no number it takes
    // "row (columns)" of each row staged with a number column left empty
    // because its cell holds no number it takes.
    QStringList numbersLeftEmpty;
    WorkbookRefusal readError; // why the workbook could not be read (translated when shown)
};

struct TransferOutcome
{
    bool done = false;     // committed
    int added = 0;
    int kept = 0;          // keys the live table had already
    int refused = 0;       // rows the live table refused
    // What the closing message counts as not added: a row whose key the
    // table kept is not added either, so the two counts make the rows
    // staged.
    int notAdded() const { return kept + refused; }
};

class Importer
{
public:
    struct Services
    {
        db::Database &db;
        MessageService &messages;
        QString backupFolder;
    };
    explicit Importer(Services services);

    // --- hooks the window (or a test) sets ---
    // One turn of the event loop; called between rows, with no transaction
    // open.
    std::function<void()> processEvents;
    // The column boxes' texts in the order of stagedColumns(kind), read
    // again for every row.
    std::function<QStringList(ImportKind)> columnBoxes;
    // Called when the staging table was emptied, after batches of staged
    // rows reached it (no sooner than gridRefreshMilliseconds after the
    // last call) and once at the end of a run.
    std::function<void(ImportKind)> stagedRowsChanged;
    // The main window's busy state around the transfer.
    std::function<void(bool)> setBusy;
    // Called after a transfer changed the live table (and after a clearing
    // that was committed).
    std::function<void(ImportKind)> liveTableChanged;

    // The most rows one transaction stages, and the longest a staged row
    // waits before it is written (no sooner than the pause allows).
    int batchRows = 2000;
    int batchMilliseconds = 100;
    // The rows of an earlier run the first transaction deletes while the
    // staging table is emptied; the next ones take about pieceMilliseconds
    // each, and never more than four times as many rows.
    int deleteRows = 5000;
    int pieceMilliseconds = 100;
    // The least time between two transactions of a run, in which the event
    // loop turns and the file is free: longer than the 100 ms in which a
    // station waiting for the file (SQLite's busy wait) looks again.
    int pauseMilliseconds = 150;
    // The shortest time between two stagedRowsChanged calls of a run.
    int gridRefreshMilliseconds = 250;

    // Stage 1. fileBox is the text of the file box; skipFirstRow the
    // first-row check box. Asks, tells and returns what happened.
    StageOutcome stage(ImportKind kind, const QString &fileBox, bool skipFirstRow);
    // Sets the stop flag the row loop tests once per row.
    void requestStop() { m_stopRequested = true; }
    bool running() const { return m_running; }
    // True while a run reads its workbook, before the first row.
    bool reading() const { return m_reading; }
    const QString &backupFolder() const { return m_s.backupFolder; }

    // Stage 2.
    TransferOutcome transfer(ImportKind kind, bool clearFirst);

    // How many rows a staging table holds.
    int stagedCount(ImportKind kind) const;
    // True when the last staging run of the table began and did not end
    // (the program was killed, or a write failed part way): its rows are
    // not a whole run.
    db::Result<bool> runLeftUnended(ImportKind kind) const;

private:
    StageOutcome readRows(ImportKind kind, const QString &path, bool skipFirstRow);
    bool readWorkbook(WorkbookReader &reader, const QString &path, StageOutcome &outcome);
    struct PendingRow
    {
        QVariantList values;
        QString numbersLeftEmpty; // "row (columns)", or empty
    };
    bool flush(ImportKind kind, QList<PendingRow> &pending, StageOutcome &outcome);
    // Empties the staging table in pieces; false, with m_writeFailure set,
    // when a piece failed (deleted says how many rows went before).
    bool emptyStaging(ImportKind kind, qint64 &deleted);
    // Turns the event loop until pauseMilliseconds have passed since the
    // last transaction of the run ended.
    void pauseAfterWrite();

    Services m_s;
    bool m_stopRequested = false;
    bool m_running = false;
    bool m_reading = false;
    db::Status m_writeFailure = db::Status::success();
    QElapsedTimer m_sinceShown;
    QElapsedTimer m_sinceWrite; // since the last transaction of the run ended
};

} // namespace vt::masterdata
