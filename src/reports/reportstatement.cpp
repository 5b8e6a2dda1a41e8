#include "reports/reportstatement.h"
#include "database/piecepace.h"

#include "panels/paneltable.h"
#include "settings/configrecord.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace vt::reports {

ReportStatement &ReportStatement::operator<<(const ReportClause &clause)
{
    m_sql += clause.sql;
    m_pieceSql += clause.sql;
    m_bindings += clause.bindings;
    return *this;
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

ReportClause panelClause(const ConfigRecord &config, bool allPanels, const QList<int> &chosen)
{
    if (!allPanels)
        return {QStringLiteral(" AND AccessDatas.[Panel ID] ") + numberList(chosen, 1, kLastReportPanel), {}};
    if (config.isServer())
        return {};
    return {QStringLiteral(" AND AccessDatas.[Panel ID] ") + numberList(stationPanels(config), 1, kLastReportPanel),
            {}};
}

ReportClause doorClause(bool allDoors, const std::array<bool, 4> &chosen)
{
    if (allDoors)
        return {};
    QList<int> doors;
    for (int d = 0; d < 4; ++d)
        if (chosen[d])
            doors << d + 1;
    return {QStringLiteral(" AND AccessDatas.[Kapi ID] ") + numberList(doors, 1, 4), {}};
}

ReportClause zoneClause(const PanelTable &panels, const ConfigRecord &config, const std::optional<int> &zone,
                        bool configuredOnly)
{
    if (!zone)
        return {};
    const int z = *zone;
    QString groups;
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
    }
    if (groups.isEmpty())
        return {};
    return {QStringLiteral(" AND (") + groups + QStringLiteral(") "), {}};
}

ReportClause keyClause(const QString &column, const QString &placeholder, const std::optional<QVariant> &value)
{
    if (!value || !value->isValid() || value->isNull())
        return {};
    return {QStringLiteral(" AND %1 = %2").arg(column, placeholder), {{placeholder, *value}}};
}

ReportClause resultKindClause(int kind, bool otherIndexedFilter)
{
    static const int codes[] = {-1, 1, 2, 0, 4};
    if (kind < 1 || kind > 4)
        return {};
    const QString column = otherIndexedFilter ? QStringLiteral("+AccessDatas.[Kod]") : QStringLiteral("AccessDatas.[Kod]");
    return {QStringLiteral(" AND %1 = %2").arg(column).arg(codes[kind]), {}};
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
    return {QStringLiteral(" AND AccessDatas.Tarih >= :dateFrom AND AccessDatas.Tarih <= :dateTo"),
            {{QStringLiteral(":dateFrom"), db::dateTimeValue(window->from)},
             {QStringLiteral(":dateTo"), db::dateTimeValue(window->to)}}};
}

ReportClause directionClause(const std::optional<int> &direction)
{
    if (!direction)
        return {};
    return {QStringLiteral(" AND AccessDatas.[Gecis Tipi] = %1").arg(*direction == 0 ? 0 : 1), {}};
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

QString cardHolderReportHead()
{
    // Every staff record stays in the report: a record whose card holder,
    // group, company, department or block is gone shows those columns empty.
    return QStringLiteral(
        "SELECT DISTINCT AccessDatas.ID AS [ID], AccessDatas.[Kart ID] AS [Kart ID], "
        "Users.Adi AS [Adi], Users.Soyadi AS [Soyadi], Users.TCKimlik AS [TCKimlik], Sirketler.Adi AS [Sirket], "
        "Departmanlar.Adi AS [Departman], "
        "Users.Plaka AS [Plaka_Sicil], Bloklar.Adi AS [Blok], Users.Daire AS [Daire], "
        "GroupsMaster.[Grup Adi] AS [Grup Adi], AccessDatas.[Panel ID] AS [Panel], "
        "AccessDatas.[Kapi ID] AS [Kapi], "
        "AccessDatas.[Gecis Tipi] AS [Gecis], AccessDatas.Tarih AS [Tarih], Users.Resim AS [Resim], "
        "AccessDatas.[Canli Resim] AS [Canli Resim] "
        "FROM AccessDatas "
        "LEFT JOIN Users ON Users.ID = AccessDatas.ID "
        "LEFT JOIN GroupsMaster ON GroupsMaster.[Grup No] = Users.[Grup No] "
        "LEFT JOIN Sirketler ON Sirketler.[Sirket No] = Users.[Sirket No] "
        "LEFT JOIN Departmanlar ON Departmanlar.[Departman No] = Users.[Departman No] "
        "LEFT JOIN Bloklar ON Bloklar.[Blok No] = Users.[Blok No] "
        "WHERE AccessDatas.[Kullanici Tipi] = 0");
}

ReportStatement cardHolderReportStatement(const CardHolderFilters &f, const ConfigRecord &config,
                                          const PanelTable &panels)
{
    const ReportClause panel = panelClause(config, f.allPanels, f.panels);
    const ReportClause zone = f.allZones ? ReportClause{} : zoneClause(panels, config, f.zone);
    const ReportClause person = keyClause(QStringLiteral("AccessDatas.[ID]"), QStringLiteral(":person"), f.person);
    const ReportClause dates = dateClause(f.dates);
    const bool indexed = !panel.isEmpty() || !zone.isEmpty() || !person.isEmpty() || !dates.isEmpty();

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
       << resultKindClause(f.resultKind, indexed) << dates << directionClause(f.direction);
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

db::Status runInto(const db::Database &db, const db::Statement &statement, db::RowSet &gathered)
{
    auto q = db.prepare(statement);
    if (!q)
        return q.status();
    if (!q->exec())
        return db::Status::failure(q->lastError().text());
    return gathered.append(*q);
}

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
                                   const ReportPieces &pieces)
{
    const QString body = statement.sql.left(statement.sql.size() - kNewestFirst.size());
    db::RowSet gathered;
    const auto run = [&db, &gathered](const db::Statement &piece) { return runInto(db, piece, gathered); };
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
                           const ReportPieces &pieces)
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
        if (db::Status read = runInto(db, statement.piece(after, last.value().value_or(after)), gathered); !read)
            return read;
        if (pieces.pieceRead)
            pieces.pieceRead(size);
        if (final)
            break;
        after = *last.value();
        size = nextPieceSize(pieces, size, held.elapsed());
    }
    rows.swapRows(gathered);
    return db::Status::success();
}

} // namespace

db::Status readReport(const db::Database &db, const ReportStatement &statement, db::RowSet &rows,
                      const std::optional<ReportPieces> &pieces)
{
    if (!statement.keyRanges())
        return readReport(db, statement.statement(), rows, pieces.value_or(ReportPieces{}));
    useMemoryForTemporaryTables(db);
    return readInKeyRanges(db, statement, rows, pieces.value_or(statement.keyRanges()->sizes));
}

db::Status readReport(const db::Database &db, const db::Statement &statement, db::RowSet &rows,
                      const ReportPieces &pieces)
{
    useMemoryForTemporaryTables(db);
    // In the rollback journal a read holds every other station's write back
    // until its last row: a report over a year of records would hold them
    // for seconds. A newest-first report goes in pieces.
    if (statement.sql.endsWith(kNewestFirst) && statement.sql.contains(QLatin1String(" WHERE ")))
        return readNewestFirstInPieces(db, statement, rows, pieces);
    return rows.query(db, statement);
}

} // namespace vt::reports
