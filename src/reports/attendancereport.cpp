/*
 * The attendance window's report logic, kept apart from its widgets. load reads the four lookup
 * lists from the main database. makeReport first refuses choices that need a list the opening
 * could not read. It then turns the window's combo positions into keys (resolve), builds the
 * statement with attendanceStatement and reads it from the chosen database. The type, zone choice,
 * filter text, zone name and statement of that report are kept for the print, the sort and layout,
 * which therefore always describe the last makeReport.
 */
#include "reports/attendancereport.h"

#include "reports/peoplerows.h"
#include "reports/reportdata.h"
#include "reports/reportrows.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

namespace vt::reports {

namespace {


// Gives the key and name of the row at that position, or nothing in three cases: the position lies
// outside the list (for example -1), the list has no key column (as with a list the opening never
// read), or the key is Null. In each of these cases the caller's filter stays unset.
std::optional<LookupChoice> lookupAt(const db::RowSet &rows, int row, const QString &key, const QString &name)
{
    if (row < 0 || row >= rows.rowCount() || !rows.hasColumn(key))
        return std::nullopt;
    const QVariant v = rows.value(row, key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return LookupChoice{v, rows.value(row, name).toString()};
}

} // namespace

const QList<ReportColumnSpec> &attendanceColumnTable()
{
    // Built on the first call and shared afterwards. Each entry gives a stored column name, its
    // width and whether its caption is translated, so ID is the only caption shown as stored.
    static const QList<ReportColumnSpec> table{
        {"ID", 550, false, false},          {"Kart ID", 1000, true, false},   {"Adi", 1250, true, false},
        {"Soyadi", 1250, true, false},      {"TCKimlik", 1000, true, false},  {"Şirket", 0, true, false},
        {"Departman", 1100, true, false},   {"Plaka", 1000, true, false},     {"Blok", 1000, true, false},
        {"Daire", 550, true, false},        {"Geçiş Grubu", 0, true, false},  {"Global Bolge Adi", 0, true, false},
        {"Grup", 0, true, false},           {"İlk Kayıt", 0, true, false},    {"Son Kayıt", 0, true, false},
    };
    return table;
}

// m_choice is built from m_s's members, not from services, which has already been moved from. This
// works only because m_s is declared before m_choice, so keep that member order.
AttendanceReport::AttendanceReport(CardHolderReportServices services)
    : m_s(std::move(services)),
      m_choice({m_s.mainDb, m_s.mainDbPath, m_s.backupFolder, m_s.environment, m_s.messages, m_s.translator}),
      m_columns(attendanceColumnTable())
{
}

AttendanceReport::~AttendanceReport() = default;

QString AttendanceReport::translate(const QString &text) const
{
    // Without a translator, text passes through unchanged in both directions.
    return m_s.translator ? m_s.translator->Translate(text) : text;
}

QString AttendanceReport::reverseTranslate(const QString &text) const
{
    return m_s.translator ? m_s.translator->ReverseTranslate(text) : text;
}

void AttendanceReport::load()
{
    // The opening step runs before any read. The report source and the group choice go back to the
    // main database and the first row.
    m_choice.openingStep();
    m_reportSource = m_s.environment.mainDatabasePath();
    m_groupRow = 0;
    // Lists are read in this order. The first failure stops the rest and is told once, and the
    // lists not read stay empty.
    const db::Status read = m_lists.read(
        m_s.mainDb, m_s.messages,
        {{&m_zones, QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]")},
         {&m_departments, QStringLiteral("SELECT * FROM Departmanlar ORDER BY [Departman No]")},
         {&m_companies, QStringLiteral("SELECT * FROM Sirketler ORDER BY [Sirket No]")},
         {&m_groups, QStringLiteral("SELECT * FROM GroupsMaster")}});
    // Reached only when every list was read.
    if (read)
        m_choice.openingRead();
}

void AttendanceReport::cmbGroups_Click(int index)
{
    // An index outside the list, such as -1 from a cleared combo, keeps the previous group row.
    if (index >= 0 && index < m_groups.rowCount())
        m_groupRow = index;
}

AttendanceChoices AttendanceReport::resolve(const AttendanceWindowChoices &c) const
{
    AttendanceChoices a;
    // Example: 2 gives FirstInLastOut and 3 gives Passive. A value outside 0..3, such as -1 or 7,
    // also falls back to FirstInLastOut.
    a.type = c.opsReportType >= 0 && c.opsReportType <= 3 ? AttendanceReportType(c.opsReportType)
                                                            : AttendanceReportType::FirstInLastOut;
    a.day = c.dateGelmeyen;
    a.lastDayText = c.txtLastDay;
    // A ticked "all" box leaves its lookup unset. The group comes from the row kept by
    // cmbGroups_Click; the other lookups come from the combo positions in the choices.
    if (!c.chkAllGroups)
        a.group = lookupAt(m_groups, m_groupRow, QStringLiteral("Grup No"), QStringLiteral("Grup Adi"));
    if (!c.chkAllSirket)
        a.company = lookupAt(m_companies, c.cmbSirket, QStringLiteral("Sirket No"), QStringLiteral("Adi"));
    if (!c.chkAllDepartman)
        a.department = lookupAt(m_departments, c.cmbDepartman, QStringLiteral("Departman No"), QStringLiteral("Adi"));
    if (!c.chkAllZones)
        a.zone = lookupAt(m_zones, c.cmbZones, QStringLiteral("Global Bolge No"), QStringLiteral("Global Bolge Adi"));
    return a;
}

AttendanceReport::Outcome AttendanceReport::makeReport(const AttendanceWindowChoices &choices)
{
    Outcome out;
    // Only the lists whose "all" box is cleared are checked, so an unread list does no harm while
    // its box stays ticked.
    out.status = m_lists.refuseUnread(m_s.messages, {{&m_groups, !choices.chkAllGroups},
                                                     {&m_companies, !choices.chkAllSirket},
                                                     {&m_departments, !choices.chkAllDepartman},
                                                     {&m_zones, !choices.chkAllZones}});
    if (out.status) {
        const AttendanceChoices a = resolve(choices);
        AttendanceStatement st = attendanceStatement(a, m_s.config, m_s.panels,
                                                     [this](const QString &t) { return translate(t); });
        // These are stored before the read, so after a failed read they describe the attempted
        // report while the rows and column lists are emptied.
        m_type = a.type;
        m_allZones = choices.chkAllZones;
        m_filterText = st.filterText;
        m_zoneName = st.zoneName;
        m_sql = st.statement.statement();
        out.status = m_choice.readChosen(st.statement, m_report, m_reportSource);
    }
    // A refusal or a failed read both end here with count 0.
    if (!out.status) {
        m_report.clear();
        m_columns.fill({}, {});
        return out;
    }

    // The two day lists show the zone's name in every row: on screen only,
    // each row once; the stored placeholder column is never written.
    const bool dayList = m_type == AttendanceReportType::Present || m_type == AttendanceReportType::Absent;
    // Over every zone, the rows keep no zone name; layout hides that column instead.
    if (dayList && !m_allZones)
        nameZoneOnRows(m_report, m_zoneName);
    m_columns.fill(listedColumns(m_report, m_allZones), [this](const QString &t) { return translate(t); });
    out.count = m_report.rowCount();
    return out;
}

bool AttendanceReport::cmbSearchCriter_Click(const QString &text)
{
    // The caption on screen is translated back to its stored column name. An empty result means no
    // column matched, and nothing is sorted.
    const QString field = ReportColumns::sortField(text, [this](const QString &t) { return reverseTranslate(t); });
    if (field.isEmpty())
        return false;
    return Sort(m_report, field);
}

bool AttendanceReport::sortByEntry(int index)
{
    const QStringList &names = m_columns.mFieldNames();
    // Entry i sorts by field name i + 1, because the first field name has no entry. Example: with
    // names {ID, Kart ID, Adi}, index 1 sorts by Adi, while index 2 is refused because 3 >= 3.
    if (index < 0 || index + 1 >= names.size())
        return false;
    return Sort(m_report, names.at(index + 1));
}

grid::GridLayout AttendanceReport::layout() const
{
    grid::GridLayout l = m_columns.layout(m_report.columns(), [this](const QString &t) { return translate(t); });
    // Both record columns are shown as a date and time.
    l.setDateTime(QStringLiteral("İlk Kayıt"));
    l.setDateTime(QStringLiteral("Son Kayıt"));
    const bool dayList = m_type == AttendanceReportType::Present || m_type == AttendanceReportType::Absent;
    // Only the two day lists over every zone hide the zone column, and only when the report has
    // that column; Passive and FirstInLastOut keep it.
    if (dayList && m_allZones && m_report.hasColumn(kPeopleZoneColumn))
        l.setHidden(kPeopleZoneColumn, true);
    m_columns.ApplyColumnVisibility(l);
    return l;
}

} // namespace vt::reports
