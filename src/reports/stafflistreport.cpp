#include "reports/stafflistreport.h"

#include "reports/peoplerows.h"
#include "reports/reportdata.h"
#include "reports/reportrows.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

namespace vt::reports {

namespace {

// A filter that cannot match (a flat that is no number, a zone that cannot
// be read): the list stays a list of nobody rather than of everybody.
const QString kNobody = QStringLiteral(" AND 0 = 1");

const QString kColumns = QStringLiteral(
    "SELECT %1Users.ID, Users.[Kart ID], Users.Adi, Users.Soyadi, Users.TCKimlik, Sirketler.Adi AS [Şirket], "
    "Departmanlar.Adi AS Departman, Users.Plaka AS Plaka_Sicil, Bloklar.Adi AS Blok, Users.Daire, "
    "%2.[Grup Adi] AS [Geçiş Grubu], %3 AS [Global Bolge Adi] ");

const QString kLookups = QStringLiteral(
    "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] "
    "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No] "
    "LEFT JOIN Bloklar ON Users.[Blok No] = Bloklar.[Blok No] ");

const QString kStaffOnly = QStringLiteral("WHERE Users.[Kullanici Tipi] = 0");
const QString kById = QStringLiteral(" ORDER BY Users.ID");

// The entry chosen in a combo becomes the lookup's current row; nothing
// chosen (or an entry the list no longer has) leaves it where it was.
void choose(int &current, int entry, const db::RowSet &rows)
{
    if (entry >= 0 && entry < rows.rowCount())
        current = entry;
}

// The door rights of zone z: a right is any non-zero Yes/No value.
ReportClause zoneRights(int zone)
{
    QString sql = QStringLiteral(" AND (");
    db::Bindings values;
    for (int door = 1; door <= 4; ++door) {
        const QString placeholder = QStringLiteral(":zone%1").arg(door);
        if (door > 1)
            sql += QStringLiteral(" OR ");
        sql += QStringLiteral("(GroupsDetail.[Kapi%1] <> 0 AND GroupsDetail.[Kapi%1 Global Bolge No] = %2)")
                   .arg(door)
                   .arg(placeholder);
        values.append({placeholder, zone});
    }
    sql += QLatin1Char(')');
    return {sql, values};
}

std::optional<QVariant> asValue(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Bound as an empty text, never as Null: an empty plate box finds the
    // empty plates and not the card holders without one.
    return QVariant(text->isNull() ? QStringLiteral("") : *text);
}

} // namespace

const QList<ReportColumnSpec> &staffListColumnTable()
{
    static const QList<ReportColumnSpec> table{
        {"ID", 500, false, false},          {"Kart ID", 1100, true, false},     {"Adi", 1350, true, false},
        {"Soyadi", 1350, true, false},      {"TCKimlik", 1100, true, false},    {"Şirket", 1200, true, false},
        {"Departman", 1100, true, false},   {"Plaka_Sicil", 1650, true, false}, {"Blok", 900, true, false},
        {"Daire", 600, true, false},        {"Geçiş Grubu", 1450, true, false},
        {"Global Bolge Adi", 2000, true, false},
    };
    return table;
}

db::Statement staffOpeningStatement()
{
    // Every staff card holder once, with or without a master group.
    return {kColumns.arg(QString(), QStringLiteral("GroupsMaster"), QStringLiteral("Users.Adi")) +
                QStringLiteral("FROM Users ") + kLookups +
                QStringLiteral("LEFT JOIN GroupsMaster ON GroupsMaster.[Grup No] = Users.[Grup No] ") + kStaffOnly +
                kById,
            {}};
}

db::Statement staffListStatement(const StaffListFilters &f)
{
    // One line per card holder and name of his group's door-rights rows:
    // staff whose group has no such rows are not listed. The names are
    // gathered per group first (a group has a row per panel slot, 64 of
    // them), so each card holder meets his group's names, not every row of
    // it: joining him to each row and removing the repeats afterwards costs
    // ten times as much for the same lines.
    ReportStatement st(kColumns.arg(QStringLiteral("DISTINCT "), QStringLiteral("GroupNames"),
                                    QStringLiteral("Users.Tmp")) +
                       QStringLiteral("FROM Users JOIN (SELECT DISTINCT GroupsDetail.[Grup No], "
                                      "GroupsDetail.[Grup Adi] FROM GroupsDetail WHERE 1 = 1"));
    if (!f.allZones) {
        if (f.zone)
            st << zoneRights(*f.zone);
        else
            st.append(kNobody);
    }
    st.append(QStringLiteral(") AS GroupNames ON GroupNames.[Grup No] = Users.[Grup No] ") + kLookups +
              kStaffOnly);
    st << keyClause(QStringLiteral("Users.[Grup No]"), QStringLiteral(":group"), f.group)
       << keyClause(QStringLiteral("Users.[Sirket No]"), QStringLiteral(":company"), f.company)
       << keyClause(QStringLiteral("Users.[Departman No]"), QStringLiteral(":department"), f.department)
       << keyClause(QStringLiteral("Users.[Plaka]"), QStringLiteral(":plate"), asValue(f.plate))
       << keyClause(QStringLiteral("Users.[Blok No]"), QStringLiteral(":block"), f.block);
    if (f.flat) {
        // The flat is a number column: a whole number compares by value,
        // any other text (letters, nothing at all) matches no flat.
        bool whole = false;
        const qlonglong number = f.flat->toLongLong(&whole);
        if (whole)
            st << keyClause(QStringLiteral("Users.[Daire]"), QStringLiteral(":flat"), QVariant(number));
        else
            st.append(kNobody);
    }
    st.append(kById);
    return st.statement();
}

StaffListReport::StaffListReport(CardHolderReportServices services)
    : m_s(std::move(services)), m_columns(staffListColumnTable())
{
}

StaffListReport::~StaffListReport() = default;

QString StaffListReport::translate(const QString &text) const
{
    return m_s.translator ? m_s.translator->Translate(text) : text;
}

StaffListReport::Outcome StaffListReport::load()
{
    m_zoneRow = m_departmentRow = m_companyRow = m_blockRow = m_groupRow = 0;
    m_zoneName.clear();
    m_allZones = true;
    const db::Status read = m_lists.read(
        m_s.mainDb, m_s.messages,
        {{&m_zones, QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]")},
         {&m_departments, QStringLiteral("SELECT * FROM Departmanlar ORDER BY [Departman No]")},
         {&m_companies, QStringLiteral("SELECT * FROM Sirketler ORDER BY [Sirket No]")},
         {&m_blocks, QStringLiteral("SELECT * FROM Bloklar ORDER BY [Blok No]")},
         {&m_groups, QStringLiteral("SELECT * FROM GroupsMaster")}});
    if (!read)
        return showNothing(read);
    return show(staffOpeningStatement());
}

void StaffListReport::cmbGroups_Click(int index)
{
    choose(m_groupRow, index, m_groups);
}

StaffListFilters StaffListReport::resolve(const StaffListChoices &c)
{
    StaffListFilters f;
    f.allZones = c.chkAllZones;
    if (!c.chkAllZones) {
        choose(m_zoneRow, c.cmbZones, m_zones);
        if (const auto z = keyAt(m_zones, m_zoneRow, QStringLiteral("Global Bolge No")))
            f.zone = z->toInt();
    }
    if (!c.chkAllGroups) {
        choose(m_groupRow, c.cmbGroups, m_groups);
        f.group = keyAt(m_groups, m_groupRow, QStringLiteral("Grup No"));
    }
    if (!c.chkAllSirket) {
        choose(m_companyRow, c.cmbSirket, m_companies);
        f.company = keyAt(m_companies, m_companyRow, QStringLiteral("Sirket No"));
    }
    if (!c.chkAllDepartman) {
        choose(m_departmentRow, c.cmbDepartman, m_departments);
        f.department = keyAt(m_departments, m_departmentRow, QStringLiteral("Departman No"));
    }
    if (!c.chkAllPlates)
        f.plate = trimBlanks(c.txtPlate);
    if (!c.chkAllBlocks) {
        choose(m_blockRow, c.cmbBlok, m_blocks);
        f.block = keyAt(m_blocks, m_blockRow, QStringLiteral("Blok No"));
    }
    if (!c.chkAllFlats)
        f.flat = trimBlanks(c.txtDaire);
    return f;
}

StaffListReport::Outcome StaffListReport::makeReport(const StaffListChoices &choices)
{
    const db::Status lists = m_lists.refuseUnread(m_s.messages, {{&m_zones, !choices.chkAllZones},
                                                                 {&m_groups, !choices.chkAllGroups},
                                                                 {&m_companies, !choices.chkAllSirket},
                                                                 {&m_departments, !choices.chkAllDepartman},
                                                                 {&m_blocks, !choices.chkAllBlocks}});
    if (!lists)
        return showNothing(lists);
    const StaffListFilters f = resolve(choices);
    m_allZones = f.allZones;
    // The name of the zone this list is about; none when the list covers
    // every zone or the zone could not be read.
    m_zoneName = f.allZones || !f.zone
                     ? QString()
                     : m_zones.value(m_zoneRow, QStringLiteral("Global Bolge Adi")).toString();
    return show(staffListStatement(f));
}

StaffListReport::Outcome StaffListReport::showNothing(db::Status why)
{
    m_sortColumn.clear();
    m_report.clear();
    m_columns.fill({}, {});
    Outcome out;
    out.status = std::move(why);
    return out;
}

StaffListReport::Outcome StaffListReport::show(const db::Statement &statement)
{
    m_sql = statement;
    const db::Status read = readReport(m_s.mainDb, m_sql, m_report);
    if (!read) {
        tellReportNotMade(m_s.messages, read);
        return showNothing(read);
    }
    m_sortColumn.clear();
    m_s.environment.pointAtMainDatabase();
    Outcome out;

    // Every line names the zone: in the rows on show only, the placeholder
    // column in the database is never written.
    if (!m_allZones)
        nameZoneOnRows(m_report, m_zoneName);
    m_columns.fill(listedColumns(m_report, m_allZones), [this](const QString &t) { return translate(t); });
    out.count = m_report.rowCount();
    return out;
}

bool StaffListReport::sortByEntry(int index)
{
    const QStringList &names = m_columns.mFieldNames();
    if (index < 0 || index + 1 >= names.size() || !Sort(m_report, names.at(index + 1)))
        return false;
    m_sortColumn = names.at(index + 1);
    return true;
}

grid::GridLayout StaffListReport::layout() const
{
    grid::GridLayout l = m_columns.layout(m_report.columns(), [this](const QString &t) { return translate(t); });
    if (m_allZones && m_report.hasColumn(kPeopleZoneColumn))
        l.setHidden(kPeopleZoneColumn, true);
    m_columns.ApplyColumnVisibility(l);
    return l;
}

} // namespace vt::reports
