#include "panels/panelloader.h"

#include "panels/panellistmodel.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/fieldformat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <set>

namespace vt::panels {

namespace {

constexpr int kName = PanelRecord::kNameWidth;

void readNumber(const QSqlQuery &row, int column, int &field)
{
    if (column < 0)
        return;
    if (const auto v = legacy::CInt(row.value(column)))
        field = *v;
}

void readYesNo(const QSqlQuery &row, int column, int &field)
{
    if (column < 0)
        return;
    field = legacy::YesNo(row.value(column)) ? 1 : 0;
}

void readName(const QSqlQuery &row, int column, QString &field)
{
    if (column < 0)
        return;
    const QVariant v = row.value(column);
    if (!v.isNull())
        field = fixedText(v.toString(), kName);
}

// A port is 1..65535; anything else is no port at all.
void readPort(const QSqlQuery &row, int column, int &field)
{
    if (column < 0)
        return;
    const auto v = legacy::CLng(row.value(column));
    field = v && legacy::isValidPort(*v) ? *v : 0;
}

QString numbered(const char *base, int n)
{
    return QLatin1String(base) + QString::number(n);
}

template <std::size_t N>
std::array<int, N> columnsOf(const QSqlRecord &header, const std::function<QString(int)> &name)
{
    std::array<int, N> at{};
    for (std::size_t k = 0; k < N; ++k)
        at[k] = header.indexOf(name(int(k) + 1));
    return at;
}

std::array<int, 4> doorColumns(const QSqlRecord &header, const char *suffix)
{
    return columnsOf<4>(header, [suffix](int n) { return doorColumn(n, suffix); });
}

template <std::size_t N>
std::array<int, N> numberedColumns(const QSqlRecord &header, const char *base)
{
    return columnsOf<N>(header, [base](int n) { return numbered(base, n); });
}

} // namespace

PanelColumns::PanelColumns(const QSqlRecord &h)
    : siraNo(h.indexOf(QStringLiteral("Sira No"))),
      panelId(h.indexOf(QStringLiteral("Panel ID"))),
      panelTcpPort(h.indexOf(QStringLiteral("Panel TCP Port"))),
      butonAktif(h.indexOf(QStringLiteral("Buton Aktif"))),
      buttonLoop(h.indexOf(QStringLiteral("Button Loop"))),
      loopTriggerTime(h.indexOf(QStringLiteral("Loop Trigger Time"))),
      statusDataUpdate(h.indexOf(QStringLiteral("Status Data Update"))),
      statusDataUpdateType(h.indexOf(QStringLiteral("Status Data Update Type"))),
      statusDataUpdateTime(h.indexOf(QStringLiteral("Status Data Update Time"))),
      panelModel(h.indexOf(QStringLiteral("Panel Model"))),
      panelAdi(h.indexOf(QStringLiteral("Panel Adi"))),
      panelSameTagBlock(h.indexOf(QStringLiteral("Panel Same Tag Block"))),
      panelSameTagBlockType(h.indexOf(QStringLiteral("Panel Same Tag Block Type"))),
      panelSameTagBlockMinSec(h.indexOf(QStringLiteral("Panel Same Tag Block MinSec"))),
      kontrolModu(h.indexOf(QStringLiteral("Kontrol Modu"))),
      kartSayisi(h.indexOf(QStringLiteral("Kart Sayisi"))),
      globalAccessCountControl(h.indexOf(QStringLiteral("Global Access Count Control"))),
      globalMaxInCountControl(h.indexOf(QStringLiteral("Global MaxIn Count Control"))),
      globalCapacityControl(h.indexOf(QStringLiteral("Global Capacity Control"))),
      lokalApb(h.indexOf(QStringLiteral("Lokal APB"))),
      lokalApb2(h.indexOf(QStringLiteral("Lokal APB2"))),
      singleUart(h.indexOf(QStringLiteral("SingleUart"))),
      seriNo(h.indexOf(QStringLiteral("Seri No"))),
      globalApb(h.indexOf(QStringLiteral("Global APB"))),
      geciciGrupAktif(h.indexOf(QStringLiteral("Gecici Grup Aktif"))),
      yanginAktif(h.indexOf(QStringLiteral("Yangin Aktif"))),
      yanginYayinAktif(h.indexOf(QStringLiteral("Yangin Yayin Aktif"))),
      panelGw(numberedColumns<4>(h, "Panel GW")),
      panelIp(numberedColumns<4>(h, "Panel IP")),
      panelSubnet(numberedColumns<4>(h, "Panel Subnet")),
      panelRemoteIp(numberedColumns<4>(h, "Panel Remote IP")),
      panelMRole(columnsOf<4>(h, [](int n) { return QStringLiteral("Panel M%1 Role").arg(n); })),
      kapiAktif(doorColumns(h, " Aktif")),
      kapiAdi(doorColumns(h, " Adi")),
      kapiModeli(doorColumns(h, " Modeli")),
      kapiKapiTipi(doorColumns(h, " Kapi Tipi")),
      kapiRole(doorColumns(h, " Role")),
      kapiCalismaModu(doorColumns(h, " Calisma Modu")),
      kapiGecisModu(doorColumns(h, " Gecis Modu")),
      kapiRoleSecimi(doorColumns(h, " Role Secimi")),
      kapiRoleNo(doorColumns(h, " Role No")),
      kapiButtonLoop(doorColumns(h, " Button Loop")),
      kapiLokalBolge(doorColumns(h, " Lokal Bolge")),
      panelGlobalBolge(numberedColumns<2>(h, "Panel Global Bolge")),
      panelLocalCapacity(numberedColumns<2>(h, "Panel Local Capacity")),
      panelLocalCapacityClear(numberedColumns<2>(h, "Panel Local Capacity Clear")),
      panelLocalCapacityValue(numberedColumns<2>(h, "Panel Local Capacity Value"))
{
}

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

void loadPanelRow(const QSqlQuery &row, const PanelColumns &c, PanelRecord &p)
{
    readNumber(row, c.panelId, p.panelId);
    for (int k = 0; k < 4; ++k)
        readNumber(row, c.panelGw[k], p.panelGw[k]);
    for (int k = 0; k < 4; ++k)
        readNumber(row, c.panelIp[k], p.panelIp[k]);
    p.ipText = fixedText(dottedAddress(p.panelIp), PanelRecord::kIpTextWidth);
    readPort(row, c.panelTcpPort, p.panelTcpPort);
    p.connectPort = p.panelTcpPort;
    for (int k = 0; k < 4; ++k)
        readNumber(row, c.panelSubnet[k], p.panelSubnet[k]);
    for (int k = 0; k < 4; ++k)
        readNumber(row, c.panelRemoteIp[k], p.panelRemoteIp[k]);
    readYesNo(row, c.butonAktif, p.butonAktif);
    readNumber(row, c.buttonLoop, p.buttonLoop);
    readNumber(row, c.loopTriggerTime, p.loopTriggerTime);
    readNumber(row, c.statusDataUpdate, p.statusDataUpdate);
    readNumber(row, c.statusDataUpdateType, p.statusDataUpdateType);
    readNumber(row, c.statusDataUpdateTime, p.statusDataUpdateTime);
    readNumber(row, c.panelModel, p.panelModel);
    p.panelAdi = fixedText(p.panelAdi, kName);
    readName(row, c.panelAdi, p.panelAdi);
    readNumber(row, c.panelSameTagBlock, p.panelSameTagBlock);
    readNumber(row, c.panelSameTagBlockType, p.panelSameTagBlockType);
    readNumber(row, c.panelSameTagBlockMinSec, p.panelSameTagBlockMinSec);
    readNumber(row, c.kontrolModu, p.kontrolModu);
    readNumber(row, c.kartSayisi, p.kartSayisi);
    for (int d = 0; d < 4; ++d) {
        readYesNo(row, c.kapiAktif[d], p.kapiAktif[d]);
        p.kapiAdi[d] = fixedText(p.kapiAdi[d], kName);
        readName(row, c.kapiAdi[d], p.kapiAdi[d]);
        readNumber(row, c.kapiModeli[d], p.kapiModeli[d]);
        readNumber(row, c.kapiKapiTipi[d], p.kapiKapiTipi[d]);
        readNumber(row, c.kapiRole[d], p.kapiRole[d]);
        readNumber(row, c.kapiCalismaModu[d], p.kapiCalismaModu[d]);
        readNumber(row, c.kapiGecisModu[d], p.kapiGecisModu[d]);
        readNumber(row, c.kapiRoleSecimi[d], p.kapiRoleSecimi[d]);
        readNumber(row, c.kapiRoleNo[d], p.kapiRoleNo[d]);
        readNumber(row, c.kapiButtonLoop[d], p.kapiButtonLoop[d]);
        readNumber(row, c.kapiLokalBolge[d], p.kapiLokalBolge[d]);
    }
    for (int z = 0; z < 2; ++z)
        readNumber(row, c.panelGlobalBolge[z], p.panelGlobalBolge[z]);
    readNumber(row, c.globalAccessCountControl, p.globalAccessCountControl);
    readNumber(row, c.globalMaxInCountControl, p.globalMaxInCountControl);
    readNumber(row, c.globalCapacityControl, p.globalCapacityControl);
    for (int z = 0; z < 2; ++z) {
        readNumber(row, c.panelLocalCapacity[z], p.panelLocalCapacity[z]);
        readNumber(row, c.panelLocalCapacityClear[z], p.panelLocalCapacityClear[z]);
        readNumber(row, c.panelLocalCapacityValue[z], p.panelLocalCapacityValue[z]);
    }
    readNumber(row, c.lokalApb, p.lokalApb);
    readNumber(row, c.lokalApb2, p.lokalApb2);
    for (int k = 0; k < 4; ++k)
        readNumber(row, c.panelMRole[k], p.panelMRole[k]);
    readNumber(row, c.singleUart, p.singleUart);

    if (c.seriNo >= 0) {
        if (const auto v = legacy::CLng(row.value(c.seriNo)))
            p.seriNo = *v;
    }
    splitSerial(p.seriNo, p.serialHigh, p.serialLow);

    readNumber(row, c.globalApb, p.globalApb);
    readNumber(row, c.geciciGrupAktif, p.geciciGrupAktif);
    readNumber(row, c.yanginAktif, p.yanginAktif);
    readNumber(row, c.yanginYayinAktif, p.yanginYayinAktif);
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

Msg skippedRowsMessage(const PanelLoadReport &report)
{
    if (report.skippedRows.isEmpty())
        return {};
    // A row is skipped when its [Sira No] names no slot or one taken by an
    // earlier row: its panel is missing from the lists until it is mended.
    return Msg("PanelSettings tablosunda panel sırası (Sira No) geçersiz veya tekrarlanan satırlar yüklenmedi:") + " "
           + QStringList(report.skippedRows).join(QStringLiteral(", "));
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

    const PanelColumns columns(query.record());
    std::set<int> loaded;
    while (query.next()) {
        const QVariant key = columns.siraNo < 0 ? QVariant() : query.value(columns.siraNo);
        const auto slot = legacy::CLng(key);
        if (!slot || !PanelTable::isValidSlot(*slot) || loaded.count(*slot)) {
            report.skippedRows.append(key.isNull() ? QStringLiteral("Null") : key.toString());
            continue;
        }
        loadPanelRow(query, columns, panels.slot(*slot));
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
