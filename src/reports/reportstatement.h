#pragma once

// The statements of the access-record reports: a fixed head, then one
// clause per filter, each a pure function of what the operator chose. SQL
// text is built from fixed pieces and validated numbers only (panel, door
// and result numbers); every key, plate, flat and moment travels as a bound
// value, so an apostrophe in a plate or "1 OR 1=1" in a flat is just a text
// that matches nothing.
//
//     ReportStatement st(cardHolderReportHead());
//     st << panelClause(config, false, {1, 3}) << resultKindClause(1, true);
//     st.append(kNewestFirst);
//     rows.query(db, st.statement());
//
// Number lists open with 200, which no panel and no door has, so a list to
// which nothing was added matches no record.

#include "database/database.h"
#include "database/rowset.h"
#include "settings/messageservice.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace vt {
struct ConfigRecord;
class PanelTable;
} // namespace vt

namespace vt::reports {

// One of the ways into the records a list filter names: a panel (with the
// doors of a zone there), an operation code, or a code at one panel. Each is
// an equality on the leading columns of one of AccessDatas' indexes whose
// next column is the moment, so its records come off that index newest
// first with nothing to sort.
struct RecordArm
{
    int code = -1;      // Kod; -1: any
    int panel = 0;      // Panel ID; 0: any
    QList<int> doors;   // Kapi ID; empty: any
    // "AccessDatas.Kod = 5 AND AccessDatas.[Panel ID] = 3 AND ...", or
    // "1" (every record) when it names nothing.
    QString sql() const;
    // The same without the doors: what the index seeks (the doors follow
    // the moment in it, so they only sift what the walk meets).
    QString seek() const;
};

// One filter's piece of the WHERE part: text with a leading blank, and the
// values bound into it. Empty: the filter is left out.
struct ReportClause
{
    QString sql;
    db::Bindings bindings;
    // A list filter (panels, a zone, operation codes) says the ways into
    // the records it lists, which together match what its text matches and
    // never the same record twice.
    std::optional<QList<RecordArm>> arms = std::nullopt;
    // The text reads only the record's own columns (AccessDatas.*), with a
    // leading " AND ": a walk of AccessDatas alone can apply it.
    bool onRecord = false;
    // What of it an index seeks beside an arm, before the moment (a card
    // holder, a result code) or as the moment's range, with the same
    // values; empty when the walk can only sift for it.
    QString seek = QString();
    bool isEmpty() const { return sql.isEmpty(); }
};

// The fixed head of a report on AccessDatas, in its parts: what a row
// shows (up to FROM), the tables joined to the record, and a condition on
// the record's own columns (may be empty). text() is
//   <columns>FROM AccessDatas<joins>[ WHERE <records>]
struct ReportHead
{
    QString columns;
    QString joins;
    QString records;
    QString text() const;
};

// How a report is read in pieces: the first piece's rows, then as many as
// take about holdMs to read, none fewer than fewestRows and none more than
// mostRows (a few times the first piece: a process that loses the
// processor in the middle of a piece holds the file no longer in rows than
// one that keeps it); holdMs 0 keeps every piece at firstRows.
struct ReportPieces
{
    ReportPieces(int first = 2000, int hold = 100, int fewest = 500, int most = 8000,
                 std::function<void(int rows)> read = {})
        : firstRows(first), holdMs(hold), fewestRows(fewest), mostRows(most), pieceRead(std::move(read))
    {
    }
    int firstRows;
    int holdMs;
    int fewestRows;
    int mostRows;
    // Told the size of each piece as it is read, in the rows it is bounded
    // by (for a measure or a test).
    std::function<void(int rows)> pieceRead;
    // The pause before a read that met a deletion begins again (false: the
    // program is quitting, and the read goes on without another pause);
    // none: platform::pauseWork.
    std::function<bool(int ms)> pauseAfterDeletion = {};
};
// The size of the piece after one of `read` rows that held the file heldMs.
int nextPieceSize(const ReportPieces &pieces, int read, qint64 heldMs);

// A statement that groups or lists by one key (a card holder's number)
// read in pieces of ranges of that key, each its own short read. The
// pieces' text is the statement's with a key range wherever the builder
// put one (keyRange()); each piece covers the keys after the last piece's
// up to the key `size` driving rows on. The driving rows are
//   SELECT <key> <keysFrom> {WHERE|AND} <key> > :keyAfter ORDER BY <key>
// (the rows whose number makes a piece's work: records of a zone, card
// holders), which an index must give in key order. Every key the
// statement lists is above 0, and its ORDER BY begins with the key, so the
// pieces in key order give the rows of one read in its order.
struct KeyRanges
{
    QString key;
    QString keysFrom;
    db::Bindings keysBindings;
    // When this answers a row (no bound values), the statement is read in
    // one go: a piece of it would not give what one read gives.
    QString wholeIf;
    ReportPieces sizes;
};

class ReportStatement
{
public:
    explicit ReportStatement(QString head) : m_sql(head), m_pieceSql(std::move(head)) {}
    // A report on AccessDatas whose newest-first read in pieces may walk
    // the ways into the records its list filters name (arms()).
    explicit ReportStatement(const ReportHead &head);

