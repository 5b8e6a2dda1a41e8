#include "reports/reportstatement.h"
#include "database/readpace.h"
#include "database/recorddeletions.h"
#include "platform/pausewait.h"
#include "reports/reportindexes.h"

#include "panels/paneltable.h"
#include "settings/configrecord.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace vt::reports {

namespace {

const QString kFromAccessDatas = QStringLiteral("FROM AccessDatas");

// The ways into the records two list filters both name: each way of one
// that meets a way of the other, narrowed to both. Neither list holds a
// record twice, so neither does this one.
QList<RecordArm> sharedArms(const QList<RecordArm> &one, const QList<RecordArm> &other)
{
    QList<RecordArm> shared;
    for (const RecordArm &a : one) {
        for (const RecordArm &b : other) {
            if ((a.code >= 0 && b.code >= 0 && a.code != b.code) || (a.panel > 0 && b.panel > 0 && a.panel != b.panel))
                continue;
            RecordArm both{qMax(a.code, b.code), qMax(a.panel, b.panel), a.doors.isEmpty() ? b.doors : a.doors};
            if (!a.doors.isEmpty() && !b.doors.isEmpty()) {
                both.doors.clear();
                for (int d : a.doors)
                    if (b.doors.contains(d))
                        both.doors << d;
                if (both.doors.isEmpty())
                    continue;
            }
            shared << both;
        }
    }
    return shared;
}

// A clause on the record's own columns only.
ReportClause recordClause(QString sql, db::Bindings bindings = {})
{
    ReportClause clause{std::move(sql), std::move(bindings)};
    clause.onRecord = true;
    return clause;
}

} // namespace

QString RecordArm::seek() const
{
    QStringList terms;
    if (code >= 0)
        terms << QStringLiteral("AccessDatas.Kod = %1").arg(code);
    if (panel > 0)
        terms << QStringLiteral("AccessDatas.[Panel ID] = %1").arg(panel);
    return terms.isEmpty() ? QStringLiteral("1") : terms.join(QStringLiteral(" AND "));
}

QString RecordArm::sql() const
{
    if (doors.isEmpty())
        return seek();
    return seek() + QStringLiteral(" AND AccessDatas.[Kapi ID] ") + numberList(doors, 1, 4).trimmed();
}

QList<RecordArm> panelArms(const QList<int> &numbers, int lo, int hi)
{
    QList<RecordArm> arms;
    QList<int> seen;
    for (int n : numbers) {
        if (n < lo || n > hi || seen.contains(n))
            continue;
        seen << n;
        arms << RecordArm{-1, n, {}};
    }
    return arms;
}

QString ReportHead::text() const
{
    return columns + kFromAccessDatas + joins + (records.isEmpty() ? QString() : QStringLiteral(" WHERE ") + records);
}

ReportStatement::ReportStatement(const ReportHead &head)
    : m_sql(head.text()), m_pieceSql(m_sql), m_fromAt(head.columns.size())
{
    if (!head.records.isEmpty())
        m_recordSql = QStringLiteral(" AND ") + head.records;
}

ReportStatement &ReportStatement::operator<<(const ReportClause &clause)
{
    m_sql += clause.sql;
    m_pieceSql += clause.sql;
    m_bindings += clause.bindings;
    if (m_fromAt < 0)
        return *this;
    if (clause.arms) {
        m_arms = m_arms ? sharedArms(*m_arms, *clause.arms) : *clause.arms;
    } else if (clause.onRecord) {
        Q_ASSERT(clause.sql.startsWith(QLatin1String(" AND ")));
        m_recordSql += clause.sql;
        if (!clause.seek.isEmpty()) {
            m_seekSql += clause.seek;
            m_seekBindings += clause.bindings;
        }
    }
    return *this;
}

namespace {

// The arms a piece walks: when the lists share no record, one that meets
// none, so the piece still reads through an index.
QList<RecordArm> walkedArms(const std::optional<QList<RecordArm>> &arms)
{
    if (arms && !arms->isEmpty())
        return *arms;
    return {RecordArm{-1, kNoSuchNumber, {}}};
}

} // namespace

