/*
 * Builds the door-rights queries and grid layouts of the access-group tab, and writes GroupsDetail
 * rows. Free functions name the Kapi columns, bind a group number into the door-rights view, list
 * the editable columns and describe both grids. DoorRightsWriter keeps four queries on the
 * database connection, each prepared once, plus a panel table that readSlots loads lazily.
 * rebuildNew and rebuildExisting load that table before insertDefault reads serial numbers from
 * it, and each leaves one row per slot 1..kSlots. writeSlotSerials copies panel serial numbers
 * into existing rows inside one transaction.
 */
#include "groups/doorrights.h"

#include "database/views.h"
#include "panels/panelloader.h"
#include "panels/paneltable.h"

#include <QSqlError>

namespace vt::groups {

namespace {

db::Status failureOf(const QSqlQuery &query)
{
    return db::Status::failure(query.lastError());
}

// An empty translate function leaves the text as given.
QString translated(const TranslateFn &translate, const QString &text)
{
    return translate ? translate(text) : text;
}

} // namespace

QString doorColumn(int door, const char *suffix)
{
    // Example: doorColumn(2, " Adi") gives "Kapi2 Adi".
    return QStringLiteral("Kapi%1").arg(door) + QLatin1String(suffix);
}

db::Statement doorRightsOf(const QVariant &grupNo)
{
    // Every binding of the view statement is replaced by the group number, so the view's own value
    // never reaches the query.
    db::Statement statement = schema::views::doorRights(0);
    // "[Grup No] = Null" holds for no row.
    for (auto &binding : statement.bindings)
        binding.second = grupNo.isNull() ? QVariant() : grupNo;
    return statement;
}

QStringList doorRightsEditColumns()
{
    // Eight columns in a fixed order: the four door flags, then the four time-group numbers;
    // applyEdit accepts only these.
    QStringList columns;
    for (int d = 1; d <= 4; ++d)
        columns << doorColumn(d);
    for (int d = 1; d <= 4; ++d)
        columns << doorColumn(d, " Zaman Grup No");
    return columns;
}

QList<GridColumn> groupGridLayout(const QStringList &columns, const TranslateFn &translate)
{
    // The given columns go first, hidden with width 0; only the group number and name are shown,
    // with translated headers.
    QList<GridColumn> layout;
    for (const QString &c : columns)
        layout.append({c, false, 0, {}});
    layout.append({QStringLiteral("Grup No"), true, 1250, translated(translate, QStringLiteral("Grup No"))});
    layout.append({QStringLiteral("Grup Adi"), true, 2500, translated(translate, QStringLiteral("Grup Adi"))});
    return layout;
}

QList<GridColumn> doorRightsGridLayout(const TranslateFn &translate)
{
    QList<GridColumn> layout;
    // Key and group columns plus each door's zone and time group stay in the model for the editor
    // but are hidden in the grid.
    for (const char *hidden : {"Kayit No", "Grup No", "Grup Adi", "Seri No"})
        layout.append({QString::fromLatin1(hidden), false, 0, {}});
    for (int d = 1; d <= 4; ++d) {
        layout.append({doorColumn(d, " Global Bolge No"), false, 0, {}});
        layout.append({doorColumn(d, " Zaman Grup No"), false, 0, {}});
    }
    layout.append({QStringLiteral("Panel No"), true, 750, {}});
    // Not translated: the grid has always shown it in English.
    layout.append({QStringLiteral("Panel Adi"), true, 1200, QStringLiteral("Panel Name")});
    const QString door = translated(translate, QStringLiteral("Kapı"));
    const QString doorName = translated(translate, QStringLiteral("Kapı Adı"));
    for (int d = 1; d <= 4; ++d) {
        // Headers are the translated word plus the door number, e.g. "Kapı1" and "Kapı Adı1".
        layout.append({doorColumn(d), true, 540, door + QString::number(d)});
        layout.append({doorColumn(d, " Adi"), true, 1060, doorName + QString::number(d)});
    }
    return layout;
}

std::optional<int> doorGlobalZone(const PanelRecord &panel, int door)
{
    // door is zero-based, 0..3; anything else gives nothing.
    if (door < 0 || door > 3)
        return std::nullopt;
    const int local = panel.kapiLokalBolge[size_t(door)];
    if (local != 1 && local != 2)
        return std::nullopt;
    // A door in local zone 2 takes panelGlobalBolge[1]; a local zone other than 1 or 2 gives
    // nothing, and the caller then keeps the stored zone.
    return panel.panelGlobalBolge[size_t(local - 1)];
}

// ------------------------------------------------------------------ writer

DoorRightsWriter::DoorRightsWriter(db::Database &db)
    : m_db(db),
      m_deleteGroup(db.connection()),
      m_insert(db.connection()),
      m_readGroup(db.connection()),
      m_rewrite(db.connection())
{
}

DoorRightsWriter::~DoorRightsWriter() = default;

db::Status DoorRightsWriter::readSlots()
{
    // The table is read once per writer and later calls reuse it.
    if (m_panels)
        return db::Status::success();
    auto panels = std::make_unique<PanelTable>();
    // A table that cannot be read writes no serial number or zone from a
    // default in its place.
    const panels::PanelLoadReport report = panels::loadPanelTable(m_db, *panels);
    if (!report.opened)
        return db::Status::failure(report.error, report.errorKind);
    // Stored only after a successful load, so a failed load is tried again on the next call.
    m_panels = std::move(panels);
    return db::Status::success();
}

db::Status DoorRightsWriter::ready(QSqlQuery &query, bool &prepared, const QString &sql)
{
    // The flag is set only after prepare succeeds, so a failed prepare is repeated the next time
    // instead of running an unprepared query.
    if (prepared)
        return db::Status::success();
    if (!query.prepare(sql))
        return failureOf(query);
    prepared = true;
    return db::Status::success();
}

db::Status DoorRightsWriter::run(QSqlQuery &query)
{
    if (!query.exec())
        return failureOf(query);
    return db::Status::success();
}

db::Status DoorRightsWriter::applyEdit(const QVariant &kayitNo, const QHash<QString, QVariant> &values, int grupNo)
{
    // Keys in values are matched to the edit columns case-insensitively; keys that match no edit
    // column are ignored.
    QStringList sets;
    QList<QVariant> bound;
    for (const QString &column : doorRightsEditColumns()) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(column, Qt::CaseInsensitive) != 0)
                continue;
            // The column name comes from the fixed list, not from the caller's key, so the SQL
            // holds only known column names in their own spelling.
            sets << QStringLiteral("[%1] = ?").arg(column);
            bound << it.value();
        }
    }
    if (sets.isEmpty())
        return db::Status::success();
    QSqlQuery q(m_db.connection());
    // The row must match both Kayit No and the group, so an edit cannot land on a row that now
    // belongs to another group.
    if (!q.prepare(QStringLiteral("UPDATE GroupsDetail SET %1 WHERE [Kayit No] = ? AND [Grup No] = ?")
                       .arg(sets.join(QStringLiteral(", ")))))
        return failureOf(q);
    for (const QVariant &v : std::as_const(bound))
        q.addBindValue(v);
    q.addBindValue(kayitNo);
    q.addBindValue(grupNo);
    if (!q.exec())
        return failureOf(q);
    // No affected row means the row was deleted or moved to another group since it was read.
    if (q.numRowsAffected() == 0)
        return db::Status::failure(QStringLiteral("The door-rights row is no longer the group's"));
    return db::Status::success();
}

