/*
 * Builds, on first use, one static table of PanelSettings columns, each with a name, a kind, a
 * door number and an accessor into a PanelRecord field. columnValue turns one column's field into
 * the value written for its kind. panelRowValues walks the whole table in order, so every writer
 * gets the same columns under the same names. storedReaderModel settles which reader model a door
 * is stored with.
 */
#include "panels/panelsettingscolumns.h"

#include "protocol/fieldformat.h"

namespace vt::panels {

namespace {

using Number = std::function<int &(PanelRecord &)>;

// Stores the accessor in number only and leaves text empty; Name columns go through addName
// instead.
template <typename F>
void add(std::vector<PanelSettingsColumn> &t, const QString &name, ColumnKind kind, F field, int door = 0)
{
    PanelSettingsColumn c;
    c.name = name;
    c.kind = kind;
    c.door = door;
    c.number = field;
    t.push_back(std::move(c));
}

// Turns a pointer to an int member into an accessor that returns a reference to that field of
// whichever record it is given, so one column reads and writes any slot.
void addNumber(std::vector<PanelSettingsColumn> &t, const QString &name, int PanelRecord::*field,
               ColumnKind kind = ColumnKind::Number)
{
    add(t, name, kind, [field](PanelRecord &p) -> int & { return p.*field; });
}

// The same for element k of an array member; k is captured by value, so each column keeps its own
// index, and door marks a door block's column.
template <std::size_t N>
void addElement(std::vector<PanelSettingsColumn> &t, const QString &name, std::array<int, N> PanelRecord::*field,
                std::size_t k, ColumnKind kind = ColumnKind::Number, int door = 0)
{
    add(t, name, kind, [field, k](PanelRecord &p) -> int & { return (p.*field)[k]; }, door);
}

void addName(std::vector<PanelSettingsColumn> &t, const QString &name, std::function<QString &(PanelRecord &)> field,
             int door = 0)
{
    PanelSettingsColumn c;
    c.name = name;
    c.kind = ColumnKind::Name;
    c.door = door;
    c.text = std::move(field);
    t.push_back(std::move(c));
}

// Column names count from 1: numbered("Panel IP", 0) gives "Panel IP1".
QString numbered(const char *base, std::size_t k) { return QLatin1String(base) + QString::number(k + 1); }

std::vector<PanelSettingsColumn> build()
{
    using K = ColumnKind;
    std::vector<PanelSettingsColumn> t;
    // The accessor reaches seriNo, which the row is read into; the value written comes from
    // serialHigh and serialLow in columnValue, not from this field.
    add(t, QStringLiteral("Seri No"), K::Serial, [](PanelRecord &p) -> int & { return p.seriNo; });
    addNumber(t, QStringLiteral("Panel ID"), &PanelRecord::panelId);
    addNumber(t, QStringLiteral("Panel Model"), &PanelRecord::panelModel);
    addNumber(t, QStringLiteral("Kontrol Modu"), &PanelRecord::kontrolModu);
    addNumber(t, QStringLiteral("Kart Sayisi"), &PanelRecord::kartSayisi);
    for (std::size_t k = 0; k < 4; ++k)
        addElement(t, QStringLiteral("Panel M%1 Role").arg(k + 1), &PanelRecord::panelMRole, k);
    addNumber(t, QStringLiteral("SingleUart"), &PanelRecord::singleUart);
    for (std::size_t k = 0; k < 4; ++k)
        addElement(t, numbered("Panel GW", k), &PanelRecord::panelGw, k);
    for (std::size_t k = 0; k < 4; ++k)
        addElement(t, numbered("Panel IP", k), &PanelRecord::panelIp, k);
    addNumber(t, QStringLiteral("Panel TCP Port"), &PanelRecord::panelTcpPort, K::Port);
    for (std::size_t k = 0; k < 4; ++k)
        addElement(t, numbered("Panel Subnet", k), &PanelRecord::panelSubnet, k);
    for (std::size_t k = 0; k < 4; ++k)
        addElement(t, numbered("Panel Remote IP", k), &PanelRecord::panelRemoteIp, k);
    addName(t, QStringLiteral("Panel Adi"), [](PanelRecord &p) -> QString & { return p.panelAdi; });
    addNumber(t, QStringLiteral("Global Access Count Control"), &PanelRecord::globalAccessCountControl);
    addNumber(t, QStringLiteral("Global MaxIn Count Control"), &PanelRecord::globalMaxInCountControl);
    addNumber(t, QStringLiteral("Global Capacity Control"), &PanelRecord::globalCapacityControl);
    // The zones are interleaved: "Panel Local Capacity1", "Panel Local Capacity Value1", "Panel
    // Local Capacity Clear1", then the same three for zone 2.
    for (std::size_t z = 0; z < 2; ++z) {
        addElement(t, numbered("Panel Local Capacity", z), &PanelRecord::panelLocalCapacity, z);
        addElement(t, numbered("Panel Local Capacity Value", z), &PanelRecord::panelLocalCapacityValue, z);
        addElement(t, numbered("Panel Local Capacity Clear", z), &PanelRecord::panelLocalCapacityClear, z);
    }
    addNumber(t, QStringLiteral("Panel Same Tag Block"), &PanelRecord::panelSameTagBlock);
    addNumber(t, QStringLiteral("Panel Same Tag Block Type"), &PanelRecord::panelSameTagBlockType);
    addNumber(t, QStringLiteral("Panel Same Tag Block MinSec"), &PanelRecord::panelSameTagBlockMinSec);
    addNumber(t, QStringLiteral("Status Data Update"), &PanelRecord::statusDataUpdate);
    addNumber(t, QStringLiteral("Status Data Update Type"), &PanelRecord::statusDataUpdateType);
    addNumber(t, QStringLiteral("Status Data Update Time"), &PanelRecord::statusDataUpdateTime);
    addNumber(t, QStringLiteral("Buton Aktif"), &PanelRecord::butonAktif, K::YesNo);
    addNumber(t, QStringLiteral("Button Loop"), &PanelRecord::buttonLoop);
    addNumber(t, QStringLiteral("Loop Trigger Time"), &PanelRecord::loopTriggerTime);
    addNumber(t, QStringLiteral("Lokal APB"), &PanelRecord::lokalApb);
    addNumber(t, QStringLiteral("Lokal APB2"), &PanelRecord::lokalApb2);
    addNumber(t, QStringLiteral("Global APB"), &PanelRecord::globalApb);
    for (std::size_t z = 0; z < 2; ++z)
        addElement(t, numbered("Panel Global Bolge", z), &PanelRecord::panelGlobalBolge, z);
    addNumber(t, QStringLiteral("Gecici Grup Aktif"), &PanelRecord::geciciGrupAktif);
    addNumber(t, QStringLiteral("Yangin Aktif"), &PanelRecord::yanginAktif);
    addNumber(t, QStringLiteral("Yangin Yayin Aktif"), &PanelRecord::yanginYayinAktif);
    // Each door gets a block of eleven columns, "Kapi1 Aktif" through "Kapi1 Lokal Bolge", tagged
    // with door n = d + 1 while the array index stays d.
    for (std::size_t d = 0; d < 4; ++d) {
        const int n = int(d) + 1;
        const auto door = [n](const char *suffix) { return QStringLiteral("Kapi") + QString::number(n) + QLatin1String(suffix); };
        addElement(t, door(" Aktif"), &PanelRecord::kapiAktif, d, K::YesNo, n);
        addName(t, door(" Adi"), [d](PanelRecord &p) -> QString & { return p.kapiAdi[d]; }, n);
        addElement(t, door(" Role"), &PanelRecord::kapiRole, d, K::Number, n);
        addElement(t, door(" Calisma Modu"), &PanelRecord::kapiCalismaModu, d, K::Number, n);
        addElement(t, door(" Kapi Tipi"), &PanelRecord::kapiKapiTipi, d, K::Number, n);
        addElement(t, door(" Gecis Modu"), &PanelRecord::kapiGecisModu, d, K::Number, n);
        addElement(t, door(" Modeli"), &PanelRecord::kapiModeli, d, K::Number, n);
        addElement(t, door(" Role Secimi"), &PanelRecord::kapiRoleSecimi, d, K::Number, n);
        addElement(t, door(" Role No"), &PanelRecord::kapiRoleNo, d, K::Number, n);
        addElement(t, door(" Button Loop"), &PanelRecord::kapiButtonLoop, d, K::Number, n);
        addElement(t, door(" Lokal Bolge"), &PanelRecord::kapiLokalBolge, d, K::Number, n);
    }
    return t;
}

} // namespace

const std::vector<PanelSettingsColumn> &panelSettingsColumns()
{
    // A function-local static, initialised once even under concurrent first calls; the returned
    // reference stays valid for the program's life.
    static const std::vector<PanelSettingsColumn> table = build();
    return table;
}

QVariant columnValue(const PanelSettingsColumn &column, const PanelRecord &slot)
{
    PanelRecord &p = const_cast<PanelRecord &>(slot); // the accessors only read here
    switch (column.kind) {
    case ColumnKind::Serial:
        // The serial as the panel reports it: its two bytes, read as four
        // hexadecimal digits (0..65535).
        return (fmt::HexByte(p.serialHigh) + fmt::HexByte(p.serialLow)).toInt(nullptr, 16);
    case ColumnKind::YesNo:
        // Only a field of exactly 1 writes -1; any other value, 2 for example, writes 0.
        return column.number(p) == 1 ? -1 : 0;
    case ColumnKind::Name:
        // Written at PanelRecord::kNameWidth, padded with blanks or cut by fixedText.
        return fixedText(column.text(p), PanelRecord::kNameWidth);
    case ColumnKind::Number:
    case ColumnKind::Port:
        break;
    }
    // Number and Port write the field unchanged; no port range rule is applied on this path.
    return column.number(p);
}

PanelRow panelRowValues(const PanelRecord &p,
                        const std::function<void(const PanelSettingsColumn &, QVariant &)> &adjust)
{
    PanelRow row;
    for (const PanelSettingsColumn &c : panelSettingsColumns()) {
        QVariant v = columnValue(c, p);
        // adjust sees each column with its computed value before it is appended and may replace
        // the value; an empty function leaves every value as columnValue gave it.
        if (adjust)
            adjust(c, v);
        row.append({c.name, v});
    }
    return row;
}

int storedReaderModel(int panelModel, int readerModel)
{
    // Under panel model 2, readers below 3 become 3 (1 gives 3, 4 stays 4); under any other model,
    // 3 and above become 0 (4 gives 0, 2 stays 2).
    if (panelModel == 2)
        return readerModel < 3 ? 3 : readerModel;
    return readerModel >= 3 ? 0 : readerModel;
}

} // namespace vt::panels