db::Statement ReportStatement::armsMoments(int rows, const std::optional<QVariant> &before) const
{
    const QString bound = before ? QStringLiteral(" AND AccessDatas.Tarih < :pieceBefore")
                                 : QStringLiteral(" AND AccessDatas.Tarih IS NOT NULL");
    QStringList walks;
    for (const RecordArm &arm : walkedArms(m_arms))
        walks << QStringLiteral("SELECT AccessDatas.Tarih FROM AccessDatas WHERE ") + arm.seek() + m_seekSql + bound;
    db::Statement out{QStringLiteral("SELECT COUNT(*), MIN(Tarih), MAX(Tarih) FROM (%1 ORDER BY 1 DESC LIMIT %2)")
                          .arg(walks.join(QStringLiteral(" UNION ALL ")))
                          .arg(qMax(1, rows)),
                      m_seekBindings};
    if (before)
        out.bindings.append({QStringLiteral(":pieceBefore"), *before});
    return out;
}

db::Statement ReportStatement::overArms(const QString &moments) const
{
    QList<RecordArm> arms = walkedArms(m_arms);
    // The statement itself over those records: its joins, its conditions,
    // DISTINCT and its order as they are. Each arm walks its index in the
    // index's order, as one read of the whole statement walks it: of
    // records equal in every column shown, the same one gives the row and
    // its place among the records of its moment. A lone arm would be
    // merged into the statement and walked in the report's order instead
    // (the newest stored of such records first): one that meets no record
    // beside it keeps the arms apart.
    if (arms.size() == 1)
        arms << RecordArm{-1, kNoSuchNumber, {}};
    QStringList walks;
    for (const RecordArm &arm : arms)
        walks << QStringLiteral("SELECT * FROM AccessDatas WHERE ") + arm.sql() + m_recordSql + moments;
    QString body = m_sql;
    if (body.endsWith(kNewestFirst))
        body.chop(kNewestFirst.size());
    return {body.left(m_fromAt) + QStringLiteral("FROM (") + walks.join(QStringLiteral(" UNION ALL "))
                + QStringLiteral(") AS AccessDatas") + body.mid(m_fromAt + kFromAccessDatas.size()) + kNewestFirst,
            m_bindings};
}

db::Statement ReportStatement::armsPiece(const QVariant &from, const QVariant &to) const
{
    db::Statement out =
        overArms(QStringLiteral(" AND AccessDatas.Tarih >= :pieceFrom AND AccessDatas.Tarih <= :pieceTo"));
    out.bindings.append({QStringLiteral(":pieceFrom"), from});
    out.bindings.append({QStringLiteral(":pieceTo"), to});
    return out;
}

db::Statement ReportStatement::armsUndated() const
{
    return overArms(QStringLiteral(" AND AccessDatas.Tarih IS NULL"));
}

void ReportStatement::keyRange(const QString &column, const QString &around)
{
    ++m_ranges;
    m_pieceSql += around.arg(QStringLiteral("%1 > :pieceAfter%2 AND %1 <= :pieceLast%2").arg(column).arg(m_ranges));
}

db::Statement ReportStatement::piece(const QVariant &after, const QVariant &last) const
{
    db::Statement out{m_pieceSql, m_bindings};
    for (int n = 1; n <= m_ranges; ++n) {
        out.bindings.append({QStringLiteral(":pieceAfter%1").arg(n), after});
        out.bindings.append({QStringLiteral(":pieceLast%1").arg(n), last});
    }
    return out;
}

QString numberList(const QList<int> &numbers, int lo, int hi)
{
    QString out = QStringLiteral("IN(%1").arg(kNoSuchNumber);
    for (int n : numbers)
        if (n >= lo && n <= hi)
            out += QLatin1Char(',') + QString::number(n);
    return out + QStringLiteral(") ");
}

QList<int> stationPanels(const ConfigRecord &config)
{
    QList<int> out;
    for (int n = 1; n < kFirstTerminalPanel; ++n)
        if (config.watches(n))
            out << n;
    for (int n = kFirstTerminalPanel; n <= kLastReportPanel; ++n)
        out << n;
    return out;
}