db::Status DoorRightsWriter::carry(int from, int to)
{
    // Needed because the delete below would otherwise erase the very rows that are to be carried.
    if (from == to)
        return db::Status::success();
    QSqlQuery q(m_db.connection());
    // The target group's old rows are removed first, so afterwards it holds only the carried rows.
    if (!q.prepare(QStringLiteral("DELETE FROM GroupsDetail WHERE [Grup No] = ?")))
        return failureOf(q);
    q.addBindValue(to);
    if (!q.exec())
        return failureOf(q);
    if (!q.prepare(QStringLiteral("UPDATE GroupsDetail SET [Grup No] = ? WHERE [Grup No] = ?")))
        return failureOf(q);
    q.addBindValue(to);
    q.addBindValue(from);
    if (!q.exec())
        return failureOf(q);
    return db::Status::success();
}

db::Status DoorRightsWriter::insertDefault(int grupNo, const QVariant &grupAdi, int slot)
{
    // Needs the panel table, which only rebuildNew and rebuildExisting load before calling this;
    // the serial number is read from it.
    if (const db::Status s = ready(m_insert, m_insertReady,
                                   QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], "
                                                  "[Seri No], Kapi1, Kapi2, Kapi3, Kapi4, "
                                                  "[Kapi1 Global Bolge No], [Kapi2 Global Bolge No], "
                                                  "[Kapi3 Global Bolge No], [Kapi4 Global Bolge No], "
                                                  "[Kapi1 Zaman Grup No], [Kapi2 Zaman Grup No], "
                                                  "[Kapi3 Zaman Grup No], [Kapi4 Zaman Grup No], [Gecis Sayisi]) "
                                                  "VALUES (?, ?, ?, ?, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0)"));
        !s)
        return s;
    m_insert.bindValue(0, grupNo);
    m_insert.bindValue(1, grupAdi);
    m_insert.bindValue(2, slot);
    m_insert.bindValue(3, m_panels->slot(slot).seriNo);
    return run(m_insert);
}

db::Status DoorRightsWriter::rebuildNew(int grupNo, const QVariant &grupAdi)
{
    // The panel table is loaded before anything is deleted, so a failed read leaves the group's
    // rows as they were.
    if (const db::Status s = readSlots(); !s)
        return s;
    if (const db::Status s = ready(m_deleteGroup, m_deleteGroupReady,
                                   QStringLiteral("DELETE FROM GroupsDetail WHERE [Grup No] = ?"));
        !s)
        return s;
    m_deleteGroup.bindValue(0, grupNo);
    // Every old row of the group goes first, then one default row is added for each slot, so
    // duplicates are also dropped.
    if (const db::Status s = run(m_deleteGroup); !s)
        return s;
    for (int slot = 1; slot <= kSlots; ++slot)
        if (const db::Status s = insertDefault(grupNo, grupAdi, slot); !s)
            return s;
    return db::Status::success();
}

