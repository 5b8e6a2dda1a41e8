#include "panels/panelloader.h"

#include "panels/panellistmodel.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/fieldformat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <set>

namespace vt::panels {

namespace {

constexpr int kName = PanelRecord::kNameWidth;

void readNumber(const QSqlRecord &row, const QString &column, int &field)
{
    const int i = row.indexOf(column);
    if (i < 0)
        return;
    if (const auto v = legacy::CInt(row.value(i)))
        field = *v;
}

void readYesNo(const QSqlRecord &row, const QString &column, int &field)
{
    const int i = row.indexOf(column);
    if (i < 0)
        return;
    field = legacy::YesNo(row.value(i)) ? 1 : 0;
}

void readName(const QSqlRecord &row, const QString &column, QString &field)
{
    const int i = row.indexOf(column);
    if (i < 0 || row.value(i).isNull())
        return;
    field = fixedText(row.value(i).toString(), kName);
}

// A port is 1..65535; anything else is no port at all.
void readPort(const QSqlRecord &row, const QString &column, int &field)
{
    const int i = row.indexOf(column);
    if (i < 0)
        return;
    const auto v = legacy::CLng(row.value(i));
    field = v && legacy::isValidPort(*v) ? *v : 0;
}

QString numbered(const char *base, int n)
{
    return QLatin1String(base) + QString::number(n);
}

} // namespace

QString doorColumn(int door, const char *suffix)
{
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
    const QString hex = fmt::HexWord(seriNo);
    serialHigh = hex.left(2).toInt(nullptr, 16);
    serialLow = hex.right(2).toInt(nullptr, 16);
}

void loadPanelRow(const QSqlRecord &row, PanelRecord &p)
{
    readNumber(row, QStringLiteral("Panel ID"), p.panelId);
    for (int k = 0; k < 4; ++k)
        readNumber(row, numbered("Panel GW", k + 1), p.panelGw[k]);
    for (int k = 0; k < 4; ++k)
        readNumber(row, numbered("Panel IP", k + 1), p.panelIp[k]);
    p.ipText = fixedText(dottedAddress(p.panelIp), PanelRecord::kIpTextWidth);
    readPort(row, QStringLiteral("Panel TCP Port"), p.panelTcpPort);
    p.connectPort = p.panelTcpPort;
    for (int k = 0; k < 4; ++k)
        readNumber(row, numbered("Panel Subnet", k + 1), p.panelSubnet[k]);
    for (int k = 0; k < 4; ++k)
        readNumber(row, numbered("Panel Remote IP", k + 1), p.panelRemoteIp[k]);
    readYesNo(row, QStringLiteral("Buton Aktif"), p.butonAktif);
    readNumber(row, QStringLiteral("Button Loop"), p.buttonLoop);
    readNumber(row, QStringLiteral("Loop Trigger Time"), p.loopTriggerTime);
    readNumber(row, QStringLiteral("Status Data Update"), p.statusDataUpdate);
    readNumber(row, QStringLiteral("Status Data Update Type"), p.statusDataUpdateType);
    readNumber(row, QStringLiteral("Status Data Update Time"), p.statusDataUpdateTime);
    readNumber(row, QStringLiteral("Panel Model"), p.panelModel);
    p.panelAdi = fixedText(p.panelAdi, kName);
    readName(row, QStringLiteral("Panel Adi"), p.panelAdi);
    readNumber(row, QStringLiteral("Panel Same Tag Block"), p.panelSameTagBlock);
    readNumber(row, QStringLiteral("Panel Same Tag Block Type"), p.panelSameTagBlockType);
    readNumber(row, QStringLiteral("Panel Same Tag Block MinSec"), p.panelSameTagBlockMinSec);
    readNumber(row, QStringLiteral("Kontrol Modu"), p.kontrolModu);
    readNumber(row, QStringLiteral("Kart Sayisi"), p.kartSayisi);
    for (int d = 0; d < 4; ++d) {
        const int n = d + 1;
        readYesNo(row, doorColumn(n, " Aktif"), p.kapiAktif[d]);
        p.kapiAdi[d] = fixedText(p.kapiAdi[d], kName);
        readName(row, doorColumn(n, " Adi"), p.kapiAdi[d]);
        readNumber(row, doorColumn(n, " Modeli"), p.kapiModeli[d]);
        readNumber(row, doorColumn(n, " Kapi Tipi"), p.kapiKapiTipi[d]);
        readNumber(row, doorColumn(n, " Role"), p.kapiRole[d]);
        readNumber(row, doorColumn(n, " Calisma Modu"), p.kapiCalismaModu[d]);
        readNumber(row, doorColumn(n, " Gecis Modu"), p.kapiGecisModu[d]);
        readNumber(row, doorColumn(n, " Role Secimi"), p.kapiRoleSecimi[d]);
        readNumber(row, doorColumn(n, " Role No"), p.kapiRoleNo[d]);
        readNumber(row, doorColumn(n, " Button Loop"), p.kapiButtonLoop[d]);
        readNumber(row, doorColumn(n, " Lokal Bolge"), p.kapiLokalBolge[d]);
    }
    for (int z = 0; z < 2; ++z)
        readNumber(row, zoneColumn("Panel Global Bolge", z + 1), p.panelGlobalBolge[z]);
    readNumber(row, QStringLiteral("Global Access Count Control"), p.globalAccessCountControl);
    readNumber(row, QStringLiteral("Global MaxIn Count Control"), p.globalMaxInCountControl);
    readNumber(row, QStringLiteral("Global Capacity Control"), p.globalCapacityControl);
    for (int z = 0; z < 2; ++z) {
        readNumber(row, zoneColumn("Panel Local Capacity", z + 1), p.panelLocalCapacity[z]);
        readNumber(row, zoneColumn("Panel Local Capacity Clear", z + 1), p.panelLocalCapacityClear[z]);
        readNumber(row, zoneColumn("Panel Local Capacity Value", z + 1), p.panelLocalCapacityValue[z]);
    }
    readNumber(row, QStringLiteral("Lokal APB"), p.lokalApb);
    readNumber(row, QStringLiteral("Lokal APB2"), p.lokalApb2);
    for (int k = 0; k < 4; ++k)
        readNumber(row, QStringLiteral("Panel M%1 Role").arg(k + 1), p.panelMRole[k]);
    readNumber(row, QStringLiteral("SingleUart"), p.singleUart);

    const int serial = row.indexOf(QStringLiteral("Seri No"));
    if (serial >= 0) {
        if (const auto v = legacy::CLng(row.value(serial)))
            p.seriNo = *v;
    }
    splitSerial(p.seriNo, p.serialHigh, p.serialLow);

    readNumber(row, QStringLiteral("Global APB"), p.globalApb);
    readNumber(row, QStringLiteral("Gecici Grup Aktif"), p.geciciGrupAktif);
    readNumber(row, QStringLiteral("Yangin Aktif"), p.yanginAktif);
    readNumber(row, QStringLiteral("Yangin Yayin Aktif"), p.yanginYayinAktif);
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
        p.kapiLokalBolge[d] = d < 2 ? 1 : 2;
    }
}