QStringList panelListItems(const ConfigRecord &config)
{
    QStringList items;
    if (config.isServer()) {
        for (int n = 1; n <= kLastReportPanel; ++n)
            items << QStringLiteral("Panel: %1").arg(n);
    } else {
        for (int n : stationPanels(config))
            items << QStringLiteral("Panel: %1").arg(n);
    }
    return items;
}

int panelOfItem(const QString &item)
{
    static const QString prefix = QStringLiteral("Panel: ");
    if (!item.startsWith(prefix))
        return 0;
    bool ok = false;
    const int n = item.mid(prefix.size()).trimmed().toInt(&ok);
    return ok && n >= 1 && n <= kLastReportPanel ? n : 0;
}

QList<int> panelNumbers(const QStringList &items)
{
    QList<int> numbers;
    for (const QString &item : items)
        if (const int n = panelOfItem(item))
            numbers << n;
    return numbers;
}

namespace {

ReportClause panelListClause(const QList<int> &numbers, int last)
{
    ReportClause clause{QStringLiteral(" AND AccessDatas.[Panel ID] ") + numberList(numbers, 1, last), {}};
    clause.arms = panelArms(numbers, 1, last);
    return clause;
}

} // namespace

ReportClause panelClause(const ConfigRecord &config, bool allPanels, const QList<int> &chosen)
{
    if (!allPanels)
        return panelListClause(chosen, kLastReportPanel);
    if (config.isServer())
        return {};
    return panelListClause(stationPanels(config), kLastReportPanel);
}

ReportClause doorClause(bool allDoors, const std::array<bool, 4> &chosen)
{
    if (allDoors)
        return {};
    QList<int> doors;
    for (int d = 0; d < 4; ++d)
        if (chosen[d])
            doors << d + 1;
    return recordClause(QStringLiteral(" AND AccessDatas.[Kapi ID] ") + numberList(doors, 1, 4));
}

ReportClause zoneClause(const PanelTable &panels, const ConfigRecord &config, const std::optional<int> &zone,
                        bool configuredOnly)
{
    if (!zone)
        return {};
    const int z = *zone;
    QString groups;
    // One way in per panel: a panel that two slots carry walks once, with
    // the doors of both.
    QList<RecordArm> arms;
    for (int slot = 1; slot <= kLastReportPanel; ++slot) {
        if (configuredOnly && !panels.isPanelConfigured(slot))
            continue;
        if (!config.isServer() && !config.watches(slot))
            continue;
        const PanelRecord &p = panels.slot(slot);
        if (p.panelGlobalBolge[0] != z && p.panelGlobalBolge[1] != z)
            continue;
        // The records carry the panel's own number, which need not be the
        // slot it sits in.
        if (p.panelId < 1 || p.panelId > kLastReportPanel)
            continue;
        QList<int> doors;
        for (int d = 0; d < 4; ++d) {
            const int local = p.kapiLokalBolge[d];
            if ((local == 1 || local == 2) && p.panelGlobalBolge[local - 1] == z)
                doors << d + 1;
        }
        groups += groups.isEmpty() ? QStringLiteral(" (") : QStringLiteral(" OR (");
        groups += QStringLiteral("AccessDatas.[Panel ID] = %1 AND AccessDatas.[Kapi ID] ").arg(p.panelId)
            + numberList(doors, 1, 4) + QStringLiteral(") ");
        auto same = std::find_if(arms.begin(), arms.end(), [&p](const RecordArm &a) { return a.panel == p.panelId; });
        if (same == arms.end())
            same = arms.insert(arms.end(), RecordArm{-1, p.panelId, {}});
        for (int d : doors)
            if (!same->doors.contains(d))
                same->doors << d;
    }
    if (groups.isEmpty())
        return {};
    // A panel none of whose doors leads to the zone has no record there.
    arms.removeIf([](const RecordArm &a) { return a.doors.isEmpty(); });
    ReportClause clause{QStringLiteral(" AND (") + groups + QStringLiteral(") "), {}};
    clause.arms = arms;
    return clause;
}

ReportClause keyClause(const QString &column, const QString &placeholder, const std::optional<QVariant> &value)
{
    if (!value || !value->isValid() || value->isNull())
        return {};
    ReportClause clause{QStringLiteral(" AND %1 = %2").arg(column, placeholder), {{placeholder, *value}}};
    clause.onRecord = column.startsWith(QLatin1String("AccessDatas."));
    return clause;
}