db::Status DoorRightsWriter::rebuildExisting(int grupNo, const QVariant &grupAdi)
{
    if (const db::Status s = readSlots(); !s)
        return s;
    if (const db::Status s = ready(m_readGroup, m_readGroupReady,
                                   QStringLiteral("SELECT [Kayit No], [Panel No], [Kapi1 Global Bolge No], "
                                                  "[Kapi2 Global Bolge No], [Kapi3 Global Bolge No], "
                                                  "[Kapi4 Global Bolge No] FROM GroupsDetail "
                                                  "WHERE [Grup No] = ? AND [Panel No] > 0 AND [Panel No] <= 64 "
                                                  "ORDER BY [Panel No], [Kayit No]"));
        !s)
        return s;
    m_readGroup.setForwardOnly(true);
    m_readGroup.bindValue(0, grupNo);
    if (const db::Status s = run(m_readGroup); !s)
        return s;
    // The first row of each slot, with its stored zones.
    struct Found
    {
        QVariant key;
        std::array<QVariant, 4> zones;
    };
    std::array<std::optional<Found>, kSlots + 1> bySlot;
    while (m_readGroup.next()) {
        // Panel No is read as a double, so a stored value like 3.5 fails the integer check and is
        // skipped.
        const double panelNo = m_readGroup.value(1).toDouble();
        const int slot = int(panelNo);
        // Only the first row of a slot (lowest Kayit No) is kept; later rows of the same slot are
        // skipped and left untouched in the table.
        if (double(slot) != panelNo || slot < 1 || slot > kSlots || bySlot[size_t(slot)])
            continue;
        Found f{m_readGroup.value(0), {}};
        for (int d = 0; d < 4; ++d)
            f.zones[size_t(d)] = m_readGroup.value(2 + d);
        bySlot[size_t(slot)] = f;
    }
    // A step that failed is no end of the rows: the slots after it have
    // theirs, and a default row beside each would be a second one.
    if (m_readGroup.lastError().isValid()) {
        const db::Status failed = failureOf(m_readGroup);
        // The result set is released before the update and insert statements run on the same
        // connection.
        m_readGroup.finish();
        return failed;
    }
    m_readGroup.finish();

    if (const db::Status s = ready(m_rewrite, m_rewriteReady,
                                   QStringLiteral("UPDATE GroupsDetail SET [Grup No] = ?, [Grup Adi] = ?, "
                                                  "[Panel No] = ?, [Seri No] = ?, [Kapi1 Global Bolge No] = ?, "
                                                  "[Kapi2 Global Bolge No] = ?, [Kapi3 Global Bolge No] = ?, "
                                                  "[Kapi4 Global Bolge No] = ? WHERE [Kayit No] = ?"));
        !s)
        return s;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto &found = bySlot[size_t(slot)];
        // A slot without a row gets a default row, so every slot ends up with one.
        if (!found) {
            if (const db::Status s = insertDefault(grupNo, grupAdi, slot); !s)
                return s;
            continue;
        }
        const PanelRecord &panel = m_panels->slot(slot);
        m_rewrite.bindValue(0, grupNo);
        m_rewrite.bindValue(1, grupAdi);
        m_rewrite.bindValue(2, slot);
        // Serial number and zones are refreshed from the panel table, while door flags and time
        // groups keep their stored values.
        m_rewrite.bindValue(3, panel.seriNo);
        for (int d = 0; d < 4; ++d) {
            const std::optional<int> zone = doorGlobalZone(panel, d);
            // A zone the panel table defines replaces the stored one; otherwise the value read
            // from the row is written back unchanged.
            m_rewrite.bindValue(4 + d, zone ? QVariant(*zone) : found->zones[size_t(d)]);
        }
        // The row key is bound last because it fills the WHERE placeholder.
        m_rewrite.bindValue(8, found->key);
        if (const db::Status s = run(m_rewrite); !s)
            return s;
    }
    return db::Status::success();
}

db::Status writeSlotSerials(db::Database &db, const PanelTable &panels)
{
    db::Transaction transaction(db);
    if (!transaction.begun())
        return transaction.begun();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const PanelRecord &panel = panels.slot(slot);
        // Slots without a positive serial number and panel id are skipped, so their rows keep
        // their stored serial.
        if (panel.seriNo <= 0 || panel.panelId <= 0)
            continue;
        if (const db::Status s = db.exec(QStringLiteral("UPDATE GroupsDetail SET [Seri No] = :serial "
                                                        "WHERE [Panel No] = :slot"),
                                         {{QStringLiteral(":serial"), panel.seriNo}, {QStringLiteral(":slot"), slot}});
            !s)
            return s;
    }
    // All slot updates are committed together.
    return transaction.commit();
}

} // namespace vt::groups
