#include "reports/inoutreport.h"

#include "reports/peoplerows.h"
#include "reports/reportindexes.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace vt::reports {

namespace {

// The columns whose captions are translated: every one but the holder's
// number, which reads the same in every language.
const QStringList &translatedColumns()
{
    static const QStringList names{QStringLiteral("Kart ID"),   QStringLiteral("Adi"),
                                   QStringLiteral("Soyadi"),    QStringLiteral("Sirket"),
                                   QStringLiteral("Departman"), QStringLiteral("Ziyaret Sebebi"),
                                   QStringLiteral("Tarih"),     QStringLiteral("Gecis Tipi")};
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
// at its latest moment come off the moment index, in visit order and, within
// a visit, as stored.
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
        "WHERE AccessDatas.[Gecis Tipi] = :direction "
        "ORDER BY TTT.[Visitor No], AccessDatas.[Kayit No]"));
    st << ReportClause{QString(),
                       {{QStringLiteral(":zone"), f.zone},
                        {QStringLiteral(":kind"), 1},
                        {QStringLiteral(":direction"), int(f.direction)}}};
    return st;
}

// The latest approved passage of each person in the zone, grouped in one
// walk of the zone's records (:zone and :kind bound by the caller).
QString latestPassagesWithoutIndexes(InOutUserType type)
{
    if (type == InOutUserType::Staff)
        return QStringLiteral("SELECT AccessDatas.ID, MAX(AccessDatas.Tarih) "
                              "FROM AccessDatas "
                              "WHERE AccessDatas.[Global Bolge No] = :zone "
                              "AND AccessDatas.[Kullanici Tipi] = :kind "
                              "AND AccessDatas.ID > 0 "
                              "AND AccessDatas.Kod = 1 "
                              "GROUP BY AccessDatas.ID");
    return QStringLiteral("SELECT AccessDatas.[Visitor No], MAX(AccessDatas.Tarih) "
                          "FROM Visitors "
                          "INNER JOIN AccessDatas ON Visitors.[Kayit No] = AccessDatas.[Visitor No] "
                          "WHERE AccessDatas.[Global Bolge No] = :zone "
                          "AND AccessDatas.[Kullanici Tipi] = :kind "
                          "AND AccessDatas.[Visitor No] > 0 "
                          "AND AccessDatas.Kod = 1 "
                          "GROUP BY AccessDatas.[Visitor No]");
}

// The same reports for a file without the program's indexes on AccessDatas.
// There the statements above would walk the whole table once for every
// holder or visit, each being a join whose inner side only an index makes
// cheap. Here AccessDatas is walked once: the latest moments are gathered
// first, in one walk, into a list SQLite keys by holder (or visit) and
// moment, and each record is looked up in it. No join order is left to
// the planner's guess of how many holders there are. A record kept has
// the holder's latest moment itself, so its own moment and holder number
// stand for the list's; the rows and their order are those of the
// statements above.
ReportStatement staffStatementWithoutIndexes(const InOutFilters &f)
{
    ReportStatement st(QStringLiteral(
        "SELECT Users.ID AS [ID], AccessDatas.[Kart ID] AS [Kart ID], Users.Adi AS Adi, Users.Soyadi AS Soyadi, "
        "Sirketler.Adi AS Sirket, Departmanlar.Adi AS Departman, AccessDatas.Tarih AS Tarih, "
        "AccessDatas.[Gecis Tipi] AS [Gecis Tipi] "
        "FROM AccessDatas "
        "INNER JOIN Users ON Users.ID = AccessDatas.ID"));
    st << keyClause(QStringLiteral("Users.[Grup No]"), QStringLiteral(":group"), f.group)
       << keyClause(QStringLiteral("Users.[Sirket No]"), QStringLiteral(":company"), f.company)
       << keyClause(QStringLiteral("Users.[Departman No]"), QStringLiteral(":department"), f.department);
    st.append(QStringLiteral(
        " LEFT OUTER JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No]"
        " LEFT OUTER JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No]"
        " WHERE AccessDatas.[Gecis Tipi] = :direction"
        " AND (AccessDatas.ID, AccessDatas.Tarih) IN (")
              + latestPassagesWithoutIndexes(InOutUserType::Staff)
              + QStringLiteral(") ORDER BY AccessDatas.ID, AccessDatas.[Kart ID], AccessDatas.[Kayit No]"));
    st << ReportClause{QString(),
                       {{QStringLiteral(":zone"), f.zone},
                        {QStringLiteral(":kind"), 0},
                        {QStringLiteral(":direction"), int(f.direction)}}};
    return st;
}

