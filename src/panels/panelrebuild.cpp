/*
 * Rebuilds the PanelSettings table from the panels a search found. All rows are deleted, a default
 * row is inserted for each slot 1..kPanelSlots, and then each found panel with an in-range panel
 * ID overwrites its slot's row, in the order the panels arrived. A map records which found panel
 * last wrote each slot, so an earlier panel that was overwritten can be reported, along with
 * panels that had no slot. Every SQL helper returns an empty string on success and the error text
 * on failure. rebuildPanelSettings runs all of this in one transaction and, if anything fails,
 * returns only the error.
 */
#include "panels/panelrebuild.h"

#include "panels/panelloader.h"
#include "panels/panelsettingscolumns.h"
#include "panels/paneltable.h"
#include "protocol/fieldformat.h"

#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <map>

namespace vt::panels {

namespace {

using Row = QList<QPair<QString, QVariant>>;

constexpr int kName = PanelRecord::kNameWidth;

// Set is stored as -1 and unset as 0.
QVariant yesNo(bool set) { return set ? -1 : 0; }

QString numbered(const char *base, int n) { return QLatin1String(base) + QString::number(n); }

// Holds every column with its default value, such as a local capacity of 1000 per zone and a role,
// door type and pass mode of 1 for each door. A found panel's row later overwrites these values.
Row defaultRow(int siraNo)
{
    Row r{{"Sira No", siraNo},     {"Seri No", 0},       {"Panel ID", 0},
          {"Kontrol Modu", 0},     {"Kart Sayisi", 0},   {"Panel M1 Role", 0},
          {"Panel M2 Role", 0}};
    for (int k = 1; k <= 4; ++k)
        r.append({numbered("Panel GW", k), 0});
    for (int k = 1; k <= 4; ++k)
        r.append({numbered("Panel IP", k), 0});
    r.append({"Panel TCP Port", 0});
    for (int k = 1; k <= 4; ++k)
        r.append({numbered("Panel Subnet", k), 0});
    r << qMakePair(QStringLiteral("Panel Adi"), QVariant(QString()))
      << qMakePair(QStringLiteral("Lokal APB"), QVariant(0)) << qMakePair(QStringLiteral("Global APB"), QVariant(0))
      << qMakePair(QStringLiteral("Global APB Grup"), QVariant(0))
      << qMakePair(QStringLiteral("Global Access Count Control"), QVariant(0))
      << qMakePair(QStringLiteral("Global MaxIn Count Control"), QVariant(0))
      << qMakePair(QStringLiteral("Global Capacity Control"), QVariant(0));
    for (int z = 1; z <= 2; ++z) {
        r.append({zoneColumn("Panel Local Capacity", z), 0});
        r.append({zoneColumn("Panel Local Capacity Value", z), 1000});
        r.append({zoneColumn("Panel Local Capacity Clear", z), 0});
    }
    r << qMakePair(QStringLiteral("Buton Aktif"), yesNo(false)) << qMakePair(QStringLiteral("Button Loop"), QVariant(0))
      << qMakePair(QStringLiteral("Loop Trigger Time"), QVariant(1));
    for (int d = 1; d <= 4; ++d) {
        r.append({doorColumn(d, " Aktif"), 0});
        r.append({doorColumn(d, " Role"), 1});
        r.append({doorColumn(d, " Calisma Modu"), 0});
        r.append({doorColumn(d, " Kapi Tipi"), 1});
        r.append({doorColumn(d, " Gecis Modu"), 1});
        r.append({doorColumn(d, " Modeli"), 0});
        r.append({doorColumn(d, " Role No"), 0});
    }
    return r;
}

// A found panel's row: its record through the columns' table, with the
// rebuild's own rules.
Row foundRow(const PanelRecord &p)
{
    // The callback adjusts each value after the column table has filled it. c.door is 1-based, so
    // door 1 reads kapiModeli[0].
    return panelRowValues(p, [&p](const PanelSettingsColumn &c, QVariant &v) {
        if (c.door >= 1) {
            const std::size_t d = std::size_t(c.door - 1);
            // A search reply carries no working mode of its own.
            if (c.name.endsWith(QLatin1String(" Calisma Modu")) && p.panelModel == 2)
                v = 1;
            else if (c.name.endsWith(QLatin1String(" Modeli")))
                v = storedReaderModel(p.panelModel, p.kapiModeli[d]);
        } else if (c.name == QLatin1String("Loop Trigger Time")) {
            // A trigger time outside 1..9 is stored as 1, so both 0 and 12 become 1.
            v = p.loopTriggerTime >= 1 && p.loopTriggerTime <= 9 ? p.loopTriggerTime : 1;
        }
    });
}

// Column names contain spaces, so each is bracketed: "Sira No" becomes [Sira No].
QString bracketed(const QString &column) { return u'[' + column + u']'; }

// Runs sql with values bound in order; the reason when it fails.
QString run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    // The caller checks for an empty result; any text it gets back means the statement did not
    // run.
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return q.lastError().text();
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return q.lastError().text();
    return {};
}

QString insertRow(const QSqlDatabase &db, const Row &row)
{
    // Each column gets one "?" and one bound value, in the same order; three columns give
    // "(?,?,?)".
    QStringList names, marks;
    QVariantList values;
    for (const auto &[column, value] : row) {
        names << bracketed(column);
        marks << QStringLiteral("?");
        values << value;
    }
    return run(db, QStringLiteral("INSERT INTO PanelSettings (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')),
               values);
}

QString updateRow(const QSqlDatabase &db, int siraNo, const Row &row)
{
    QStringList sets;
    QVariantList values;
    for (const auto &[column, value] : row) {
        sets << bracketed(column) + QStringLiteral(" = ?");
        values << value;
    }
    // siraNo is bound last because the WHERE placeholder comes after all the SET placeholders.
    values << siraNo;
    return run(db, QStringLiteral("UPDATE PanelSettings SET %1 WHERE [Sira No] = ?").arg(sets.join(u',')), values);
}

QString rebuild(const QSqlDatabase &db, const std::vector<PanelRecord> &found, RebuildReport &report)
{
    // Emptying the table first means it ends with exactly one row per slot, whatever it held
    // before.
    if (QString e = run(db, QStringLiteral("DELETE FROM PanelSettings")); !e.isEmpty())
        return e;
    // Every slot's default row must exist before the updates below, because each update only
    // touches an existing row.
    for (int n = 1; n <= PanelTable::kPanelSlots; ++n)
        if (QString e = insertRow(db, defaultRow(n)); !e.isEmpty())
            return e;

    std::map<int, int> writerOfSlot; // slot -> index into found
    for (std::size_t i = 0; i < found.size(); ++i) {
        const PanelRecord &p = found[i];
        // position is 1-based, so found[0] is reported as position 1.
        DroppedPanel drop{int(i) + 1, p.panelId, serialText(p), DroppedPanel::Reason::NoSlot};
        if (p.panelId < 1 || p.panelId > PanelTable::kPanelSlots) {
            report.dropped.append(drop);
            continue;
        }
        // When a later panel has the same ID, its update replaces the earlier row. For example, if
        // found[0] and found[2] both have ID 5, row 5 ends up holding found[2] and position 1 is
        // reported as Overwritten.
        if (QString e = updateRow(db, p.panelId, foundRow(p)); !e.isEmpty())
            return e;
        if (auto it = writerOfSlot.find(p.panelId); it != writerOfSlot.end()) {
            const PanelRecord &earlier = found[std::size_t(it->second)];
            report.dropped.append({it->second + 1, earlier.panelId, serialText(earlier),
                                   DroppedPanel::Reason::Overwritten});
        }
        writerOfSlot[p.panelId] = int(i);
    }
    // A std::map is iterated in key order, so slotsWritten comes out ascending.
    for (const auto &[slot, index] : writerOfSlot)
        report.slotsWritten.append(slot);
    // Overwritten entries are appended only when the later panel arrives, which can be out of
    // order. With found[0] at ID 5, found[1] at ID 70 and found[2] at ID 5, positions are added as
    // 2 then 1, and sorting restores 1, 2.
    std::sort(report.dropped.begin(), report.dropped.end(),
              [](const DroppedPanel &a, const DroppedPanel &b) { return a.position < b.position; });
    return {};
}

} // namespace

QString serialText(const PanelRecord &found)
{
    return fmt::HexByte(found.serialHigh) + fmt::HexByte(found.serialLow);
}

RebuildReport rebuildPanelSettings(db::Database &db, const std::vector<PanelRecord> &found)
{
    RebuildReport report;
    db::Transaction transaction(db);
    // If the transaction cannot begin, the table is never touched and only the error is returned.
    if (!transaction.begun()) {
        report.error = transaction.begun().error();
        return report;
    }
    QString why = rebuild(db.connection(), found, report);
    if (why.isEmpty()) {
        const db::Status committed = transaction.commit();
        if (committed) {
            report.ok = true;
            return report;
        }
        why = committed.error();
    }
    // Nothing of a rebuild that failed half-way stays: the transaction
    // (ours or the caller's) goes back whole.
    report = RebuildReport{};
    // The error is never left empty on failure: "PanelSettings" is used when no text was given.
    report.error = why.isEmpty() ? QStringLiteral("PanelSettings") : why;
    return report;
}

} // namespace vt::panels
