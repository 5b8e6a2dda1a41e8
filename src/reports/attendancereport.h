#pragma once

// The attendance window's report without widgets: its four lookup lists,
// the report the choices ask for (read from the main database or the
// chosen backup), the zone name written into the rows on screen only, the
// field and sort lists, the sort, and what the print and the export read
// afterwards (ReportSQL with its values, the type, ReportRS,
// ReportFilterText, ReportZoneName, ReportFieldNames).

#include "database/rowset.h"
#include "reports/attendancequery.h"
#include "reports/cardholderreport.h"
#include "reports/openinglists.h"
#include "reports/reportcolumns.h"
#include "reports/reportdatabasechoice.h"

#include <QDate>
#include <QStringList>

namespace vt::reports {

// The window's filter controls as the operator left them (combo entries by
// their position).
struct AttendanceWindowChoices
{
    int opsReportType = 0;
    QDate dateGelmeyen;
    QString txtLastDay = QStringLiteral("45");
    bool chkAllSirket = true;
    int cmbSirket = 0;
    bool chkAllDepartman = true;
    int cmbDepartman = 0;
    bool chkAllZones = true;
    int cmbZones = 0;
    bool chkAllGroups = true;
};

// The attendance columns: widths and which captions are translated.
const QList<ReportColumnSpec> &attendanceColumnTable();

class AttendanceReport
{
public:
    explicit AttendanceReport(CardHolderReportServices services);
    ~AttendanceReport();

    // The window opens: the four lookup lists, then the print's connection
    // back on the main database. The first read that fails ends the
    // opening and is told; the lists it did not read stay empty.
    void load();

    struct Outcome
    {
        db::Status status = db::Status::success();
        int count = 0;
    };
    // The report the choices ask for. A report the database refuses, or
    // one that needs a list the opening could not read, is told with its
    // reason and leaves an empty grid and empty lists.
    Outcome makeReport(const AttendanceWindowChoices &choices);
    AttendanceChoices resolve(const AttendanceWindowChoices &choices) const;

    void cmbGroups_Click(int index);
    bool cmbSearchCriter_Click(const QString &text);
    // The sort box's entry by its place: the entries are the field list's,
    // so entry i is the stored column ReportFieldNames[i + 1], whatever
    // the language (two stored names may share one translation).
    bool sortByEntry(int index);

    db::RowSet &zonesRS() { return m_zones; }
    db::RowSet &departmentsRS() { return m_departments; }
    db::RowSet &companiesRS() { return m_companies; }
    db::RowSet &groupsRS() { return m_groups; }
    int currentGroupRow() const { return m_groupRow; }

    const db::Statement &ReportSQL() const { return m_sql; }
    AttendanceReportType reportType() const { return m_type; }
    db::RowSet &ReportRS() { return m_report; }
    const QString &ReportFilterText() const { return m_filterText; }
    const QString &ReportZoneName() const { return m_zoneName; }
    const QStringList &ReportFieldNames() const { return m_columns.mFieldNames(); }
    bool allZones() const { return m_allZones; }
    // The file the last report read (the main database's path or the
    // backup's): the print reads that one again.
    const QString &mReportSource() const { return m_reportSource; }
    ReportColumns &columns() { return m_columns; }
    // The grid's layout of the last report (the zone column hidden for the
    // two day lists over every zone).
    grid::GridLayout layout() const;

    ReportDatabaseChoice &databaseChoice() { return m_choice; }
    QString translate(const QString &text) const;
    QString reverseTranslate(const QString &text) const;

private:
    CardHolderReportServices m_s;
    ReportDatabaseChoice m_choice;
    OpeningLists m_lists;
    db::RowSet m_zones, m_departments, m_companies, m_groups;
    int m_groupRow = 0;
    db::RowSet m_report;
    db::Statement m_sql;
    AttendanceReportType m_type = AttendanceReportType::Present;
    QString m_filterText;
    QString m_zoneName;
    bool m_allZones = true;
    QString m_reportSource;
    ReportColumns m_columns;
};

} // namespace vt::reports