// A visit's number leads to one row of Visitors (its key), so the names
// the grouped statement carries are that row's.
ReportStatement visitorStatementWithoutIndexes(const InOutFilters &f)
{
    ReportStatement st(QStringLiteral(
        "SELECT AccessDatas.[Kart ID] AS [Kart ID], Visitors.Adi AS Adi, Visitors.Soyadi AS Soyadi, "
        "Visitors.[Ziyaret Sebebi] AS [Ziyaret Sebebi], AccessDatas.Tarih AS Tarih, "
        "AccessDatas.[Gecis Tipi] AS [Gecis Tipi] "
        "FROM AccessDatas "
        "LEFT OUTER JOIN Visitors ON AccessDatas.[Visitor No] = Visitors.[Kayit No] "
        "WHERE AccessDatas.[Gecis Tipi] = :direction "
        "AND (AccessDatas.[Visitor No], AccessDatas.Tarih) IN (")
        + latestPassagesWithoutIndexes(InOutUserType::Visitors)
        + QStringLiteral(") ORDER BY AccessDatas.[Visitor No], AccessDatas.[Kayit No]"));
    st << ReportClause{QString(),
                       {{QStringLiteral(":zone"), f.zone},
                        {QStringLiteral(":kind"), 1},
                        {QStringLiteral(":direction"), int(f.direction)}}};
    return st;
}

// The visitors' report in pieces (readInOutReport). No index leads by visit
// number, so one read groups every approved visitor record of the zone in
// one go and holds the file for all of it. Here the zone's records come off
// their index a bounded piece at a time (no sort: the index gives the
// walk's order), the latest moment of each visit is kept in memory (one
// entry a visit; visit numbers are whole numbers, as every writer of the
// records stores them), and the rows are read for a few hundred visits at a
// time, each visit's moment straight off the moment index.
db::Status readVisitorsInPieces(const db::Database &db, const InOutFilters &f, db::RowSet &rows,
                                const ReportPieces &pieces, int visitsPerPiece, RecordsGoneWatch &watch)
{
    // Ordered by visit number: the order the rows go out in.
    std::map<qint64, QString> latest;
    VisitorWalk walk;
    int size = qMax(1, pieces.firstRows);
    for (;;) {
        QElapsedTimer held;
        held.start();
        auto q = db.prepare(visitorMomentsPiece(f, walk, size));
        if (!q)
            return q.status();
        if (!q->exec())
            return db::Status::failure(q->lastError().text());
        int read = 0;
        while (q->next()) {
            ++read;
            walk.id = q->value(0);
            walk.moment = q->value(1);
            walk.record = q->value(2);
            // A record of no visit (none found for its card that day)
            // decides nobody's moment.
            const QVariant visit = q->value(3);
            if (visit.isNull())
                continue;
            const QString moment = walk.moment.toString();
            auto [at, added] = latest.try_emplace(visit.toLongLong(), moment);
            if (!added && at->second < moment)
                at->second = moment;
        }
        if (q->lastError().isValid())
            return db::Status::failure(q->lastError().text());
        q->finish();
        if (pieces.pieceRead)
            pieces.pieceRead(size);
        if (db::Status kept = watch.afterPiece(db); !kept)
            return kept;
        if (read < size) {
            if (!walk.holderless)
                break;
            // The records with a holder number follow, from the first one.
            walk = VisitorWalk{false, {}, {}, {}};
        }
        size = nextPieceSize(pieces, size, held.elapsed());
    }

    db::RowSet gathered;
    const int perPiece = qMax(1, visitsPerPiece);
    QList<VisitMoment> visits;
    for (auto it = latest.begin(); it != latest.end();) {
        visits.append({it->first, it->second});
        ++it;
        if (visits.size() < perPiece && it != latest.end())
            continue;
        if (db::Status read = gathered.append(db, visitorRowsPiece(f, visits)); !read)
            return read;
        if (pieces.pieceRead)
            pieces.pieceRead(int(visits.size()));
        if (db::Status kept = watch.afterPiece(db); !kept)
            return kept;
        visits.clear();
    }
    if (gathered.columnCount() == 0)
        gathered.setRows(inOutVisitorColumns(), {});
    gathered.setReadAcrossDeletion(watch.gone());
    rows.swapRows(gathered);
    return db::Status::success();
}

} // namespace