    ReportStatement &operator<<(const ReportClause &clause);
    void append(const QString &fixedText)
    {
        m_sql += fixedText;
        m_pieceSql += fixedText;
    }

    const QString &sql() const { return m_sql; }
    const db::Bindings &bindings() const { return m_bindings; }
    db::Statement statement() const { return {m_sql, m_bindings}; }

    // "<column> > :pieceAfterN AND <column> <= :pieceLastN", put in place
    // of %1 in `around`, in the pieces' text only. A piece's range is its
    // key's only bound: SQLite walks an index from one lower bound, so a
    // fixed one beside it ("ID > 0") goes to the whole text alone
    // (appendEach).
    void keyRange(const QString &column, const QString &around = QStringLiteral(" AND %1"));
    // Text that differs between the whole statement and its pieces.
    void appendEach(const QString &whole, const QString &piece)
    {
        m_sql += whole;
        m_pieceSql += piece;
    }
    void readByKeyRanges(KeyRanges ranges) { m_keyRanges = std::move(ranges); }
    const std::optional<KeyRanges> &keyRanges() const { return m_keyRanges; }
    // The pieces' text with the range of keys after `after` up to `last`.
    db::Statement piece(const QVariant &after, const QVariant &last) const;

    // The ways into the records the statement's list filters name, each
    // walked on its own (several lists: the ways they share); none when no
    // list filter narrows the records. Only for a statement with a head in
    // parts.
    const std::optional<QList<RecordArm>> &arms() const { return m_arms; }
    // A newest-first piece over the arms, in two short reads. The first
    // finds the piece's moments: the count, the oldest and the newest
    // moment of the `rows` newest records the arms walk (older than
    // `before` when given), each arm straight off its index and the arms
    // merged in the moment's order. It seeks only what an index seeks (the
    // arm, a card holder or a result code, the dates), so it walks `rows`
    // records of the index whatever the other filters leave:
    //   SELECT COUNT(*), MIN(Tarih), MAX(Tarih) FROM (<arm> UNION ALL ...
    //   ORDER BY 1 DESC LIMIT <rows>)
    db::Statement armsMoments(int rows, const std::optional<QVariant> &before) const;
    // The second reads the statement itself over the records of the
    // moments from..to, which the arms give; only those are sorted.
    db::Statement armsPiece(const QVariant &from, const QVariant &to) const;
    // The same over the records without a moment, which come last.
    db::Statement armsUndated() const;

private:
    // The statement over the records the arms walk within `moments`.
    db::Statement overArms(const QString &moments) const;

