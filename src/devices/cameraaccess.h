#pragma once

// A camera's row of the Cameras table, read afresh by camera number each
// time it is needed (nothing keeps the table open), and the user name and
// password the camera is reached with. The built-in name and passwords are
// settings of the station (VT-480.ini) so a site can change them without a
// new build; a blank column falls back to them. No widgets.

#include "database/database.h"

#include <QString>
#include <optional>

namespace vt {
class StationSettings;
}

namespace vt::devices {

// [Kamera Tipi].
enum class CameraKind {
    HttpCamera = 1,   // picture by HTTP from "/jpg/image.jpg" at the address
    SdkCamera = 2,    // reached through the camera library
};

struct CameraRow
{
    int number = 0;              // [Kamera No]
    QString name;                // [Kamera Adi], trimmed
    int kind = 0;                // [Kamera Tipi]; 0 when Null; see cameraKind()
    QString address;             // [IP Adres], trimmed ("host" or "host:port")
    std::optional<int> tcpPort;  // [TCP Port]; none when Null
    QString user;                // [Kamera Admin], trimmed; empty when Null or blank
    QString password;            // [Kamera Password], trimmed; empty when Null or blank
    int panel = 0;               // [Panel ID]
    int door = 0;                // [Kapi ID]
    // The snapshot flags, set when the column holds -1.
    bool snapshotOnAccess = false;        // [Geciste Resim Kayit]
    bool snapshotOnAntipassback = false;  // [Antipassback Resim Kayit]
    bool snapshotOnDenied = false;        // [Engellenen Resim Kayit]
    bool snapshotOnUnknown = false;       // [Tanimsiz Resim Kayit]

    // The kind, when it is one of the two known kinds.
    std::optional<CameraKind> cameraKind() const;
};

// The row whose [Kamera No] is cameraNo; none when there is no such row or
// the query fails. Reads only.
std::optional<CameraRow> readCamera(const db::Database &db, int cameraNo);
// The same, with a query that fails told as a failure, not as no row.
db::Result<std::optional<CameraRow>> readCameraRow(const db::Database &db, int cameraNo);

// The built-in log-in of each kind, from the station's settings.
struct CameraDefaults
{
    QString user = QStringLiteral("nbxha");
    QString httpPassword = QStringLiteral("nbxha");
    QString sdkPassword = QStringLiteral("80761");

    static CameraDefaults from(const StationSettings &settings);
};

struct CameraCredentials
{
    QString user;
    QString password;
};

// The row's name and password, each replaced by the built-in one of the
// camera's kind when blank (an unknown kind takes the HTTP camera's).
CameraCredentials credentialsOf(const CameraRow &camera, const CameraDefaults &defaults);

// "http://" + address + "/jpg/image.jpg": the picture of an HTTP camera.
// Never carries the credentials.
QString snapshotUrl(const QString &address);

} // namespace vt::devices
