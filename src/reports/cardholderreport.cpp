/*
 * The shared base of the passage reports and the card-holder report built on it. PassageReport
 * holds the services, the database choice, the lookup lists and the last statement with its rows
 * and source file. CardHolderReport::load resets its picks, sets the initial statement and reads
 * six lookup lists and then that statement through readOpening. makeReport turns the choices into
 * filters, which also sets the zone name, and builds the statement. It then reads through
 * readColumnReport, which refuses needed lists that were never read and fills the column list on
 * the first report that reads. cmbGroups_Click, setCurrentUserRow and pickPerson hold the group
 * and person the next resolve uses.
 */
#include "reports/cardholderreport.h"

#include "reports/reportdata.h"

#include "reports/reportrows.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

namespace vt::reports {

// m_choice uses m_s's members because services has been moved from; m_s must stay declared first.
PassageReport::PassageReport(CardHolderReportServices services)
    : m_s(std::move(services)),
      m_choice({m_s.mainDb, m_s.mainDbPath, m_s.backupFolder, m_s.environment, m_s.messages, m_s.translator})
{
}

PassageReport::~PassageReport() = default;

QString PassageReport::translate(const QString &text) const
{
    return m_s.translator ? m_s.translator->Translate(text) : text;
}

QString PassageReport::reverseTranslate(const QString &text) const
{
    return m_s.translator ? m_s.translator->ReverseTranslate(text) : text;
}

db::Status PassageReport::readOpening(std::initializer_list<OpeningLists::Lookup> lookups)
{
    // The grid is emptied first, so an opening that fails shows no rows. The source goes back to
    // the main database.
    m_report.clear();
    m_reportSource = m_s.environment.mainDatabasePath();
    // The report itself is read only when every lookup list was read.
    if (const db::Status read = m_lists.read(m_s.mainDb, m_s.messages, lookups); !read)
        return read;
    // This reads m_statement, so setReport must run before readOpening.
    return m_choice.readOpening(m_statement, m_report, m_reportSource);
}

bool PassageReport::cmbSearchCriter_Click(const QString &text)
{
    // The shown caption is translated back to its stored column before sorting.
    return sortByCaption(m_report, text, [this](const QString &t) { return reverseTranslate(t); });
}

CardHolderReport::CardHolderReport(CardHolderReportServices services)
    : ColumnReport(std::move(services), cardHolderColumnTable())
{
}

CardHolderReport::~CardHolderReport() = default;

QStringList CardHolderReport::panelItems() const
{
    return panelListItems(m_s.config);
}

void CardHolderReport::load()
{
    // Every pick from a previous opening is dropped, so the first report uses the first rows.
    m_choice.openingStep();
    m_groupRow = 0;
    m_userRow = 0;
    m_pickedPerson.reset();
    m_zoneName.clear();

    // The initial statement must be set before readOpening reads it. The column list is emptied so
    // that, if this report fails, the first report that reads fills it.
    setReport(initialCardHolderReport(m_s.config));
    m_columns.fill({}, {});
    const db::Status read = readOpening({
        {&m_zones, QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]")},
        {&m_departments, QStringLiteral("SELECT * FROM Departmanlar ORDER BY [Departman No]")},
        {&m_companies, QStringLiteral("SELECT * FROM Sirketler ORDER BY [Sirket No]")},
        {&m_blocks, QStringLiteral("SELECT * FROM Bloklar ORDER BY [Blok No]")},
        {&m_groups, QStringLiteral("SELECT * FROM GroupsMaster")},
        {&m_users, QStringLiteral("SELECT * FROM Users P ORDER BY P.[Kayit No]")},
    });
    // Filled only when the whole opening read.
    if (read)
        m_columns.fill(m_report.columns(), [this](const QString &t) { return translate(t); });
}

void CardHolderReport::cmbGroups_Click(int index)
{
    // An index outside the groups list keeps the previous group row.
    if (index >= 0 && index < m_groups.rowCount())
        m_groupRow = index;
}

CardHolderFilters CardHolderReport::resolve(const CardHolderChoices &c)
{
    CardHolderFilters f;
    f.allPanels = c.chkAllStations;
    f.panels = panelNumbers(c.tickedPanelItems);
    f.allDoors = c.chkAllReaders;
    f.doors = c.chkReaders;

    // The zone name is cleared on each resolve, so a report over every zone carries none;
    // chosenZone sets it otherwise.
    m_zoneName.clear();
    f.allZones = c.chkAllZones;
    if (!c.chkAllZones)
        f.zone = chosenZone(m_zones, c.cmbZones, m_zoneName);
    if (!c.chkAllPersonel)
        f.person = m_pickedPerson ? m_pickedPerson : chosenRowValue(m_users, m_userRow, QStringLiteral("ID"));
    if (!c.chkAllGroups)
        f.group = chosenRowValue(m_groups, m_groupRow, QStringLiteral("Grup No"));
    if (!c.chkAllSirket)
        f.company = chosenRowValue(m_companies, c.cmbSirket, QStringLiteral("Sirket No"));
    if (!c.chkAllDepartman)
        f.department = chosenRowValue(m_departments, c.cmbDepartman, QStringLiteral("Departman No"));
    if (!c.chkAllPlates)
        f.plate = trimBlanks(c.txtPlate);
    if (!c.chkAllBlocks)
        f.block = chosenRowValue(m_blocks, c.cmbBlok, QStringLiteral("Blok No"));
    if (!c.chkAllFlats)
        f.flat = trimBlanks(c.txtDaire);
    f.resultKind = c.opsAccessResult;
    if (!c.chkAllDates)
        f.dates = dateWindow(c.chkTwoDate, c.chkTwoHour, c.dateStart, c.dateEnd, c.dtHourStart, c.dtHourEnd);
    // opsType 0 gives direction 0; any other value, including -1, gives 1.
    if (!c.chkAllTypes)
        f.direction = c.opsType == 0 ? 0 : 1;
    return f;
}

ColumnReport::Outcome ColumnReport::readColumnReport(int resultKind, bool release,
                                                    std::initializer_list<OpeningLists::Need> needs)
{
    Outcome out;
    // The colour is set even when the report is refused or fails.
    out.gridColour = resultKindColour(resultKind);
    out.status = m_lists.refuseUnread(m_s.messages, needs);
    // On refusal the rows are emptied but the column list is kept.
    if (!out.status) {
        m_report.clear();
        return out;
    }
    out.status = m_choice.readChosen(m_statement, m_report, m_reportSource, release);
    if (!out.status)
        return out;
    // An opening whose report could not be read has no column list yet.
    if (m_columns.lstFields().isEmpty())
        m_columns.fill(m_report.columns(), [this](const QString &t) { return translate(t); });
    out.count = m_report.rowCount();
    return out;
}

QStringList ColumnReport::sortEntries() const
{
    return ReportColumns::sortEntries(m_report.columns(), [this](const QString &t) { return translate(t); });
}

grid::GridLayout ColumnReport::layout() const
{
    return m_columns.layout(m_report.columns(), [this](const QString &t) { return translate(t); });
}

CardHolderReport::Outcome CardHolderReport::makeReport(const CardHolderChoices &choices)
{
    const CardHolderFilters filters = resolve(choices);
    setReport(cardHolderReportStatement(filters, m_s.config, m_s.panels));
    // The users list is needed only without a picked person, because a pick carries its own ID.
    return readColumnReport(filters.resultKind, false,
                            {{&m_zones, !choices.chkAllZones},
                             {&m_users, !choices.chkAllPersonel && !m_pickedPerson},
                             {&m_groups, !choices.chkAllGroups},
                             {&m_companies, !choices.chkAllSirket},
                             {&m_departments, !choices.chkAllDepartman},
                             {&m_blocks, !choices.chkAllBlocks}});
}

QString CardHolderReport::pickPerson(const QVariant &id)
{
    m_pickedPerson = id;
    // When the users list does not hold this ID, the row is none and the name returned is empty,
    // but the pick still narrows the report.
    m_userRow = m_users.findRow(QStringLiteral("ID"), id);
    return rowPersonName(m_users, m_userRow);
}

} // namespace vt::reports
