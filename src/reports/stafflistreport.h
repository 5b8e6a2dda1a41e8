#pragma once

// The staff list behind frmPersonelListReports, without widgets: the five
// lookup lists with their current rows, the opening list (every staff card
// holder), the list the filters ask for, the zone name written into the
// rows in memory only, the field and sort lists, the sort, and what the
// print and the export read afterwards:
//   ReportSQL()        the statement of the list on show, with its values
//                      (always ordered by ID; a sort never changes it);
//   ReportRS()         its rows, in the order on show;
//   ReportZoneName()   the zone named by the list on show (empty when it
//                      covers every zone or no zone could be read);
//   ReportAllZones()   whether the list on show covers every zone (the
//                      zone box as it was at the report, not as it is now);
//   ReportFieldNames() element 0 empty, then the stored name of each entry
//                      of the field list;
//   ReportSortColumn() the stored column the rows on show are sorted by
//                      (empty: the statement's order, by ID).
//
// Every key, the plate and the flat travel as bound values: an apostrophe
// in a plate is just a letter, and a flat that is not a whole number
// matches nobody.

#include "database/rowset.h"
#include "reports/cardholderreport.h"
#include "reports/openinglists.h"
#include "reports/reportcolumns.h"

#include <QStringList>

namespace vt::reports {

// The window's filter controls as the operator left them. A combo entry by
// its place; -1 (nothing chosen) leaves the lookup's current row as it is.
struct StaffListChoices
{
    bool chkAllZones = true;
    int cmbZones = -1;
    bool chkAllGroups = true;
    int cmbGroups = -1;
    bool chkAllSirket = true;
    int cmbSirket = -1;
    bool chkAllDepartman = true;
    int cmbDepartman = -1;
    bool chkAllPlates = true;
    QString txtPlate;
    bool chkAllBlocks = true;
    int cmbBlok = -1;
    bool chkAllFlats = true;
    QString txtDaire;
};

// The twelve columns of both lists: widths and which headings translate.
const QList<ReportColumnSpec> &staffListColumnTable();

// The opening list: every staff card holder with his master group's name.
db::Statement staffOpeningStatement();

// The list the filters ask for, resolved to keys; an absent key leaves its
// filter out.
struct StaffListFilters
{
    bool allZones = true;
    std::optional<int> zone;              // none with the box cleared: nobody
    std::optional<QVariant> group;
    std::optional<QVariant> company;
    std::optional<QVariant> department;
    std::optional<QString> plate;         // trimmed, compared as typed
    std::optional<QVariant> block;
    std::optional<QString> flat;          // trimmed; a whole number or nobody
};
db::Statement staffListStatement(const StaffListFilters &filters);

class StaffListReport
{
public:
    explicit StaffListReport(CardHolderReportServices services);
    ~StaffListReport();

    struct Outcome
    {
        db::Status status = db::Status::success();
        int count = 0;
    };

    // The window opens: the five lookups on their first rows, the opening
    // list with its fields, then the print's connection on the main
    // database. The first read that fails ends the opening and is told;
    // what it did not read stays empty.
    Outcome load();
    // "Rapor Oluştur": the list the choices ask for. A list the database
    // refuses, or one that needs a lookup the opening could not read, is
    // told with its reason and leaves no rows and no fields.
    Outcome makeReport(const StaffListChoices &choices);
    StaffListFilters resolve(const StaffListChoices &choices);

    void cmbGroups_Click(int index);
    // The sort box's entry by its place: entry i is the stored column
    // ReportFieldNames()[i + 1], whatever the language shows.
    bool sortByEntry(int index);

    db::RowSet &zonesRS() { return m_zones; }
    db::RowSet &departmentsRS() { return m_departments; }
    db::RowSet &companiesRS() { return m_companies; }
    db::RowSet &blocksRS() { return m_blocks; }
    db::RowSet &groupsRS() { return m_groups; }
    int currentZoneRow() const { return m_zoneRow; }
    int currentGroupRow() const { return m_groupRow; }

    const db::Statement &ReportSQL() const { return m_sql; }
    db::RowSet &ReportRS() { return m_report; }
    const QString &ReportZoneName() const { return m_zoneName; }
    bool ReportAllZones() const { return m_allZones; }
    const QStringList &ReportFieldNames() const { return m_columns.mFieldNames(); }
    const QString &ReportSortColumn() const { return m_sortColumn; }
    ReportColumns &columns() { return m_columns; }
    // The grid's layout of the list on show, the unticked fields hidden.
    grid::GridLayout layout() const;

    const CardHolderReportServices &services() const { return m_s; }
    QString translate(const QString &text) const;

private:
    // The statement's rows on show; a read that fails is told, and one
    // that succeeds takes the print's connection to the main database.
    Outcome show(const db::Statement &statement);
    // No list on show (a list not read or not made).
    Outcome showNothing(db::Status why);

    CardHolderReportServices m_s;
    OpeningLists m_lists;
    db::RowSet m_zones, m_departments, m_companies, m_blocks, m_groups;
    int m_zoneRow = 0, m_departmentRow = 0, m_companyRow = 0, m_blockRow = 0, m_groupRow = 0;
    db::RowSet m_report;
    db::Statement m_sql;
    QString m_zoneName;
    QString m_sortColumn;
    bool m_allZones = true;
    ReportColumns m_columns;
};

} // namespace vt::reports
