/*
 * Reads the PanelSettings table into the station's panel slots. A row's [Sira No] picks its slot.
 * Each row is turned into fields through the column list from panelSettingsColumns(), and
 * positions are looked up by name once per query. Fields derived from other fields (the address
 * text, the connect port, the serial bytes) are filled only after every column has been read.
 * loadPanelTable fills a separate table and moves it into PanelTable only once the whole result
 * has been read. RefreshPanelList then rewrites the lists from that table and rebuilds the
 * monitoring board.
 */
#include "panels/panelloader.h"

#include "panels/panellistmodel.h"
#include "panels/paneltable.h"
#include "panels/panelsettingscolumns.h"
#include "platform/legacynumbers.h"
#include "protocol/fieldformat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <set>
#include <type_traits>

namespace vt::panels {

namespace {

// Every name field, of the panel or of a door, is padded or cut to this one width.
constexpr int kName = PanelRecord::kNameWidth;

void readNumber(const QSqlQuery &row, int column, int &field)
{
    // A column the table lacks has position -1. The field then keeps what the slot already holds.
    if (column < 0)
        return;
    // A value that legacy::CInt cannot convert, such as Null, also leaves the field untouched.
    if (const auto v = legacy::CInt(row.value(column)))
        field = *v;
}

void readYesNo(const QSqlQuery &row, int column, int &field)
{
    if (column < 0)
        return;
    // Any value is stored as exactly 1 or 0, so the field never holds another number.
    field = legacy::YesNo(row.value(column)) ? 1 : 0;
}

void readName(const QSqlQuery &row, int column, QString &field)
{
    if (column < 0)
        return;
    const QVariant v = row.value(column);
    // A Null name keeps the full-width blank that loadPanelRow set before the column loop.
    if (!v.isNull())
        field = fixedText(v.toString(), kName);
}

// A port is 1..65535; anything else is no port at all.
void readPort(const QSqlQuery &row, int column, int &field)
{
    if (column < 0)
        return;
    const auto v = legacy::CLng(row.value(column));
    // For example, 70000, -1 or a Null value all store 0, and 8080 is stored as it stands.
    field = v && legacy::isValidPort(*v) ? *v : 0;
}

QString numbered(const char *base, int n)
{
    return QLatin1String(base) + QString::number(n);
}

} // namespace

// QSqlRecord::indexOf gives -1 for a missing name. Each at[k] therefore lines up with entry k of
// panelSettingsColumns(), and a gap in the table never shifts a later column.
PanelColumns::PanelColumns(const QSqlRecord &h) : siraNo(h.indexOf(QStringLiteral("Sira No")))
{
    for (const PanelSettingsColumn &c : panelSettingsColumns())
        at.push_back(h.indexOf(c.name));
}

QString doorColumn(int door, const char *suffix)
{
    // For example, door 2 with " Adi" gives "Kapi2 Adi".
    return QStringLiteral("Kapi") + QString::number(door) + QLatin1String(suffix);
}

QString zoneColumn(const char *base, int zone)
{
    return numbered(base, zone);
}

QString dottedAddress(const std::array<int, 4> &octets)
{
    QStringList parts;
    for (int o : octets)
        parts << QString::number(o);
    return parts.join(u'.');
}

void splitSerial(std::int32_t seriNo, int &serialHigh, int &serialLow)
{
    // With seriNo 4660 the text is "1234": the left two digits give serialHigh 0x12 = 18 and the
    // right two give serialLow 0x34 = 52.
    const QString hex = fmt::HexWord(seriNo);
    serialHigh = hex.left(2).toInt(nullptr, 16);
    serialLow = hex.right(2).toInt(nullptr, 16);
}

void loadPanelRow(const QSqlQuery &row, const PanelColumns &c, PanelRecord &p)
{
    // A name without a row value is a blank one of full width.
    p.panelAdi = fixedText(p.panelAdi, kName);
    // These widths are set before the loop, so a name column that is missing or Null still leaves
    // a blank of full width.
    for (QString &name : p.kapiAdi)
        name = fixedText(name, kName);

    const std::vector<PanelSettingsColumn> &columns = panelSettingsColumns();
    // Both bounds are checked, so a column list longer than the lookup vector cannot index past
    // it.
    for (std::size_t k = 0; k < columns.size() && k < c.at.size(); ++k) {
        const PanelSettingsColumn &column = columns[k];
        const int at = c.at[k];
        switch (column.kind) {
        case ColumnKind::Number:
            readNumber(row, at, column.number(p));
            break;
        case ColumnKind::YesNo:
            readYesNo(row, at, column.number(p));
            break;
        case ColumnKind::Name:
            readName(row, at, column.text(p));
            break;
        case ColumnKind::Port:
            readPort(row, at, column.number(p));
            break;
        case ColumnKind::Serial:
            // Unlike readPort, a serial takes any value CLng accepts, with no range check.
            if (at >= 0)
                if (const auto v = legacy::CLng(row.value(at)))
                    column.number(p) = *v;
            break;
        }
    }
    // These three steps come after the loop because they read the octets, the TCP port and the
    // serial that the loop has just set.
    p.ipText = fixedText(dottedAddress(p.panelIp), PanelRecord::kIpTextWidth);
    p.connectPort = p.panelTcpPort;
    splitSerial(p.seriNo, p.serialHigh, p.serialLow);
}

void applySlotDefaults(PanelRecord &p)
{
    p.seriNo = 0;
    p.panelId = 0;
    p.serialHigh = 0;
    p.serialLow = 0;
    p.connectPort = 0;
    p.panelTcpPort = 0;
    p.ipText = fixedText(QString(), PanelRecord::kIpTextWidth);
    p.panelAdi = fixedText(QString(), kName);
    p.panelModel = 0;
    p.kontrolModu = 0;
    p.kartSayisi = 0;
    p.singleUart = 0;
    // Every relay entry starts at 1, like the global zones below, while the addresses start at 0.
    p.panelMRole.fill(1);
    p.panelIp.fill(0);
    p.panelSubnet.fill(0);
    p.panelRemoteIp.fill(0);
    p.panelSameTagBlock = 0;
    p.panelSameTagBlockType = 0;
    p.panelSameTagBlockMinSec = 0;
    p.statusDataUpdate = 1;
    p.statusDataUpdateType = 0;
    p.statusDataUpdateTime = 0;
    p.butonAktif = 0;
    p.buttonLoop = 0;
    p.loopTriggerTime = 1;
    p.lokalApb = 0;
    p.lokalApb2 = 0;
    p.globalApb = 0;
    p.geciciGrupAktif = 0;
    p.yanginAktif = 0;
    p.yanginYayinAktif = 0;
    p.panelGlobalBolge.fill(1);
    for (int d = 0; d < 4; ++d) {
        p.kapiAktif[d] = 0;
        p.kapiAdi[d] = fixedText(QStringLiteral("Kapi %1").arg(d + 1), kName);
        p.kapiRole[d] = 1;
        p.kapiCalismaModu[d] = 1;
        p.kapiKapiTipi[d] = 1;
        p.kapiGecisModu[d] = 1;
        p.kapiModeli[d] = 0;
        p.kapiRoleSecimi[d] = 0;
        p.kapiRoleNo[d] = 0;
        p.kapiButtonLoop[d] = 0;
        // Doors 1 and 2 start in local zone 1, and doors 3 and 4 start in zone 2.
        p.kapiLokalBolge[d] = d < 2 ? 1 : 2;
    }
}

Msg skippedRowsMessage(const PanelLoadReport &report)
{
    // An empty Msg tells the caller there is nothing to show.
    if (report.skippedRows.isEmpty())
        return {};
    // A row is skipped when its [Sira No] names no slot or one taken by an
    // earlier row: its panel is missing from the lists until it is mended.
    return Msg("PanelSettings tablosunda panel sırası (Sira No) geçersiz veya tekrarlanan satırlar yüklenmedi:") + " "
           + QStringList(report.skippedRows).join(QStringLiteral(", "));
}

PanelLoadReport loadPanelTable(const db::Database &db, PanelTable &panels)
{
    static_assert(std::is_same_v<PanelTable::RowAsRead, PanelRow>);
    PanelLoadReport report;
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    // When the query does not run, the report goes back with opened false and the table untouched.
    if (!query.exec(QLatin1String(kPanelSettingsQuery))) {
        report.error = query.lastError().text();
        report.errorKind = db::errorKindOf(query.lastError());
        return report;
    }

    // The rows go into a table of their own, which becomes the station's
    // only once every row was read: a read that stops halfway gives no
    // slot a default in place of a row it did not reach. Nothing of a
    // panel that was in a slot before survives into a slot that now has
    // another row, or none.
    std::vector<PanelRecord> loaded(std::size_t(PanelTable::kSlotCount) + 1);
    // The result's header is looked up once here, and every row below is read by position.
    const PanelColumns columns(query.record());
    std::set<int> taken;
    QList<QString> skipped;
    while (query.next()) {
        const QVariant key = columns.siraNo < 0 ? QVariant() : query.value(columns.siraNo);
        const auto slot = legacy::CLng(key);
        // The query orders rows by [Sira No], so when a number repeats, the first row wins and the
        // later ones are listed as skipped.
        if (!slot || !PanelTable::isValidSlot(*slot) || taken.count(*slot)) {
            // A Null key is listed as "Null", so the operator still sees that a row was left out.
            skipped.append(key.isNull() ? QStringLiteral("Null") : key.toString());
            continue;
        }
        // The slot is still a freshly constructed record, which is the cleared state loadPanelRow
        // expects.
        loadPanelRow(query, columns, loaded[std::size_t(*slot)]);
        taken.insert(*slot);
    }
    // A step that fails ends the rows as their end does.
    if (query.lastError().isValid()) {
        report.error = query.lastError().text();
        report.errorKind = db::errorKindOf(query.lastError());
        return report;
    }

    // Only panel slots 1..kPanelSlots get defaults. Higher slots without a row keep the freshly
    // constructed record.
    for (int n = 1; n <= PanelTable::kPanelSlots; ++n)
        if (!taken.count(n))
            applySlotDefaults(loaded[std::size_t(n)]);
    // The move covers every slot up to kSlotCount. The values kept as read are taken from the
    // record now in the table, after the defaults have been applied.
    for (int n = 1; n <= PanelTable::kSlotCount; ++n) {
        PanelRecord &p = panels.slot(n);
        p = std::move(loaded[std::size_t(n)]);
        panels.setRowAsRead(n, panelRowValues(p));
    }
    report.opened = true;
    report.rowsLoaded = int(taken.size());
    report.skippedRows = skipped;
    return report;
}

PanelLoadReport RefreshPanelList(const db::Database &db, PanelTable &panels, PanelListModel &lists,
                                 const StationAccess &station,
                                 const std::function<void()> &initFlexMonitor)
{
    const PanelLoadReport report = loadPanelTable(db, panels);
    // The lists are rewritten even when the load failed, so they then show the table as it was
    // before.
    lists.writeRows(panels, station);
    if (initFlexMonitor)
        initFlexMonitor();
    return report;
}

} // namespace vt::panels
