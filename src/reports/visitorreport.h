#pragma once

// The visitor report behind frmVReports, without widgets: the passages of
// visitor cards with the visit, its group and the visited card holder (the
// host). The statement, the lookup lists, the panel list, the opening
// report, the report the filters ask for, the picks' effect, the sort, the
// grid layout and what the print and the export read afterwards
// (mReportSQL with its values, mReportRS, mZoneName, mFieldNames).
//
// Every statement carries "AccessDatas.[Kullanici Tipi] = 1" as written so
// SQLite can walk the visitor records' own date index, and writes the
// result code "+AccessDatas.[Kod]" so the code-led indexes of the
// monitoring lists never take over (they would walk every granted record
// of every card holder).

#include "database/rowset.h"
#include "reports/allboxrules.h"
#include "reports/cardholderreport.h"
#include "reports/reportcolumns.h"
#include "reports/reportdatabasechoice.h"
#include "reports/reportstatement.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <array>
#include <optional>

namespace vt::reports {

// What a visitor report filters on, resolved to keys. An absent value
// leaves its clause out.
struct VisitorFilters
{
    bool allPanels = true;
    QList<int> panels;                 // the numbers the ticked items show
    bool allDoors = true;
    std::array<bool, 4> doors{true, true, true, true};
    bool allZones = true;
    std::optional<int> zone;           // Global Bolge No; none: no zone to read
    std::optional<QVariant> visit;     // AccessDatas.[Visitor No]
    std::optional<QVariant> group;     // Visitors.[Grup No]
    std::optional<QVariant> host;      // Visitors.ID
    int resultKind = 1;                // 0..3
    std::optional<DateWindow> dates;
    std::optional<int> direction;
};

// The 15 columns of every visitor report, in order.
const QStringList &visitorReportColumns();
// SELECT DISTINCT ... FROM AccessDatas LEFT JOIN the visit, its group and
// its host WHERE visitor records.
ReportHead visitorReportHead();
// Visitor cards pass only the program's own panels: 1..64, on a CLIENT the
// watched ones.
QList<int> visitorStationPanels(const ConfigRecord &config);
QStringList visitorPanelListItems(const ConfigRecord &config);
ReportClause visitorPanelClause(const ConfigRecord &config, bool allPanels, const QList<int> &chosen);
ReportStatement visitorReportStatement(const VisitorFilters &filters, const ConfigRecord &config,
                                       const PanelTable &panels);
// What the window opens on: every granted visitor record (of the station's
// panels on a CLIENT), newest first.
ReportStatement initialVisitorReport(const ConfigRecord &config);

// The visitor grid: widths, the picture columns hidden.
const QList<ReportColumnSpec> &visitorColumnTable();
// The visitor window's boxes.
QList<AllBoxRule> visitorBoxRules();

// The filter controls as the operator left them (combo entries by their
// position; -1 for none).
struct VisitorChoices
{
    bool chkAllStations = true;
    QStringList tickedPanelItems;
    bool chkAllReaders = true;
    std::array<bool, 4> chkReaders{true, true, true, true};
    bool chkAllZones = true;
    int cmbZones = 0;
    bool chkAllVisitors = true;
    bool chkAllGroups = true;
    bool chkAllUsers = true;
    int opsAccessResult = 1;
    bool chkAllDates = true;
    bool chkTwoDate = false;
    bool chkTwoHour = false;
    QDate dateStart;
    QDate dateEnd;
    QTime dtHourStart{8, 15, 0};
    QTime dtHourEnd{18, 0, 0};
    bool chkAllTypes = true;
    int opsType = 0;
};

class VisitorReport : public ColumnReport
{
public:
    explicit VisitorReport(CardHolderReportServices services);
    ~VisitorReport();

    // The opening: the lookup lists, the report connection back on the main
    // database, the opening report and the column lists. A read that fails
    // is told (readOpening); what it did not read stays empty.
    void load();
    QStringList panelItems() const;

    // The report the choices ask for, read whole. A report the database
    // refuses is told with its reason and leaves an empty grid.
    Outcome makeReport(const VisitorChoices &choices);
    // The choices resolved to keys; sets mZoneName.
    VisitorFilters resolve(const VisitorChoices &choices);

    void cmbGroups_Click(int index);

    // A visit or a host chosen in its pick: the window's list moves to its
    // row (none when the list does not hold it, e.g. added after the window
    // opened) and the report narrows to that key either way. The name for
    // the label, or empty when the list has no row for it.
    QString pickVisitor(const QVariant &visitNo);
    QString pickHost(const QVariant &id);

    db::RowSet &mGlobalZonesRS() { return m_zones; }
    db::RowSet &mGroupsRS() { return m_groups; }
    db::RowSet &mUsersRS() { return m_users; }
    db::RowSet &mVisitorsRS() { return m_visitors; }
    int currentGroupRow() const { return m_groupRow; }
    int currentVisitorRow() const { return m_visitorRow; }
    int currentUserRow() const { return m_userRow; }

    // UpdateRepVisitorGrid: the layout of every visitor report; the column
    // choice is not part of it.
    grid::GridLayout UpdateRepVisitorGrid() const { return layout(); }

private:
    db::RowSet m_zones, m_groups, m_users, m_visitors;
    int m_groupRow = 0;
    int m_visitorRow = 0;
    int m_userRow = 0;
    std::optional<QVariant> m_pickedVisit;
    std::optional<QVariant> m_pickedHost;
};

} // namespace vt::reports
