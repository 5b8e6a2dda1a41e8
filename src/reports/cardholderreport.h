#pragma once

// The card-holder report behind frmReports, without widgets: the lookup
// lists, the panel list, the initial report, the report the filters ask
// for, the sort, and what the print and the export read afterwards
// (mReportSQL with its values, mReportRS, mZoneName, mFieldNames). The
// window copies the operator's choices into CardHolderChoices and shows
// what comes back.

#include "database/rowset.h"
#include "reports/reportcolumns.h"
#include "reports/openinglists.h"
#include "reports/reportdatabasechoice.h"
#include "reports/reportstatement.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <array>
#include <memory>
#include <optional>

namespace vt {
struct ConfigRecord;
class PanelTable;
} // namespace vt

namespace vt::reports {

struct CardHolderReportServices
{
    db::Database &mainDb;
    const ConfigRecord &config;
    const PanelTable &panels;
    const Translator *translator = nullptr;
    MessageService &messages;
    ReportDataEnvironment &environment;
    QString mainDbPath;       // gDbPath
    QString backupFolder;     // Yedek
};

// What the passage reports (card holders, visitors, other events) hold
// alike: their services, where they read (the database choice), and the
// last report: its statement, its rows and the file they came from.
class PassageReport
{
public:
    // What the print and the export read.
    const db::Statement &mReportSQL() const { return m_sql; }
    db::RowSet &mReportRS() { return m_report; }
    // The database file the last report's rows came from (the main
    // database's or a backup's): the print reads that one again.
    const QString &mReportSource() const { return m_reportSource; }

    // The sort box's choice: the rows in ascending order of that column.
    bool cmbSearchCriter_Click(const QString &text);

    ReportDatabaseChoice &databaseChoice() { return m_choice; }
    const CardHolderReportServices &services() const { return m_s; }
    QString translate(const QString &text) const;
    QString reverseTranslate(const QString &text) const;

protected:
    explicit PassageReport(CardHolderReportServices services);
    ~PassageReport();

    // The report the next read shows: its statement, and the same as text
    // with its values for the print.
    void setReport(ReportStatement statement)
    {
        m_statement = std::move(statement);
        m_sql = m_statement.statement();
    }

    // The window's opening reads, all from the main database: the lookup
    // lists in order, then the report set last, through the database
    // choice as a report made with the button is read (after its opening
    // step, which must have run). The first read that
    // fails ends the opening there and is told once, in the same words: the
    // file another station holds would keep each further read waiting its
    // busy time for nothing. Every list and the grid not read stay empty.
    db::Status readOpening(std::initializer_list<OpeningLists::Lookup> lookups);

    CardHolderReportServices m_s;
    ReportDatabaseChoice m_choice;
    OpeningLists m_lists;
    db::RowSet m_report;
    ReportStatement m_statement{QString()};
    db::Statement m_sql;
    QString m_reportSource;
};

// What the card-holder and visitor reports hold alike besides: the column
// choice, the zone the last report was narrowed to, and how a report is read
// and its columns listed.
class ColumnReport : public PassageReport
{
public:
    struct Outcome
    {
        db::Status status = db::Status::success();
        int count = 0;
        std::optional<std::uint32_t> gridColour;   // none: the window's background
    };

    // What the print and the export read besides the rows.
    const QString &mZoneName() const { return m_zoneName; }
    const QStringList &mFieldNames() const { return m_columns.mFieldNames(); }
    ReportColumns &columns() { return m_columns; }
    QStringList sortEntries() const;
    grid::GridLayout layout() const;

protected:
    ColumnReport(CardHolderReportServices services, QList<ReportColumnSpec> columnTable)
        : PassageReport(std::move(services)), m_columns(std::move(columnTable))
    {
    }

    // m_sql read from the chosen database (released afterwards when asked),
    // in the colour of its result kind; the column list filled on the first
    // report that reads. A report that needs a lookup list the opening
    // could not read is not made (OpeningLists::refuseUnread): no rows.
    Outcome readColumnReport(int resultKind, bool release, std::initializer_list<OpeningLists::Need> needs);

    QString m_zoneName;
    ReportColumns m_columns;
};

// The filter controls as the operator left them (combo entries by their
// position; -1 for none).
struct CardHolderChoices
{
    bool chkAllStations = true;
    QStringList tickedPanelItems;    // the texts of the ticked lstPanel items
    bool chkAllReaders = true;
    std::array<bool, 4> chkReaders{true, true, true, true};
    bool chkAllZones = true;
    int cmbZones = 0;
    bool chkAllPersonel = true;
    bool chkAllGroups = true;
    bool chkAllSirket = true;
    int cmbSirket = 0;
    bool chkAllDepartman = true;
    int cmbDepartman = 0;
    bool chkAllPlates = true;
    QString txtPlate;
    bool chkAllBlocks = true;
    int cmbBlok = 0;
    bool chkAllFlats = true;
    QString txtDaire;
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

class CardHolderReport : public ColumnReport
{
public:
    explicit CardHolderReport(CardHolderReportServices services);
    ~CardHolderReport();

    // The lists of the window's opening: the six lookup lists, the report
    // connection back on the main database, the initial report and the
    // column lists. A read that fails is told (readOpening); what it did
    // not read stays empty.
    void load();

    QStringList panelItems() const;

    // The report the choices ask for, read whole. A report the database
    // refuses is told with its reason and leaves an empty grid.
    Outcome makeReport(const CardHolderChoices &choices);
    // The choices resolved to keys (the current rows of the lookups); sets
    // mZoneName.
    CardHolderFilters resolve(const CardHolderChoices &choices);

    // The entry picked in cmbGroups becomes the group the report uses.
    void cmbGroups_Click(int index);

    // The lookups (rows of the combos); their current rows.
    db::RowSet &mGlobalZonesRS() { return m_zones; }
    db::RowSet &mDepartmanlarRS() { return m_departments; }
    db::RowSet &mSirketlerRS() { return m_companies; }
    db::RowSet &mBloklarRS() { return m_blocks; }
    db::RowSet &mGroupsRS() { return m_groups; }
    db::RowSet &mUsersRS() { return m_users; }
    int currentGroupRow() const { return m_groupRow; }
    int currentUserRow() const { return m_userRow; }
    void setCurrentUserRow(int row)
    {
        m_userRow = row;
        m_pickedPerson.reset();
    }
    // A card holder chosen in the pick: mUsersRS moves to his row (none when
    // it does not hold him, e.g. added after the window opened) and the
    // report narrows to this ID either way. His name, or empty when
    // mUsersRS has no row for him.
    QString pickPerson(const QVariant &id);

private:
    db::RowSet m_zones, m_departments, m_companies, m_blocks, m_groups, m_users;
    int m_groupRow = 0;
    int m_userRow = 0;
    std::optional<QVariant> m_pickedPerson;
};

} // namespace vt::reports