ReportPieces visitorMomentPieces()
{
    // Each record of the walk costs a look-up in the table (its visit is
    // in no index): a fifth of the staff's pieces.
    return ReportPieces{4'000, 100, 1'000, 16'000};
}

db::Statement visitorMomentsPiece(const InOutFilters &f, const VisitorWalk &from, int rows)
{
    // The walk's start: below every moment and record number there is.
    const QVariant lowest(-1e300);
    db::Statement st{QStringLiteral(
                         "SELECT AccessDatas.ID, AccessDatas.Tarih, AccessDatas.[Kayit No], "
                         "CASE WHEN AccessDatas.[Visitor No] > 0 THEN AccessDatas.[Visitor No] END "
                         "FROM AccessDatas "
                         "WHERE AccessDatas.[Global Bolge No] = :zone "
                         "AND AccessDatas.[Kullanici Tipi] = :kind "
                         "AND AccessDatas.Kod = 1 "
                         "AND AccessDatas.Tarih IS NOT NULL "),
                     {{QStringLiteral(":zone"), f.zone}, {QStringLiteral(":kind"), 1}}};
    // Walked after the last record read: a record without a moment has no
    // say in the latest one, and a holder number or moment that is NULL
    // would compare as neither before nor after it.
    if (from.holderless) {
        st.sql += QStringLiteral("AND AccessDatas.ID IS NULL "
                                 "AND (AccessDatas.Tarih, AccessDatas.[Kayit No]) > (:moment, :record) ");
    } else {
        st.sql += QStringLiteral("AND (AccessDatas.ID, AccessDatas.Tarih, AccessDatas.[Kayit No]) "
                                 "> (:id, :moment, :record) ");
        st.bindings.append({QStringLiteral(":id"), from.id.isValid() ? from.id : lowest});
    }
    // A text below every text moment ('' itself is taken by the record
    // number's test).
    st.bindings.append({QStringLiteral(":moment"), from.moment.isValid() ? from.moment : QVariant(QString(""))});
    st.bindings.append({QStringLiteral(":record"), from.record.isValid() ? from.record : lowest});
    st.sql += QStringLiteral("ORDER BY AccessDatas.ID, AccessDatas.Tarih, AccessDatas.[Kayit No] LIMIT %1").arg(rows);
    return st;
}

db::Statement visitorRowsPiece(const InOutFilters &f, const QList<VisitMoment> &visits)
{
    // The records come off the moment index, moment by moment, and a
    // record is kept when its visit and moment are one of the list's. The
    // records are the outer loop: joined to a list of a few hundred visits
    // SQLite would rather build a throwaway index over the whole table,
    // each piece. No index is named: a file may lack any of them.
    db::Statement st{QStringLiteral("SELECT AccessDatas.[Kart ID] AS [Kart ID], Visitors.Adi AS Adi, "
                                    "Visitors.Soyadi AS Soyadi, Visitors.[Ziyaret Sebebi] AS [Ziyaret Sebebi], "
                                    "AccessDatas.Tarih AS Tarih, AccessDatas.[Gecis Tipi] AS [Gecis Tipi] "
                                    "FROM AccessDatas "
                                    // The visit's row in Visitors must be there, as in the whole statement.
                                    "CROSS JOIN Visitors ON Visitors.[Kayit No] = AccessDatas.[Visitor No] "
                                    "WHERE AccessDatas.Tarih IN ("),
                     {}};
    for (int i = 0; i < visits.size(); ++i) {
        st.sql += QStringLiteral("%1:at%2").arg(i ? QStringLiteral(", ") : QString()).arg(i);
        st.bindings.append({QStringLiteral(":at%1").arg(i), visits[i].moment});
    }
    st.sql += QStringLiteral(") AND (AccessDatas.[Visitor No], AccessDatas.Tarih) IN (VALUES ");
    for (int i = 0; i < visits.size(); ++i) {
        st.sql += QStringLiteral("%1(:visit%2, :moment%2)").arg(i ? QStringLiteral(", ") : QString()).arg(i);
        st.bindings.append({QStringLiteral(":visit%1").arg(i), visits[i].visit});
        st.bindings.append({QStringLiteral(":moment%1").arg(i), visits[i].moment});
    }
    st.sql += QStringLiteral(") AND AccessDatas.[Gecis Tipi] = :direction "
                             "ORDER BY AccessDatas.[Visitor No], AccessDatas.[Kayit No]");
    st.bindings.append({QStringLiteral(":direction"), int(f.direction)});
    return st;
}

db::Status readInOutReport(const db::Database &db, const InOutFilters &filters, db::RowSet &rows,
                           const std::optional<ReportPieces> &pieces, int visitsPerPiece)
{
    // The pieces walk the zone's index and the moment index.
    const db::Result<bool> indexed = hasRecordIndexes(db);
    if (!indexed)
        return indexed.status();
    if (!indexed.value())
        return readReport(db, inOutStatementWithoutIndexes(filters).statement(), rows);
    if (filters.userType == InOutUserType::Staff)
        return readReport(db, inOutStatement(filters), rows, pieces);
    const ReportPieces sizes = pieces.value_or(visitorMomentPieces());
    return readWhileNoneGone(
        db,
        [&](RecordsGoneWatch &watch) {
            return readVisitorsInPieces(db, filters, rows, sizes, visitsPerPiece, watch);
        },
        sizes.pauseAfterDeletion);
}

ReportStatement inOutStatement(const InOutFilters &filters)
{
    return filters.userType == InOutUserType::Staff ? staffStatement(filters) : visitorStatement(filters);
}

ReportStatement inOutStatementWithoutIndexes(const InOutFilters &filters)
{
    return filters.userType == InOutUserType::Staff ? staffStatementWithoutIndexes(filters)
                                                    : visitorStatementWithoutIndexes(filters);
}

db::Statement inOutLatestPassagesWithoutIndexes(const InOutFilters &filters)
{
    return {latestPassagesWithoutIndexes(filters.userType),
            {{QStringLiteral(":zone"), filters.zone},
             {QStringLiteral(":kind"), filters.userType == InOutUserType::Staff ? 0 : 1}}};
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
    m_lists.read(m_s.mainDb, m_s.messages,
                 {{&m_companies, QStringLiteral("SELECT * FROM Sirketler ORDER BY [Sirket No]")},
                  {&m_departments, QStringLiteral("SELECT * FROM Departmanlar ORDER BY [Departman No]")},
                  {&m_groups, QStringLiteral("SELECT * FROM GroupsMaster")},
                  {&m_zones, QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]")}});
}

void InOutReport::dropReport()
{
    m_zoneName.clear();
    m_sql = {};
    m_report.clear();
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
    m_userType = choices.opsUserType == 0 ? InOutUserType::Staff : InOutUserType::Visitors;
    m_direction = choices.opsInOut == 0 ? InOutDirection::Inside : InOutDirection::Outside;
    const QStringList &columns =
        m_userType == InOutUserType::Staff ? inOutStaffColumns() : inOutVisitorColumns();
    // Visitors are filtered by the zone alone.
    const bool staff = m_userType == InOutUserType::Staff;
    out.status = m_lists.refuseUnread(m_s.messages, {{&m_zones, true},
                                                     {&m_groups, staff && !choices.chkAllGroups},
                                                     {&m_companies, staff && !choices.chkAllSirket},
                                                     {&m_departments, staff && !choices.chkAllDepartman}});
    if (!out.status) {
        dropReport();
        return out;
    }
    const std::optional<InOutFilters> filters = resolve(choices);
    if (!filters) {
        // No zone to ask about (the zone list was read and holds none):
        // nobody is in it, a report of no rows.
        dropReport();
        m_report.setRows(columns, {});
        return out;
    }
    m_zoneName = m_zones.value(choices.cmbGlobalBolgeAdi, QStringLiteral("Global Bolge Adi")).toString();
    m_sql = inOutStatement(*filters).statement();
    out.status = readInOutReport(m_s.mainDb, *filters, m_report);
    if (!out.status) {
        dropReport();
        tellReportNotMade(m_s.messages, out.status);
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