ReportClause resultKindClause(int kind, bool otherIndexedFilter)
{
    static const int codes[] = {-1, 1, 2, 0, 4};
    if (kind < 1 || kind > 4)
        return {};
    const QString column = otherIndexedFilter ? QStringLiteral("+AccessDatas.[Kod]") : QStringLiteral("AccessDatas.[Kod]");
    ReportClause clause = recordClause(QStringLiteral(" AND %1 = %2").arg(column).arg(codes[kind]));
    // Beside a panel the code and panel index seeks it.
    clause.seek = QStringLiteral(" AND AccessDatas.[Kod] = %1").arg(codes[kind]);
    return clause;
}

std::optional<std::uint32_t> resultKindColour(int kind)
{
    switch (kind) {
    case 1: return kGrantedColour;
    case 2: return 0x8080FFu;
    case 3: return 0x80FFFFu;
    case 4: return 0xE0E0E0u;
    default: return std::nullopt;
    }
}

DateWindow dateWindow(bool twoDates, bool twoHours, const QDate &start, const QDate &end, const QTime &hourStart,
                      const QTime &hourEnd)
{
    const QDate last = twoDates ? end : start;
    if (twoHours)
        return {QDateTime(start, QTime(hourStart.hour(), hourStart.minute(), hourStart.second())),
                QDateTime(last, QTime(hourEnd.hour(), hourEnd.minute(), hourEnd.second()))};
    return {QDateTime(start, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

ReportClause dateClause(const std::optional<DateWindow> &window)
{
    if (!window)
        return {};
    ReportClause clause =
        recordClause(QStringLiteral(" AND AccessDatas.Tarih >= :dateFrom AND AccessDatas.Tarih <= :dateTo"),
                     {{QStringLiteral(":dateFrom"), db::dateTimeValue(window->from)},
                      {QStringLiteral(":dateTo"), db::dateTimeValue(window->to)}});
    clause.seek = clause.sql;
    return clause;
}

ReportClause directionClause(const std::optional<int> &direction)
{
    if (!direction)
        return {};
    return recordClause(QStringLiteral(" AND AccessDatas.[Gecis Tipi] = %1").arg(*direction == 0 ? 0 : 1));
}

const QStringList &cardHolderReportColumns()
{
    static const QStringList columns{
        QStringLiteral("ID"),        QStringLiteral("Kart ID"),     QStringLiteral("Adi"),
        QStringLiteral("Soyadi"),    QStringLiteral("TCKimlik"),    QStringLiteral("Sirket"),
        QStringLiteral("Departman"), QStringLiteral("Plaka_Sicil"), QStringLiteral("Blok"),
        QStringLiteral("Daire"),     QStringLiteral("Grup Adi"),    QStringLiteral("Panel"),
        QStringLiteral("Kapi"),      QStringLiteral("Gecis"),       QStringLiteral("Tarih"),
        QStringLiteral("Resim"),     QStringLiteral("Canli Resim")};
    return columns;
}

ReportHead cardHolderReportHead()
{
    // Every staff record stays in the report: a record whose card holder,
    // group, company, department or block is gone shows those columns empty.
    return {QStringLiteral(
                "SELECT DISTINCT AccessDatas.ID AS [ID], AccessDatas.[Kart ID] AS [Kart ID], "
                "Users.Adi AS [Adi], Users.Soyadi AS [Soyadi], Users.TCKimlik AS [TCKimlik], Sirketler.Adi AS [Sirket], "
                "Departmanlar.Adi AS [Departman], "
                "Users.Plaka AS [Plaka_Sicil], Bloklar.Adi AS [Blok], Users.Daire AS [Daire], "
                "GroupsMaster.[Grup Adi] AS [Grup Adi], AccessDatas.[Panel ID] AS [Panel], "
                "AccessDatas.[Kapi ID] AS [Kapi], "
                "AccessDatas.[Gecis Tipi] AS [Gecis], AccessDatas.Tarih AS [Tarih], Users.Resim AS [Resim], "
                "AccessDatas.[Canli Resim] AS [Canli Resim] "),
            QStringLiteral(" LEFT JOIN Users ON Users.ID = AccessDatas.ID "
                           "LEFT JOIN GroupsMaster ON GroupsMaster.[Grup No] = Users.[Grup No] "
                           "LEFT JOIN Sirketler ON Sirketler.[Sirket No] = Users.[Sirket No] "
                           "LEFT JOIN Departmanlar ON Departmanlar.[Departman No] = Users.[Departman No] "
                           "LEFT JOIN Bloklar ON Bloklar.[Blok No] = Users.[Blok No]"),
            QStringLiteral("AccessDatas.[Kullanici Tipi] = 0")};
}

ReportStatement cardHolderReportStatement(const CardHolderFilters &f, const ConfigRecord &config,
                                          const PanelTable &panels)
{
    const ReportClause panel = panelClause(config, f.allPanels, f.panels);
    const ReportClause zone = f.allZones ? ReportClause{} : zoneClause(panels, config, f.zone);
    ReportClause person = keyClause(QStringLiteral("AccessDatas.[ID]"), QStringLiteral(":person"), f.person);
    const ReportClause dates = dateClause(f.dates);
    const bool indexed = !panel.isEmpty() || !zone.isEmpty() || !person.isEmpty() || !dates.isEmpty();
    // Read in pieces by panel, the card holder and panel index seeks a
    // person's records; the result code then only sifts them (no index
    // leads by both).
    person.seek = person.sql;
    ReportClause kind = resultKindClause(f.resultKind, indexed);
    if (!person.isEmpty())
        kind.seek.clear();

    ReportStatement st(cardHolderReportHead());
    st << panel << doorClause(f.allDoors, f.doors) << zone << person
       << keyClause(QStringLiteral("Users.[Grup No]"), QStringLiteral(":group"), f.group)
       << keyClause(QStringLiteral("Users.[Sirket No]"), QStringLiteral(":company"), f.company)
       << keyClause(QStringLiteral("Users.[Departman No]"), QStringLiteral(":department"), f.department)
       << keyClause(QStringLiteral("Users.[Plaka]"), QStringLiteral(":plate"),
                    f.plate ? std::optional<QVariant>(QVariant(*f.plate)) : std::nullopt)
       << keyClause(QStringLiteral("Users.[Blok No]"), QStringLiteral(":block"), f.block)
       << keyClause(QStringLiteral("Users.[Daire]"), QStringLiteral(":flat"),
                    f.flat ? std::optional<QVariant>(QVariant(*f.flat)) : std::nullopt)
       << kind << dates << directionClause(f.direction);
    st.append(kNewestFirst);
    return st;
}

ReportStatement initialCardHolderReport(const ConfigRecord &config)
{
    const ReportClause panel = panelClause(config, true, {});
    ReportStatement st(cardHolderReportHead());
    st << resultKindClause(1, !panel.isEmpty()) << panel;
    st.append(kNewestFirst);
    return st;
}

// About holdMs worth, within the bounds.
int nextPieceSize(const ReportPieces &pieces, int read, qint64 heldMs)
{
    const int fewest = qMax(1, pieces.fewestRows);
    const int most = qMax(fewest, pieces.mostRows);
    if (pieces.holdMs <= 0)
        return qBound(fewest, qMax(1, pieces.firstRows), most);
    return db::pacedPieceRows(read, heldMs, pieces.holdMs, fewest, most);
}

namespace {

// The first column of the statement's first row; none when it has no row.
db::Result<std::optional<QVariant>> firstValue(const db::Database &db, const db::Statement &statement)
{
    auto q = db.prepare(statement);
    if (!q)
        return db::Result<std::optional<QVariant>>::failure(q.status());
    if (!q->exec())
        return db::Result<std::optional<QVariant>>::failure(q->lastError().text());
    std::optional<QVariant> value;
    if (q->next())
        value = q->value(0);
    else if (q->lastError().isValid())
        return db::Result<std::optional<QVariant>>::failure(q->lastError().text());
    q->finish();
    return value;
}

const QString kPieceNewest = QStringLiteral(":pieceNewest");

// A newest-first report read in pieces, each the statement itself limited
// to the next few thousand records by moment, so each is its own short
// read and other stations write between them. The records of one moment
// always come in one piece (a piece that ends inside a moment leaves that
// moment to the next), so DISTINCT and the order within a moment are the
// whole statement's. The records without a moment come last, as in the
// newest-first order.
db::Status readNewestFirstInPieces(const db::Database &db, const db::Statement &statement, db::RowSet &rows,
                                   const ReportPieces &pieces, RecordsGoneWatch &watch)
{
    const QString body = statement.sql.left(statement.sql.size() - kNewestFirst.size());
    db::RowSet gathered;
    const auto run = [&db, &gathered](const db::Statement &piece) { return gathered.append(db, piece); };
    std::optional<QVariant> newest;
    int size = qMax(1, pieces.firstRows);
    int moment = -1;
    for (;;) {
        db::Statement piece{body + QStringLiteral(" AND AccessDatas.Tarih IS NOT NULL"), statement.bindings};
        if (newest) {
            piece.sql += QStringLiteral(" AND AccessDatas.Tarih <= ") + kPieceNewest;
            piece.bindings.append({kPieceNewest, *newest});
        }
        piece.sql += kNewestFirst + QStringLiteral(" LIMIT %1").arg(size);
        const int before = gathered.rowCount();
        QElapsedTimer held;
        held.start();
        if (db::Status read = run(piece); !read)
            return read;
        const qint64 heldMs = held.elapsed();
        const int read = gathered.rowCount() - before;
        if (pieces.pieceRead)
            pieces.pieceRead(read);
        if (db::Status kept = watch.afterPiece(db); !kept)
            return kept;
        if (read < size)
            break;
        if (moment < 0)
            moment = gathered.column(QStringLiteral("Tarih"));
        if (moment < 0)
            return rows.query(db, statement);
        const QVariant last = gathered.value(gathered.rowCount() - 1, moment);
        int sameMoment = 0;
        while (sameMoment < read && gathered.value(gathered.rowCount() - 1 - sameMoment, moment) == last)
            ++sameMoment;
        gathered.dropLastRows(sameMoment);
        if (sameMoment == read) {
            // One moment fills the piece: read it again in a larger one.
            // Only such a moment goes past the bound: its records must come
            // in one piece.
            size *= 2;
            continue;
        }
        newest = last;
        size = nextPieceSize(pieces, read, heldMs);
    }
    if (db::Status undated = run({body + QStringLiteral(" AND AccessDatas.Tarih IS NULL") + kNewestFirst, statement.bindings});
        !undated)
        return undated;
    if (db::Status kept = watch.afterPiece(db); !kept)
        return kept;
    gathered.setReadAcrossDeletion(watch.gone());
    rows.swapRows(gathered);
    return db::Status::success();
}

// A newest-first report narrowed by list filters, read in pieces of
// moments the arms give. A piece first takes the moments of the next
// `size` records off the arms' indexes (each arm newest first, merged
// without a sort), then reads the statement over those moments' records,
// every one of them (a moment always comes whole), and sorts only those:
// DISTINCT and the order are the statement's own. The next piece takes the
// moments before the oldest one read. A list of many panels, of which few
// hold records, costs a seek per empty panel and nothing more.
db::Status readNewestFirstByArms(const db::Database &db, const ReportStatement &statement, db::RowSet &rows,
                                 const ReportPieces &pieces, RecordsGoneWatch &watch)
{
    db::RowSet gathered;
    std::optional<QVariant> before;
    int size = qMax(1, pieces.firstRows);
    for (;;) {
        QElapsedTimer held;
        held.start();
        auto moments = db.prepare(statement.armsMoments(size, before));
        if (!moments)
            return moments.status();
        if (!moments->exec() || !moments->next())
            return db::Status::failure(moments->lastError().text());
        const int count = moments->value(0).toInt();
        const QVariant oldest = moments->value(1);
        const QVariant newest = moments->value(2);
        moments->finish();
        if (count == 0)
            break;
        if (db::Status read = gathered.append(db, statement.armsPiece(oldest, newest)); !read)
            return read;
        if (pieces.pieceRead)
            pieces.pieceRead(count);
        if (db::Status kept = watch.afterPiece(db); !kept)
            return kept;
        if (count < size)
            break;
        before = oldest;
        size = nextPieceSize(pieces, count, held.elapsed());
    }
    // The records without a moment come last, in one read: they are few (a
    // panel always gives one), and no index gives a panel's in the order
    // they were stored.
    if (db::Status undated = gathered.append(db, statement.armsUndated()); !undated)
        return undated;
    if (db::Status kept = watch.afterPiece(db); !kept)
        return kept;
    gathered.setReadAcrossDeletion(watch.gone());
    rows.swapRows(gathered);
    return db::Status::success();
}

// DISTINCT over seventeen columns and the newest-first order each build a
// temporary b-tree; in memory they cost a fraction of a temporary file.
// The setting stays with the connection once made: switching it back and
// forth makes SQLite drop its temporary schema and read the file's schema
// again before the next statement, every time.
void useMemoryForTemporaryTables(const db::Database &db)
{
    QSqlQuery pragma(db.connection());
    if (pragma.exec(QStringLiteral("PRAGMA temp_store")) && pragma.next() && pragma.value(0).toInt() != 2) {
        pragma.finish();
        pragma.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    }
    pragma.finish();
}

// A statement read in pieces of key ranges (KeyRanges): before each piece
// a short read finds the key `size` driving rows on (or the last key there
// is), then the piece reads the keys up to it. A key's rows always come in
// one piece, however many driving rows it has.
db::Status readInKeyRanges(const db::Database &db, const ReportStatement &statement, db::RowSet &rows,
                           const ReportPieces &pieces, RecordsGoneWatch &watch)
{
    const KeyRanges &ranges = *statement.keyRanges();
    if (!ranges.wholeIf.isEmpty()) {
        const auto whole = firstValue(db, {ranges.wholeIf, {}});
        if (!whole)
            return whole.status();
        if (whole.value())
            return rows.query(db, statement.statement());
    }
    const QString keys =
        QStringLiteral("SELECT %1 %2 %3 %1 > :keyAfter ORDER BY %1")
            .arg(ranges.key, ranges.keysFrom,
                 ranges.keysFrom.contains(QLatin1String(" WHERE ")) ? QStringLiteral("AND") : QStringLiteral("WHERE"));
    db::RowSet gathered;
    QVariant after = 0;
    int size = qMax(1, pieces.firstRows);
    for (;;) {
        QElapsedTimer held;
        held.start();
        db::Bindings bindings = ranges.keysBindings;
        bindings.append({QStringLiteral(":keyAfter"), after});
        auto last = firstValue(db, {keys + QStringLiteral(" LIMIT 1 OFFSET %1").arg(size - 1), bindings});
        if (!last)
            return last.status();
        const bool final = !last.value();
        if (final) {
            last = firstValue(db, {keys + QStringLiteral(" DESC LIMIT 1"), bindings});
            if (!last)
                return last.status();
        }
        // With no key left the piece is empty, but still gives the columns.
        if (db::Status read = gathered.append(db, statement.piece(after, last.value().value_or(after))); !read)
            return read;
        if (pieces.pieceRead)
            pieces.pieceRead(size);
        if (db::Status kept = watch.afterPiece(db); !kept)
            return kept;
        if (final)
            break;
        after = *last.value();
        size = nextPieceSize(pieces, size, held.elapsed());
    }
    gathered.setReadAcrossDeletion(watch.gone());
    rows.swapRows(gathered);
    return db::Status::success();
}

} // namespace

db::Status RecordsGoneWatch::start(const db::Database &db)
{
    m_gone = false;
    // A file without the count (one an earlier build made, whose upgrade
    // could not add it) has the lowest record alone.
    m_sql = db::hasRecordDeletions(db)
        ? QStringLiteral("SELECT (SELECT MIN(rowid) FROM AccessDatas), (SELECT MAX([%1]) FROM ProgInit)")
              .arg(QLatin1String(db::kRecordDeletionsColumn))
        : QStringLiteral("SELECT (SELECT MIN(rowid) FROM AccessDatas), NULL");
    return readNow(db, m_lowest, m_count);
}

db::Status RecordsGoneWatch::readNow(const db::Database &db, QVariant &lowest, QVariant &count) const
{
    auto q = db.select(m_sql);
    if (!q)
        return q.status();
    if (!q->next())
        return db::Status::failure(QStringLiteral("cannot read whether records were deleted"));
    lowest = q->value(0);
    count = q->value(1);
    q->finish();
    return db::Status::success();
}

db::Status RecordsGoneWatch::afterPiece(const db::Database &db)
{
    QVariant lowest;
    QVariant count;
    if (db::Status read = readNow(db, lowest, count); !read)
        return read;
    // An empty table loses nothing by its lowest number; records written
    // since are new.
    const bool hadRecords = !m_lowest.isNull() && m_lowest.isValid();
    const bool lowestRose =
        hadRecords && (lowest.isNull() || !lowest.isValid() || lowest.toLongLong() > m_lowest.toLongLong());
    const bool counted = !m_count.isNull() && m_count.isValid() && count.toLongLong() != m_count.toLongLong();
    if (lowestRose || counted)
        m_gone = true;
    if (!m_gone || m_readThrough)
        return db::Status::success();
    return db::Status::failure(QStringLiteral("records were deleted while the report read"));
}

Msg readAcrossDeletionNote()
{
    return Msg("Rapor okunurken eski kayıtlar silindi: satırlar veritabanının tek bir anını göstermiyor.");
}

db::Status readWhileNoneGone(const db::Database &db, const std::function<db::Status(RecordsGoneWatch &)> &inPieces,
                             const std::function<bool(int ms)> &pause)
{
    for (int attempt = 1;; ++attempt) {
        RecordsGoneWatch watch;
        const bool last = attempt >= kPieceReadTries;
        if (last)
            watch.readThrough();
        if (db::Status started = watch.start(db); !started)
            return started;
        const db::Status read = inPieces(watch);
        // The pieces hand their rows over marked (the grid's observers
        // then find the mark with them).
        if (!watch.gone() || last)
            return read;
        // A deletion goes on: its next piece comes after its own pause.
        // Waiting as long lets a deletion that has ended end, and lets the
        // other stations' writes that waited for it have the file first.
        const bool paused = pause ? pause(kPauseAfterDeletionMs) : platform::pauseWork(kPauseAfterDeletionMs);
        if (!paused)
            attempt = kPieceReadTries - 1; // quitting: one last read, told
    }
}

db::Status readReport(const db::Database &db, const ReportStatement &statement, db::RowSet &rows,
                      const std::optional<ReportPieces> &pieces)
{
    const bool byArms = statement.arms() && statement.sql().endsWith(kNewestFirst);
    if (!byArms && !statement.keyRanges())
        return readReport(db, statement.statement(), rows, pieces.value_or(ReportPieces{}));
    useMemoryForTemporaryTables(db);
    // Every piece walks one of the program's indexes; on a file without
    // them each would read the whole table.
    const db::Result<bool> indexed = hasRecordIndexes(db);
    if (!indexed)
        return indexed.status();
    if (!indexed.value())
        return rows.query(db, statement.statement());
    const ReportPieces sizes = pieces.value_or(byArms ? ReportPieces{} : statement.keyRanges()->sizes);
    return readWhileNoneGone(
        db,
        [&](RecordsGoneWatch &watch) {
            if (byArms)
                return readNewestFirstByArms(db, statement, rows, sizes, watch);
            return readInKeyRanges(db, statement, rows, sizes, watch);
        },
        sizes.pauseAfterDeletion);
}

db::Status readReport(const db::Database &db, const db::Statement &statement, db::RowSet &rows,
                      const ReportPieces &pieces)
{
    useMemoryForTemporaryTables(db);
    // In the rollback journal a read holds every other station's write back
    // until its last row: a report over a year of records would hold them
    // for seconds. A newest-first report goes in pieces, where the file has
    // the indexes that give its order.
    if (statement.sql.endsWith(kNewestFirst) && statement.sql.contains(QLatin1String(" WHERE "))) {
        const db::Result<bool> indexed = hasRecordIndexes(db);
        if (!indexed)
            return indexed.status();
        if (indexed.value())
            return readWhileNoneGone(
                db,
                [&](RecordsGoneWatch &watch) { return readNewestFirstInPieces(db, statement, rows, pieces, watch); },
                pieces.pauseAfterDeletion);
    }
    return rows.query(db, statement);
}

} // namespace vt::reports
