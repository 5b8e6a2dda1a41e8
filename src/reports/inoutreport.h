#pragma once

// Who is inside, or outside, one global zone right now, without widgets:
// per person (staff by Users.ID, visitors by visit number) the latest
// approved passage recorded in the zone decides, and every record of that
// person at that same second whose direction matches is a row. The zone is
// the one the record itself carries, not the panel table's door mapping.
//
// What the window keeps for its print and its export, replaced by each
// report and kept when the window closes (the module keeps the window's
// report object only while the window lives):
//   ReportSQL()      the last statement with its bound values (empty text
//                    until the first report);
//   userType()       0 staff, 1 visitors, of the last report;
//   direction()      0 inside, 1 outside, of the last report;
//   ReportZoneName() the zone's [Global Bolge Adi] at the last report;
//   ReportRS()       the rows on screen;
//   layout()         the grid's columns with their captions.

#include "database/rowset.h"
#include "widgets/gridlayout.h"
#include "reports/cardholderreport.h"
#include "reports/openinglists.h"
#include "reports/reportstatement.h"

#include <QStringList>
#include <optional>

namespace vt::reports {

enum class InOutUserType { Staff = 0, Visitors = 1 };
enum class InOutDirection { Inside = 0, Outside = 1 };

// A report resolved to keys; an absent filter is left out.
struct InOutFilters
{
    InOutUserType userType = InOutUserType::Staff;
    InOutDirection direction = InOutDirection::Inside;
    int zone = 0;                            // Global Bolge No
    std::optional<QVariant> group;           // Users.[Grup No]
    std::optional<QVariant> company;         // Users.[Sirket No]
    std::optional<QVariant> department;      // Users.[Departman No]
};

// The statement of a report: zone, kind and direction are bound, and so is
// each filter key. Visitors are never filtered by group, company or
// department. The staff's report comes in card-holder order and is read in
// pieces of card-holder numbers (readReport), each a short read of the
// zone's records of those holders. The visitors' comes in visit-number
// order, each visit's records as stored; readInOutReport reads it in pieces
// of its own (below). The text is what printing and a whole read run.
ReportStatement inOutStatement(const InOutFilters &filters);
// The same rows in the same order for a file without the program's indexes
// on AccessDatas (hasRecordIndexes), at the cost of about one walk of the
// table; readInOutReport reads it there in one read.
ReportStatement inOutStatementWithoutIndexes(const InOutFilters &filters);
// The grouping that statement does: the latest approved moment of each
// person (staff by ID, visitors by visit number) in the zone, one walk of
// the zone's records. What a read of such a file cannot do without.
db::Statement inOutLatestPassagesWithoutIndexes(const InOutFilters &filters);

// Reads a report into rows as the window does, each piece its own short
// read of the file, with the rows and order of one read of inOutStatement.
// Staff: readReport. Visitors: first the latest approved moment of each
// visit in the zone, from pieces of the zone's approved visitor records
// taken in the order of their index (holder number, moment, record number;
// `pieces` sizes them), kept per visit in memory; then that moment's
// records of the visits, visitsPerPiece visits a piece, in visit order.
// A file without the program's indexes: one read of
// inOutStatementWithoutIndexes.
inline constexpr int kVisitsPerPiece = 400;
db::Status readInOutReport(const db::Database &db, const InOutFilters &filters, db::RowSet &rows,
                           const std::optional<ReportPieces> &pieces = std::nullopt,
                           int visitsPerPiece = kVisitsPerPiece);
// The visitors' pieces for the record sizes the window uses.
ReportPieces visitorMomentPieces();

// Where the walk over the zone's approved visitor records stands: first
// the records without a holder number (the index puts them first), then
// the others, each after the last record read. For a look at the pieces'
// plans.
struct VisitorWalk
{
    bool holderless = true;
    QVariant id;        // the last record's ID, its Tarih and [Kayit No];
    QVariant moment;    // none: the walk's start (or its second part's)
    QVariant record;
};
// One piece of the walk: the next `rows` records after `from`.
db::Statement visitorMomentsPiece(const InOutFilters &filters, const VisitorWalk &from, int rows);
// The records of the visits at their latest moments whose direction is the
// report's, with the visits' names and reasons, in visit order.
struct VisitMoment
{
    qint64 visit = 0;
    QString moment;
};
db::Statement visitorRowsPiece(const InOutFilters &filters, const QList<VisitMoment> &visits);

// The result's columns, in order.
const QStringList &inOutStaffColumns();
const QStringList &inOutVisitorColumns();

// The window's controls as the operator left them (combo entries by their
// position).
struct InOutChoices
{
    int opsUserType = 0;
    int opsInOut = 0;
    int cmbGlobalBolgeAdi = 0;
    bool chkAllGroups = true;
    int cmbGroups = 0;
    bool chkAllSirket = true;
    int cmbSirket = 0;
    bool chkAllDepartman = true;
    int cmbDepartman = 0;
};

class InOutReport
{
public:
    explicit InOutReport(CardHolderReportServices services);
    ~InOutReport();

    // The four lookup lists, read once per opening of the window. The
    // first read that fails ends the opening and is told; the lists it did
    // not read stay empty.
    void load();

    struct Outcome
    {
        db::Status status = db::Status::success();
        int count = 0;
    };
    // Runs the report the choices ask for. With no zone to read the report
    // lists nobody; a statement the database refuses, or a report that
    // needs a list the opening could not read (the zones, always), is told
    // with its reason and leaves no report (holdsReport): an empty grid,
    // nothing to print or export.
    Outcome makeReport(const InOutChoices &choices);
    // The choices resolved to keys; none when no zone can be read.
    std::optional<InOutFilters> resolve(const InOutChoices &choices) const;

    db::RowSet &zonesRS() { return m_zones; }
    db::RowSet &groupsRS() { return m_groups; }
    db::RowSet &companiesRS() { return m_companies; }
    db::RowSet &departmentsRS() { return m_departments; }

    const db::Statement &ReportSQL() const { return m_sql; }
    const QString &ReportZoneName() const { return m_zoneName; }
    db::RowSet &ReportRS() { return m_report; }
    const db::RowSet &ReportRS() const { return m_report; }
    InOutUserType userType() const { return m_userType; }
    InOutDirection direction() const { return m_direction; }
    // The grid's columns of the last report: the query's order, every
    // caption but ID's translated.
    grid::GridLayout layout() const;

    QString translate(const QString &text) const;

private:
    // No report: the last one must not stay as if it were this one's
    // answer, and a report not made leaves nothing to print or export.
    void dropReport();

    CardHolderReportServices m_s;
    OpeningLists m_lists;
    db::RowSet m_zones, m_groups, m_companies, m_departments;
    db::RowSet m_report;
    db::Statement m_sql;
    QString m_zoneName;
    InOutUserType m_userType = InOutUserType::Staff;
    InOutDirection m_direction = InOutDirection::Inside;
};

} // namespace vt::reports
