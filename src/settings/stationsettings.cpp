/*
 * Keeps the station's settings in an INI file through QSettings, with each Key mapped by one fixed
 * table to its name in the file and its default. value and setValue look keys up in that table,
 * and a set value stays in QSettings' memory until sync writes it. networkTargets reads the
 * address and the five ports together, and any entry that cannot be read keeps the value of a
 * default NetworkTargets.
 */
#include "settings/stationsettings.h"

#include <QHostAddress>
#include <QSettings>
#include <array>

namespace vt {

namespace {

// One row of the key table: the enumerator, its section/name path in the INI file and the value
// returned when the file lacks it.
struct KeyEntry
{
    StationSettings::Key key;
    const char *name;
    QVariant defaultValue;
};

// Built once on first use. The size is fixed at 12, so every new Key needs a row here, or entry()
// reaches Q_UNREACHABLE.
const std::array<KeyEntry, 12> &keyTable()
{
    static const NetworkTargets site;   // the defaults of a real site
    static const std::array<KeyEntry, 12> table{{
        {StationSettings::Key::LastUser, "Settings/LastUser", QString()},
        {StationSettings::Key::AdministratorName, "Settings/AdministratorName", QStringLiteral("david")},
        {StationSettings::Key::BroadcastAddress, "Network/BroadcastAddress", site.broadcastAddress.toString()},
        {StationSettings::Key::PcBroadcastPort, "Network/PcBroadcastPort", site.pcBroadcastPort},
        {StationSettings::Key::PanelBroadcastPort, "Network/PanelBroadcastPort", site.panelBroadcastPort},
        {StationSettings::Key::LiveEventPort, "Network/LiveEventPort", site.liveEventPort},
        {StationSettings::Key::LiveProbePort, "Network/LiveProbePort", site.liveProbePort},
        {StationSettings::Key::DefaultCommandPort, "Network/DefaultCommandPort", site.defaultCommandPort},
        {StationSettings::Key::ServerSnapshots, "Paths/ServerSnapshots", QString()},
        {StationSettings::Key::CameraUser, "Cameras/DefaultUser", QStringLiteral("nbxha")},
        {StationSettings::Key::HttpCameraPassword, "Cameras/HttpDefaultPassword", QStringLiteral("nbxha")},
        {StationSettings::Key::SdkCameraPassword, "Cameras/SdkDefaultPassword", QStringLiteral("80761")},
    }};
    return table;
}

const KeyEntry &entry(StationSettings::Key key)
{
    for (const KeyEntry &e : keyTable())
        if (e.key == key)
            return e;
    Q_UNREACHABLE();
}

} // namespace

StationSettings::StationSettings(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

StationSettings::~StationSettings() = default;

QString StationSettings::filePath() const
{
    return m_settings->fileName();
}

QString StationSettings::name(Key key)
{
    return QString::fromLatin1(entry(key).name);
}

QVariant StationSettings::defaultValue(Key key)
{
    return entry(key).defaultValue;
}

QVariant StationSettings::value(Key key) const
{
    const KeyEntry &e = entry(key);
    // QSettings returns the table's default when the file has no such key.
    return m_settings->value(QLatin1String(e.name), e.defaultValue);
}

void StationSettings::setValue(Key key, const QVariant &value)
{
    m_settings->setValue(QLatin1String(entry(key).name), value);
}

bool StationSettings::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

NetworkTargets StationSettings::networkTargets() const
{
    NetworkTargets t;
    QHostAddress parsed;
    // An address text that does not parse leaves t's default address in place.
    if (parsed.setAddress(text(Key::BroadcastAddress)))
        t.broadcastAddress = parsed;
    auto port = [this](Key key, quint16 fallback) {
        bool ok = false;
        const uint v = value(key).toUInt(&ok);
        // For example, "70000" parses but exceeds 65535, "0" is below 1, and "abc" does not parse;
        // each of them keeps the default.
        return ok && v >= 1 && v <= 65535 ? quint16(v) : fallback;
    };
    t.pcBroadcastPort = port(Key::PcBroadcastPort, t.pcBroadcastPort);
    t.panelBroadcastPort = port(Key::PanelBroadcastPort, t.panelBroadcastPort);
    t.liveEventPort = port(Key::LiveEventPort, t.liveEventPort);
    t.liveProbePort = port(Key::LiveProbePort, t.liveProbePort);
    t.defaultCommandPort = port(Key::DefaultCommandPort, t.defaultCommandPort);
    return t;
}

// Ports are stored as numbers and the address as its text; nothing reaches the file until sync.
void StationSettings::setNetworkTargets(const NetworkTargets &targets)
{
    setValue(Key::BroadcastAddress, targets.broadcastAddress.toString());
    setValue(Key::PcBroadcastPort, targets.pcBroadcastPort);
    setValue(Key::PanelBroadcastPort, targets.panelBroadcastPort);
    setValue(Key::LiveEventPort, targets.liveEventPort);
    setValue(Key::LiveProbePort, targets.liveProbePort);
    setValue(Key::DefaultCommandPort, targets.defaultCommandPort);
}

} // namespace vt
