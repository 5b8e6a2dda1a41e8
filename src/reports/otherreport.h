#pragma once

// The other-events report behind frmOtherReports, without widgets: the door
// operations (result codes 5 to 10) with the name of each operation, the
// panel list, the initial report, the report the filters ask for, the sort,
// the grid's layout, and what the print and the export read afterwards
// (mReportSQL with its values, mReportRS). The window copies the operator's
// choices into OtherEventsChoices and shows what comes back.
//
//     OtherEventsReport report(services);
//     report.load();                       // every operation, newest first
//     report.opsAccessResult_Click(3);     // button triggers (Kod 8)
//     OtherEventsChoices c;
//     c.chkAllOperations = false;
//     report.makeReport(c);

#include "database/rowset.h"
#include "widgets/gridlayout.h"
#include "reports/allboxrules.h"
#include "reports/cardholderreport.h"
#include "reports/reportdatabasechoice.h"
#include "reports/reportstatement.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <array>
#include <optional>

namespace vt {
struct ConfigRecord;
}

namespace vt::reports {

// The result codes of the door operations, in the order of the window's
// options: operator trigger, open, close, button trigger, programmed open,
// programmed close.
inline constexpr int kFirstOperationCode = 5;
inline constexpr int kLastOperationCode = 10;
inline constexpr int kOperationKinds = kLastOperationCode - kFirstOperationCode + 1;

// The filter controls as the operator left them.
struct OtherEventsChoices
{
    bool chkAllOperations = true;
    bool chkAllStations = true;
    QStringList tickedPanelItems;    // the texts of the ticked lstPanel items
    bool chkAllReaders = true;
    std::array<bool, 4> chkReaders{false, false, false, false};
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

// What an other-events report filters on. An absent value leaves its
// clause out.
struct OtherEventsFilters
{
    std::optional<int> operation;    // one code 5..10; none: every operation
    bool allPanels = true;
    QList<int> panels;               // the numbers the ticked items show
    bool allDoors = true;
    std::array<bool, 4> doors{false, false, false, false};
    std::optional<DateWindow> dates;
    std::optional<int> direction;
};

// The six columns of every other-events report, in order.
const QStringList &otherEventsReportColumns();
// SELECT ... FROM AccessDatas LEFT JOIN CodeOperation: every record stays,
// its operation name empty when the lookup has none.
ReportHead otherEventsReportHead();
// " WHERE" the one code asked for, or the whole range 5..10. A code outside
// the range matches nothing.
ReportClause operationKindClause(const std::optional<int> &code);
// The panel list of this window: the panels 1..64, on a CLIENT only the
// watched ones (the other makers' terminals record no door operations).
QStringList otherEventsPanelItems(const ConfigRecord &config);
// Panels: a SERVER with every panel adds nothing; a CLIENT with every panel
// limits to the panels it watches; otherwise the chosen numbers among
// those the station lists.
ReportClause otherEventsPanelClause(const ConfigRecord &config, bool allPanels, const QList<int> &chosen);
ReportStatement otherEventsReportStatement(const OtherEventsFilters &filters, const ConfigRecord &config);
// What the window opens on: every door operation of every panel (a CLIENT
// too), newest first.
ReportStatement initialOtherEventsReport();

// The grid's layout: widths, captions ("Panel", "Kapi" for the two number
// columns), the direction shown as a word while the stored number stays.
grid::GridLayout otherEventsLayout(const QStringList &columns, const grid::TranslateFn &translate);

// The window's boxes: operations, dates, direction, panels and doors.
QList<AllBoxRule> otherEventsBoxRules();

class OtherEventsReport : public PassageReport
{
public:
    explicit OtherEventsReport(CardHolderReportServices services);
    ~OtherEventsReport();

    // The opening: the first operation kind, the report connection back on
    // the main database and the initial report; a read that fails is told
    // (readOpening) and leaves the grid empty.
    void load();

    QStringList panelItems() const;

    // The option chosen: its code, kept while "every operation" is ticked.
    // An index outside the six options changes nothing.
    void opsAccessResult_Click(int index);
    int mOperationCode() const { return m_operationCode; }

    // The report the choices ask for, read whole. A report the database
    // refuses is told with its reason and leaves an empty grid.
    struct Outcome
    {
        db::Status status = db::Status::success();
        int count = 0;
    };
    Outcome makeReport(const OtherEventsChoices &choices);
    OtherEventsFilters resolve(const OtherEventsChoices &choices) const;

    // The sort box's entries: the translated names of the report's columns,
    // at the opening as after each report (the sort takes them back to the
    // stored names).
    QStringList sortEntries() const;
    grid::GridLayout layout() const;

private:
    int m_operationCode = kFirstOperationCode;
};

} // namespace vt::reports