    QString m_sql;
    QString m_pieceSql;
    db::Bindings m_bindings;
    int m_ranges = 0;
    std::optional<KeyRanges> m_keyRanges;
    // With a head in parts: where "FROM AccessDatas" stands in m_sql, the
    // conditions on the record's own columns other than the lists', what
    // of them an index seeks (with their values), and the arms.
    qsizetype m_fromAt = -1;
    QString m_recordSql;
    QString m_seekSql;
    db::Bindings m_seekBindings;
    std::optional<QList<RecordArm>> m_arms;
};

// The panel numbers a report knows: 1..64 panels, 65..99 other makers'
// terminals (terminal number + 64).
inline constexpr int kFirstTerminalPanel = 65;
inline constexpr int kLastReportPanel = 99;
inline constexpr int kNoSuchNumber = 200;

// Newest first; records of one moment (and those without one) newest
// stored first, so the order never is SQLite's choice.
inline const QString kNewestFirst = QStringLiteral(" ORDER BY AccessDatas.Tarih DESC, AccessDatas.[Kayit No] DESC");

// "IN(200,a,b)": numbers outside lo..hi are dropped, never written.
QString numberList(const QList<int> &numbers, int lo, int hi);

// The panels a station reports on when it does not narrow them: nothing on
// a SERVER (every panel), the watched panels and 65..99 on a CLIENT.
QList<int> stationPanels(const ConfigRecord &config);
// The items of the panel list: "Panel: " and the number, 1..99 on a SERVER,
// the watched panels and 65..99 on a CLIENT.
QStringList panelListItems(const ConfigRecord &config);
// The number an item of the panel list stands for (its text, not its
// place); 0 for a text that names none.
int panelOfItem(const QString &item);
// The numbers the ticked items stand for, texts that name none left out.
QList<int> panelNumbers(const QStringList &items);

// One way in per panel number lo..hi the list holds (each once).
QList<RecordArm> panelArms(const QList<int> &numbers, int lo, int hi);
// Panels: a SERVER with every panel adds nothing; a CLIENT with every panel
// limits to its own; otherwise the chosen numbers.
ReportClause panelClause(const ConfigRecord &config, bool allPanels, const QList<int> &chosen);
// Doors 1..4; with every door nothing.
ReportClause doorClause(bool allDoors, const std::array<bool, 4> &chosen);
// The doors of global zone `zone` over the panel table: each configured
// (on a CLIENT also watched) slot whose global zone 1 or 2 is the zone adds
// its panel (the slot's Panel ID) with the doors whose local zone leads
// there. A door whose local zone is neither 1 nor 2 lies in no zone. No
// slot carrying the zone, or no zone to read: left out. configuredOnly
// false: every slot with a panel number takes part, also one whose address
// or serial is not (or no longer) set, so its stored records stay in the
// zone.
ReportClause zoneClause(const PanelTable &panels, const ConfigRecord &config, const std::optional<int> &zone,
                        bool configuredOnly = true);
// " AND <column> = :name" with the value bound; no value: left out.
ReportClause keyClause(const QString &column, const QString &placeholder, const std::optional<QVariant> &value);

// Result kinds 0 "every record", 1 granted (Kod 1), 2 anti-passback (Kod 2),
// 3 denied (Kod 0), 4 undefined card (Kod 4). With another filter that has
// an index of its own, the code is written "+AccessDatas.[Kod]": the
// code-led indexes of the monitoring lists would otherwise make SQLite walk
// every granted record (a person's report: every granted record of the
// table instead of the person's few).
ReportClause resultKindClause(int kind, bool otherIndexedFilter);
// The grid's background for a result kind (0x00BBGGRR; 0 for kind 0 means
// the window's own background).
std::optional<std::uint32_t> resultKindColour(int kind);
inline constexpr std::uint32_t kGrantedColour = 0x80FF80;

struct DateWindow
{
    QDateTime from;
    QDateTime to;
};
// The moments of a date filter: one day or two dates, whole days or from
// the start hour to the end hour (with two dates one interval, not a window
// on each day).
DateWindow dateWindow(bool twoDates, bool twoHours, const QDate &start, const QDate &end, const QTime &hourStart,
                      const QTime &hourEnd);
ReportClause dateClause(const std::optional<DateWindow> &window);
// 0 entries only, 1 exits only; none: both.
ReportClause directionClause(const std::optional<int> &direction);

// What a card-holder report filters on, resolved to keys. An absent value
// leaves its clause out.
struct CardHolderFilters
{
    bool allPanels = true;
    QList<int> panels;                      // the numbers the ticked items show
    bool allDoors = true;
    std::array<bool, 4> doors{true, true, true, true};
    bool allZones = true;
    std::optional<int> zone;                // Global Bolge No; none: no zone to read
    std::optional<QVariant> person;         // AccessDatas.ID
    std::optional<QVariant> group;          // Users.[Grup No]
    std::optional<QVariant> company;        // Users.[Sirket No]
    std::optional<QVariant> department;     // Users.[Departman No]
    std::optional<QString> plate;           // Users.Plaka, trimmed
    std::optional<QVariant> block;          // Users.[Blok No]
    std::optional<QString> flat;            // Users.Daire, trimmed
    int resultKind = 1;
    std::optional<DateWindow> dates;
    std::optional<int> direction;
};

// The 17 columns of every card-holder report, in order.
const QStringList &cardHolderReportColumns();
// SELECT DISTINCT ... FROM AccessDatas LEFT JOIN ... WHERE staff records.
ReportHead cardHolderReportHead();
ReportStatement cardHolderReportStatement(const CardHolderFilters &filters, const ConfigRecord &config,
                                          const PanelTable &panels);
// What the window opens on: every granted staff record (of the station's
// panels on a CLIENT), newest first.
ReportStatement initialCardHolderReport(const ConfigRecord &config);

// Whether records went from AccessDatas while a read in pieces read it:
// each piece is its own read, so pieces read before "Yedekle" deletes the
// old records and pieces read after it would show a state the file never
// held. Every deleting transaction of the program raises ProgInit's
// deletion count (db::countRecordDeletion), whichever records it keeps; a
// deletion by an earlier build, which raises no count, takes the lowest
// record numbers, so the table's lowest number rises (unless the lowest
// record is one it keeps). A reader asks after each piece, in one short
// read of both: a piece read while both stood saw the state the read
// began on.
class RecordsGoneWatch
{
public:
    // The count and the lowest record number as the read begins.
    db::Status start(const db::Database &db);
    // After a piece: a failure when records went since start() (gone()
    // then tells it) or when the watch cannot be read. A watch that reads
    // through takes a deletion as no failure: gone() tells it, and the
    // read goes on in its pieces.
    db::Status afterPiece(const db::Database &db);
    bool gone() const { return m_gone; }
    void readThrough() { m_readThrough = true; }

private:
    // The lowest record number and the count, as they stand now.
    db::Status readNow(const db::Database &db, QVariant &lowest, QVariant &count) const;

