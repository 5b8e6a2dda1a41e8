#pragma once

// The station's own settings file, VT-480.ini in the data folder: the
// network targets, the administrator's log-in name and the last operator's
// name (what the registry held on the old platform). Every key is spelled
// once, in the table behind Key, with its default; nobody else opens the
// file.
//
//     StationSettings settings(folder.settingsFile());
//     const QString last = settings.text(StationSettings::Key::LastUser);
//     settings.setValue(StationSettings::Key::LastUser, name);
//     settings.sync();

#include "platform/networktargets.h"

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace vt {

class StationSettings
{
public:
    static constexpr const char *kFileName = "VT-480.ini";

    enum class Key {
        LastUser,            // the last operator's name, written at shut-down
        AdministratorName,   // the administrator's log-in name
        BroadcastAddress,    // where the search and the broadcasts go
        PcBroadcastPort,     // the PC's search and settings port
        PanelBroadcastPort,  // the panels' search and settings port
        LiveEventPort,       // panels send live events and status here
        LiveProbePort,       // the PC's probe goes here
        DefaultCommandPort,  // command port of a new panel slot
        ServerSnapshots,     // where a CLIENT reads the SERVER's Snapshots folder (empty: its share's mount)
        CameraUser,          // a camera's log-in name when its row has none
        HttpCameraPassword,  // an HTTP camera's password when its row has none
        SdkCameraPassword,   // a library camera's password when its row has none
    };

    explicit StationSettings(const QString &filePath);
    ~StationSettings();
    StationSettings(const StationSettings &) = delete;
    StationSettings &operator=(const StationSettings &) = delete;

    QString filePath() const;

    // The key's name in the file ("Settings/LastUser") and its default.
    static QString name(Key key);
    static QVariant defaultValue(Key key);

    // The stored value; the default when the key is missing.
    QVariant value(Key key) const;
    QString text(Key key) const { return value(key).toString(); }
    void setValue(Key key, const QVariant &value);
    // Writes what was set; false when the file cannot be written.
    bool sync();

    // The network targets; a missing or unreadable entry keeps its default
    // (a port outside 1..65535 is unreadable).
    NetworkTargets networkTargets() const;
    void setNetworkTargets(const NetworkTargets &targets);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace vt