PanelLoadReport loadPanelTable(const db::Database &db, PanelTable &panels)
{
    PanelLoadReport report;
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(kPanelSettingsQuery))) {
        report.error = query.lastError().text();
        return report;
    }
    report.opened = true;

    // Nothing of a panel that was in a slot before may survive into a slot
    // that now has another row, or none.
    for (int n = 1; n <= PanelTable::kSlotCount; ++n)
        panels.clearSlot(n);

    std::set<int> loaded;
    while (query.next()) {
        const QSqlRecord row = query.record();
        const QVariant key = row.value(QStringLiteral("Sira No"));
        const auto slot = legacy::CLng(key);
        if (!slot || !PanelTable::isValidSlot(*slot) || loaded.count(*slot)) {
            report.skippedRows.append(key.isNull() ? QStringLiteral("Null") : key.toString());
            continue;
        }
        loadPanelRow(row, panels.slot(*slot));
        loaded.insert(*slot);
        ++report.rowsLoaded;
    }

    for (int n = 1; n <= PanelTable::kPanelSlots; ++n)
        if (!loaded.count(n))
            applySlotDefaults(panels.slot(n));
    return report;
}

PanelLoadReport RefreshPanelList(const db::Database &db, PanelTable &panels, PanelListModel &lists,
                                 const StationAccess &station,
                                 const std::function<void()> &initFlexMonitor)
{
    const PanelLoadReport report = loadPanelTable(db, panels);
    lists.writeRows(panels, station);
    if (initFlexMonitor)
        initFlexMonitor();
    return report;
}

} // namespace vt::panels