    QString m_sql;
    QVariant m_lowest;
    QVariant m_count;
    bool m_gone = false;
    bool m_readThrough = false;
};
// A read in pieces (inPieces, which gives its rows to `rows` only when it
// succeeds) begun again from the start, after a pause at least as long as
// a deletion's own pause between two of its pieces, when records went
// while it read. The last of kPieceReadTries tries reads on through the
// deletions, still in its pieces (one read of the whole would hold every
// other station past its busy time), and marks the rows
// (readAcrossDeletion), so the report says they are no one state of the
// file.
// The line a report shows under its rows, in the window, the print and
// the export, when they were read across a deletion.
Msg readAcrossDeletionNote();
inline constexpr int kPieceReadTries = 3;
inline constexpr int kPauseAfterDeletionMs = 600;
db::Status readWhileNoneGone(const db::Database &db, const std::function<db::Status(RecordsGoneWatch &)> &inPieces,
                             const std::function<bool(int ms)> &pause = {});

// Reads a report whole with SQLite's temporary tables (DISTINCT, ORDER BY)
// in memory; the connection keeps that setting. A newest-first report
// (one that ends in kNewestFirst) is read in pieces, each its own short
// read of the file, into one result: the same rows in the same order.
// Only a statement whose index gives the newest-first order is bounded
// this way: one narrowed by a list filter goes as a ReportStatement.
db::Status readReport(const db::Database &db, const db::Statement &statement, db::RowSet &rows,
                      const ReportPieces &pieces = {});
// The same for a statement that may say how it is read in pieces of key
// ranges (readByKeyRanges): then in those, with its own sizes unless
// pieces are given. A newest-first statement with arms goes in pieces of
// the arms' moments (armsMoments, armsPiece): every piece walks only its
// own records, whatever the lists hold.
db::Status readReport(const db::Database &db, const ReportStatement &statement, db::RowSet &rows,
                      const std::optional<ReportPieces> &pieces = std::nullopt);

} // namespace vt::reports
