#include "reports/inoutreport.h"

#include "reports/peoplerows.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

namespace vt::reports {

namespace {

// The columns whose captions are translated; the others show their names.
const QStringList &translatedColumns()
{
    static const QStringList names{QStringLiteral("Kart ID"), QStringLiteral("Adi"), QStringLiteral("Soyadi"),
                                   QStringLiteral("Sirket"), QStringLiteral("Departman")};
    return names;
}

// Per card holder the moment of the latest approved staff record in the
// zone; then every record of that holder at that moment (any zone, any
// result), kept when its direction matches. The latest moments are taken
// over the records alone and joined to Users afterwards, which gives the
// same rows as grouping the joined rows (one Users row per ID, and the
// filters are the holder's own) at a fraction of the work. CROSS JOIN keeps
// SQLite's order: the zone's few moments first, each one's records straight
// off the ID-and-moment index, and the holder's row last.
ReportStatement staffStatement(const InOutFilters &f)
{
    ReportStatement st(QStringLiteral(
        "SELECT Users.ID AS [ID], AccessDatas.[Kart ID] AS [Kart ID], Users.Adi AS Adi, Users.Soyadi AS Soyadi, "
        "Sirketler.Adi AS Sirket, Departmanlar.Adi AS Departman, TTT.Tarih AS Tarih, "
        "AccessDatas.[Gecis Tipi] AS [Gecis Tipi] "
        "FROM (SELECT AccessDatas.ID AS ID, MAX(AccessDatas.Tarih) AS Tarih "
        "FROM AccessDatas "
        "WHERE AccessDatas.[Global Bolge No] = :zone "
        "AND AccessDatas.[Kullanici Tipi] = :kind "));
    // A piece groups the records of a range of card holders: the zone's
    // index gives them in holder order.
    st.appendEach(QStringLiteral("AND AccessDatas.ID > 0 "), QString());
    st.keyRange(QStringLiteral("AccessDatas.ID"), QStringLiteral("AND %1 "));
    st.append(QStringLiteral(
        "AND AccessDatas.Kod = 1 "
        "GROUP BY AccessDatas.ID) TTT "
        "CROSS JOIN AccessDatas ON AccessDatas.ID = TTT.ID AND AccessDatas.Tarih = TTT.Tarih "
        "AND AccessDatas.[Gecis Tipi] = :direction "
        "CROSS JOIN Users ON Users.ID = TTT.ID"));
    st << ReportClause{QString(),
                       {{QStringLiteral(":zone"), f.zone},
                        {QStringLiteral(":kind"), 0},
                        {QStringLiteral(":direction"), int(f.direction)}}};
    // The filters compare the holder's row as it is now.
    st << keyClause(QStringLiteral("Users.[Grup No]"), QStringLiteral(":group"), f.group)
       << keyClause(QStringLiteral("Users.[Sirket No]"), QStringLiteral(":company"), f.company)
       << keyClause(QStringLiteral("Users.[Departman No]"), QStringLiteral(":department"), f.department);
    st.append(QStringLiteral(
        " LEFT OUTER JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No]"
        " LEFT OUTER JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No]"
        // The order the holder's moments and the ID-and-moment index give.
        " ORDER BY TTT.ID, AccessDatas.[Kart ID], AccessDatas.[Kayit No]"));
    KeyRanges ranges;
    ranges.key = QStringLiteral("AccessDatas.ID");
    ranges.keysFrom = QStringLiteral("FROM AccessDatas WHERE AccessDatas.[Global Bolge No] = :zone "
                                     "AND AccessDatas.[Kullanici Tipi] = :kind AND AccessDatas.Kod = 1");
    ranges.keysBindings = {{QStringLiteral(":zone"), f.zone}, {QStringLiteral(":kind"), 0}};
    ranges.sizes = ReportPieces{20'000, 100, 5'000, 80'000};
    st.readByKeyRanges(ranges);
    return st;
}

// The same per visit number over the visitors' records; a visit's records
// at its latest moment come off the moment index.
ReportStatement visitorStatement(const InOutFilters &f)
{
    ReportStatement st(QStringLiteral(
        "SELECT AccessDatas.[Kart ID] AS [Kart ID], TTT.Adi AS Adi, TTT.Soyadi AS Soyadi, "
        "Visitors.[Ziyaret Sebebi] AS [Ziyaret Sebebi], TTT.Tarih AS Tarih, "
        "AccessDatas.[Gecis Tipi] AS [Gecis Tipi] "
        "FROM (SELECT AccessDatas.[Visitor No] AS [Visitor No], Visitors.Adi AS Adi, Visitors.Soyadi AS Soyadi, "
        "MAX(AccessDatas.[Tarih]) AS Tarih "
        "FROM Visitors "
        "INNER JOIN AccessDatas ON Visitors.[Kayit No] = AccessDatas.[Visitor No] "
        "WHERE AccessDatas.[Global Bolge No] = :zone "
        "AND AccessDatas.[Kullanici Tipi] = :kind "
        "AND AccessDatas.[Visitor No] > 0 "
        "AND AccessDatas.Kod = 1 "
        "GROUP BY AccessDatas.[Visitor No], Visitors.Adi, Visitors.Soyadi) TTT "
        "CROSS JOIN AccessDatas ON AccessDatas.[Visitor No] = TTT.[Visitor No] AND AccessDatas.Tarih = TTT.Tarih "
        "LEFT OUTER JOIN Visitors ON AccessDatas.[Visitor No] = Visitors.[Kayit No] "
        "WHERE AccessDatas.[Gecis Tipi] = :direction"));
    st << ReportClause{QString(),
                       {{QStringLiteral(":zone"), f.zone},
                        {QStringLiteral(":kind"), 1},
                        {QStringLiteral(":direction"), int(f.direction)}}};
    return st;
}

} // namespace

ReportStatement inOutStatement(const InOutFilters &filters)
{
    return filters.userType == InOutUserType::Staff ? staffStatement(filters) : visitorStatement(filters);
}

const QStringList &inOutStaffColumns()
{
    static const QStringList columns{QStringLiteral("ID"),      QStringLiteral("Kart ID"),   QStringLiteral("Adi"),
                                     QStringLiteral("Soyadi"),  QStringLiteral("Sirket"),    QStringLiteral("Departman"),
                                     QStringLiteral("Tarih"),   QStringLiteral("Gecis Tipi")};
    return columns;
}

const QStringList &inOutVisitorColumns()
{
    static const QStringList columns{QStringLiteral("Kart ID"),        QStringLiteral("Adi"),
                                     QStringLiteral("Soyadi"),         QStringLiteral("Ziyaret Sebebi"),
                                     QStringLiteral("Tarih"),          QStringLiteral("Gecis Tipi")};
    return columns;
}

InOutReport::InOutReport(CardHolderReportServices services) : m_s(std::move(services)) {}

InOutReport::~InOutReport() = default;

QString InOutReport::translate(const QString &text) const
{
    return m_s.translator ? m_s.translator->Translate(text) : text;
}

void InOutReport::load()
{
    m_companies.query(m_s.mainDb, {QStringLiteral("SELECT * FROM Sirketler ORDER BY [Sirket No]"), {}});
    m_departments.query(m_s.mainDb, {QStringLiteral("SELECT * FROM Departmanlar ORDER BY [Departman No]"), {}});
    m_groups.query(m_s.mainDb, {QStringLiteral("SELECT * FROM GroupsMaster"), {}});
    m_zones.query(m_s.mainDb, {QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]"), {}});
}

std::optional<InOutFilters> InOutReport::resolve(const InOutChoices &c) const
{
    const std::optional<QVariant> zone = keyAt(m_zones, c.cmbGlobalBolgeAdi, QStringLiteral("Global Bolge No"));
    bool isNumber = false;
    const int zoneNumber = zone ? zone->toInt(&isNumber) : 0;
    if (!isNumber)
        return std::nullopt;
    InOutFilters f;
    f.userType = c.opsUserType == 0 ? InOutUserType::Staff : InOutUserType::Visitors;
    f.direction = c.opsInOut == 0 ? InOutDirection::Inside : InOutDirection::Outside;
    f.zone = zoneNumber;
    if (f.userType == InOutUserType::Staff) {
        // A list without rows has no key: its filter is left out.
        if (!c.chkAllGroups)
            f.group = keyAt(m_groups, c.cmbGroups, QStringLiteral("Grup No"));
        if (!c.chkAllSirket)
            f.company = keyAt(m_companies, c.cmbSirket, QStringLiteral("Sirket No"));
        if (!c.chkAllDepartman)
            f.department = keyAt(m_departments, c.cmbDepartman, QStringLiteral("Departman No"));
    }
    return f;
}

InOutReport::Outcome InOutReport::makeReport(const InOutChoices &choices)
{
    Outcome out;
    const std::optional<InOutFilters> filters = resolve(choices);
    m_userType = choices.opsUserType == 0 ? InOutUserType::Staff : InOutUserType::Visitors;
    m_direction = choices.opsInOut == 0 ? InOutDirection::Inside : InOutDirection::Outside;
    const QStringList &columns =
        m_userType == InOutUserType::Staff ? inOutStaffColumns() : inOutVisitorColumns();
    if (!filters) {
        // No zone to ask about: nobody is in it, and the last report must
        // not stay on show as if it were this one's answer.
        m_zoneName.clear();
        m_sql = {};
        m_report.setRows(columns, {});
        return out;
    }
    m_zoneName = m_zones.value(choices.cmbGlobalBolgeAdi, QStringLiteral("Global Bolge Adi")).toString();
    const ReportStatement statement = inOutStatement(*filters);
    m_sql = statement.statement();
    out.status = readReport(m_s.mainDb, statement, m_report);
    if (!out.status) {
        m_report.setRows(columns, {});
        m_s.messages.inform(Msg("Rapor oluşturulamadı:") + "\n" + Msg::raw(out.status.error()), MsgIcon::Warning);
        return out;
    }
    out.count = m_report.rowCount();
    return out;
}

grid::GridLayout InOutReport::layout() const
{
    grid::GridLayout l(m_report.columns());
    for (const QString &name : translatedColumns())
        l.translateCaption(name, [this](const QString &t) { return translate(t); });
    l.setDateTime(QStringLiteral("Tarih"));
    // Wide enough for the date and the time to the second; the numbers
    // narrower, so every column fits the window as it opens.
    l.setWidthTwips(QStringLiteral("Tarih"), 2100);
    l.setWidthTwips(QStringLiteral("ID"), 700);
    l.setWidthTwips(QStringLiteral("Kart ID"), 1100);
    return l;
}

} // namespace vt::reports
