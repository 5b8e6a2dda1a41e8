/*
 * Builds the SQL for the visitor passage report and drives its window state. Free functions
 * assemble the statement: a fixed head, then panel, door, zone, key, result, date and direction
 * clauses, then the newest-first order. VisitorReport keeps four lookup row sets and the rows or
 * picks chosen in them. load() resets those choices and reads the lists. resolve() turns the
 * controls into VisitorFilters, and makeReport() feeds those filters through
 * visitorReportStatement into readColumnReport.
 */
#include "reports/visitorreport.h"

#include "reports/reportdata.h"
#include "reports/reportrows.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

namespace vt::reports {

namespace {

// Visitor panels run from 1 up to just below the first terminal panel, so every panel loop below
// stops here.
constexpr int kLastVisitorPanel = kFirstTerminalPanel - 1;

} // namespace

// Built once on first call and shared by reference; the order matches the SELECT aliases in
// visitorReportHead.
const QStringList &visitorReportColumns()
{
    static const QStringList columns{
        QStringLiteral("ID"),           QStringLiteral("Kart ID"),         QStringLiteral("Adi"),
        QStringLiteral("Soyadi"),       QStringLiteral("TCKimlik"),        QStringLiteral("Ziyaret Sebebi"),
        QStringLiteral("Grup Adi"),     QStringLiteral("Panel"),           QStringLiteral("Kapi"),
        QStringLiteral("Gecis"),        QStringLiteral("Tarih"),           QStringLiteral("Personel Adi"),
        QStringLiteral("Personel Soyadi"), QStringLiteral("Resim"),        QStringLiteral("Canli Resim")};
    return columns;
}

ReportHead visitorReportHead()
{
    // Every visitor record stays in the report: one whose visit is gone
    // shows the visitor, group and host columns empty.
    return {QStringLiteral("SELECT DISTINCT AccessDatas.ID AS [ID], AccessDatas.[Kart ID] AS [Kart ID], "
                           "Visitors.Adi AS [Adi], Visitors.Soyadi AS [Soyadi], Visitors.TCKimlik AS [TCKimlik], "
                           "Visitors.[Ziyaret Sebebi] AS [Ziyaret Sebebi], GroupsMaster.[Grup Adi] AS [Grup Adi], "
                           "AccessDatas.[Panel ID] AS [Panel], AccessDatas.[Kapi ID] AS [Kapi], "
                           "AccessDatas.[Gecis Tipi] AS [Gecis], AccessDatas.Tarih AS [Tarih], "
                           "Users.Adi AS [Personel Adi], Users.Soyadi AS [Personel Soyadi], "
                           "Visitors.Resim AS [Resim], AccessDatas.[Canli Resim] AS [Canli Resim] "),
            QStringLiteral(" LEFT JOIN Visitors ON Visitors.[Kayit No] = AccessDatas.[Visitor No] "
                           "LEFT JOIN GroupsMaster ON GroupsMaster.[Grup No] = Visitors.[Grup No] "
                           "LEFT JOIN Users ON Users.ID = Visitors.ID"),
            QStringLiteral("AccessDatas.[Kullanici Tipi] = 1")};
}

// A server gets no panel from this list unless it also watches that panel, because only watches()
// is checked here.
QList<int> visitorStationPanels(const ConfigRecord &config)
{
    QList<int> out;
    for (int n = 1; n <= kLastVisitorPanel; ++n)
        if (config.watches(n))
            out << n;
    return out;
}

// A server offers every panel in the range, while a client offers only the panels it watches. Each
// item is "Panel: n", the form that panelNumbers() reads back in resolve().
QStringList visitorPanelListItems(const ConfigRecord &config)
{
    QStringList items;
    for (int n = 1; n <= kLastVisitorPanel; ++n)
        if (config.isServer() || config.watches(n))
            items << QStringLiteral("Panel: %1").arg(n);
    return items;
}

// Returns an empty clause, with no panel filter at all, only for a server with all panels ticked.
// In every other case the clause names an explicit list of panels.
ReportClause visitorPanelClause(const ConfigRecord &config, bool allPanels, const QList<int> &chosen)
{
    QList<int> panels;
    if (allPanels) {
        if (config.isServer())
            return {};
        // A client with all panels ticked is narrowed to its watched panels, so it never sees
        // passages from panels it does not watch.
        panels = visitorStationPanels(config);
    } else {
        // A CLIENT reports only on what it watches, whatever item names a
        // panel.
        for (int n : chosen)
            if (config.isServer() || config.watches(n))
                panels << n;
    }
    // The range bounds passed here and to panelArms keep panel numbers outside
    // 1..kLastVisitorPanel out of both the text and the arms.
    ReportClause clause{QStringLiteral(" AND AccessDatas.[Panel ID] ") + numberList(panels, 1, kLastVisitorPanel), {}};
    clause.arms = panelArms(panels, 1, kLastVisitorPanel);
    return clause;
}

ReportStatement visitorReportStatement(const VisitorFilters &f, const ConfigRecord &config, const PanelTable &panels)
{
    ReportStatement st(visitorReportHead());
    // The zone clause is added only when all zones is unticked. The result clause is added only
    // for kinds 1 to 3, so kind 0, which resolve() also uses for out-of-range choices, leaves
    // results unfiltered.
    st << visitorPanelClause(config, f.allPanels, f.panels) << doorClause(f.allDoors, f.doors)
       << (f.allZones ? ReportClause{} : zoneClause(panels, config, f.zone, false))
       << keyClause(QStringLiteral("AccessDatas.[Visitor No]"), QStringLiteral(":visit"), f.visit)
       << keyClause(QStringLiteral("Visitors.[Grup No]"), QStringLiteral(":group"), f.group)
       << keyClause(QStringLiteral("Visitors.ID"), QStringLiteral(":host"), f.host)
       << (f.resultKind >= 1 && f.resultKind <= 3 ? resultKindClause(f.resultKind, true) : ReportClause{})
       << dateClause(f.dates) << directionClause(f.direction);
    // The ordering goes after every clause so that it follows the whole WHERE part.
    st.append(kNewestFirst);
    return st;
}

ReportStatement initialVisitorReport(const ConfigRecord &config)
{
    ReportStatement st(visitorReportHead());
    // Result kind 1 with all panels: on a server there is no panel filter, and on a client only
    // the watched panels.
    st << resultKindClause(1, true) << visitorPanelClause(config, true, {});
    st.append(kNewestFirst);
    return st;
}

// The entries follow visitorReportColumns' order. The two picture columns have width 0 and a
// different flag pair from the rest.
const QList<ReportColumnSpec> &visitorColumnTable()
{
    static const QList<ReportColumnSpec> table{
        {"ID", 550, false, false},           {"Kart ID", 900, true, false},
        {"Adi", 1200, true, false},          {"Soyadi", 1200, true, false},
        {"TCKimlik", 1000, true, false},     {"Ziyaret Sebebi", 2200, true, false},
        {"Grup Adi", 1250, true, false},     {"Panel", 550, true, false},
        {"Kapi", 500, true, false},          {"Gecis", 750, true, false},
        {"Tarih", 1600, true, false},        {"Personel Adi", 1200, true, false},
        {"Personel Soyadi", 1200, true, false}, {"Resim", 0, false, true},
        {"Canli Resim", 0, false, true},
    };
    return table;
}

QList<AllBoxRule> visitorBoxRules()
{
    // The boxes both windows have behave alike; the person box gives way to
    // the visitor and host boxes, and the card holders' other choosers are
    // not on this window.
    static const QStringList cardHolderOnly{QStringLiteral("chkAllPersonel"), QStringLiteral("chkAllPlates"),
                                            QStringLiteral("chkAllBlocks"),   QStringLiteral("chkAllFlats"),
                                            QStringLiteral("chkAllSirket"),   QStringLiteral("chkAllDepartman")};
    // Visitor and host rules come first. After them come the card-holder rules, minus those whose
    // box is in cardHolderOnly.
    QList<AllBoxRule> rules;
    AllBoxRule visitors;
    visitors.box = QStringLiteral("chkAllVisitors");
    visitors.disabledWhenTicked = {QStringLiteral("cmdAra")};
    visitors.emptiedWhenTicked = {QStringLiteral("lblVisitor")};
    rules << visitors;
    AllBoxRule hosts;
    hosts.box = QStringLiteral("chkAllUsers");
    hosts.disabledWhenTicked = {QStringLiteral("cmdAraUsers")};
    hosts.emptiedWhenTicked = {QStringLiteral("lblUser")};
    rules << hosts;
    for (const AllBoxRule &r : cardHolderBoxRules())
        if (!cardHolderOnly.contains(r.box))
            rules << r;
    return rules;
}

VisitorReport::VisitorReport(CardHolderReportServices services)
    : ColumnReport(std::move(services), visitorColumnTable())
{
}

VisitorReport::~VisitorReport() = default;

QStringList VisitorReport::panelItems() const
{
    return visitorPanelListItems(m_s.config);
}

void VisitorReport::load()
{
    // Rows and picks are reset before anything is read, so a reopened window never narrows to a
    // visit or host from the last session.
    m_choice.openingStep();
    m_groupRow = 0;
    m_visitorRow = 0;
    m_userRow = 0;
    m_pickedVisit.reset();
    m_pickedHost.reset();
    m_zoneName.clear();

    setReport(initialVisitorReport(m_s.config));
    // The column lists are emptied first and refilled only when every opening read succeeds. A
    // failed read therefore leaves them empty.
    m_columns.fill({}, {});
    const db::Status read = readOpening({
        {&m_zones, QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]")},
        {&m_groups, QStringLiteral("SELECT * FROM GroupsMaster")},
        {&m_users, QStringLiteral("SELECT * FROM Users")},
        {&m_visitors, QStringLiteral("SELECT * FROM Visitors ORDER BY [Kayit No]")},
    });
    if (read)
        m_columns.fill(m_report.columns(), [this](const QString &t) { return translate(t); });
}

void VisitorReport::cmbGroups_Click(int index)
{
    // An index outside the loaded groups, such as -1 for no entry, keeps the previous row.
    if (index >= 0 && index < m_groups.rowCount())
        m_groupRow = index;
}

VisitorFilters VisitorReport::resolve(const VisitorChoices &c)
{
    VisitorFilters f;
    f.allPanels = c.chkAllStations;
    f.panels = panelNumbers(c.tickedPanelItems);
    f.allDoors = c.chkAllReaders;
    f.doors = c.chkReaders;

    // Cleared on every resolve, so a report over all zones carries no zone name left over from an
    // earlier one.
    m_zoneName.clear();
    f.allZones = c.chkAllZones;
    if (!c.chkAllZones)
        f.zone = chosenZone(m_zones, c.cmbZones, m_zoneName);
    if (!c.chkAllVisitors)
        f.visit = m_pickedVisit ? m_pickedVisit : chosenRowValue(m_visitors, m_visitorRow, QStringLiteral("Kayit No"));
    if (!c.chkAllGroups)
        f.group = chosenRowValue(m_groups, m_groupRow, QStringLiteral("Grup No"));
    if (!c.chkAllUsers)
        f.host = m_pickedHost ? m_pickedHost : chosenRowValue(m_users, m_userRow, QStringLiteral("ID"));
    // Any choice outside 0..3 becomes 0. For example, 5 becomes 0 and the result clause is
    // dropped.
    f.resultKind = c.opsAccessResult >= 0 && c.opsAccessResult <= 3 ? c.opsAccessResult : 0;
    if (!c.chkAllDates)
        f.dates = dateWindow(c.chkTwoDate, c.chkTwoHour, c.dateStart, c.dateEnd, c.dtHourStart, c.dtHourEnd);
    if (!c.chkAllTypes)
        f.direction = c.opsType == 0 ? 0 : 1;
    return f;
}

VisitorReport::Outcome VisitorReport::makeReport(const VisitorChoices &choices)
{
    const VisitorFilters filters = resolve(choices);
    setReport(visitorReportStatement(filters, m_s.config, m_s.panels));
    // The rows are in memory: the backup file is not held open while they
    // are shown (the print opens it again by its path).
    return readColumnReport(filters.resultKind, true,
                            {{&m_zones, !choices.chkAllZones},
                             {&m_visitors, !choices.chkAllVisitors && !m_pickedVisit},
                             {&m_groups, !choices.chkAllGroups},
                             {&m_users, !choices.chkAllUsers && !m_pickedHost}});
}

QString VisitorReport::pickVisitor(const QVariant &visitNo)
{
    // The pick is stored before the list is searched, so the report narrows to this key even when
    // findRow finds no row.
    m_pickedVisit = visitNo;
    m_visitorRow = m_visitors.findRow(QStringLiteral("Kayit No"), visitNo);
    return rowPersonName(m_visitors, m_visitorRow);
}

QString VisitorReport::pickHost(const QVariant &id)
{
    m_pickedHost = id;
    m_userRow = m_users.findRow(QStringLiteral("ID"), id);
    return rowPersonName(m_users, m_userRow);
}

} // namespace vt::reports
