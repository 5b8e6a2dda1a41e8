/*
 * Reads one camera's row from the Cameras table by camera number into a CameraRow, and turns that
 * row plus the station's built-in log-ins into the user name and password to use. Null or
 * unreadable cells become 0, empty text, no port or a cleared flag. readCamera is readCameraRow
 * with a failed query folded into no row; credentialsOf and snapshotUrl work on a row already
 * read.
 */
#include "devices/cameraaccess.h"

#include "settings/stationsettings.h"
#include "settings/translator.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vt::devices {

namespace {

QString trimmedText(const QVariant &v)
{
    return v.isNull() ? QString() : trimBlanks(v.toString());
}

int number(const QVariant &v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    // Text that does not convert, such as "abc", gives 0, the same as a Null cell.
    return ok ? n : 0;
}

bool flagSet(const QVariant &v)
{
    // Only -1 sets a flag: a cell holding 1, 0 or Null leaves it cleared.
    return !v.isNull() && number(v) == -1;
}

} // namespace

std::optional<CameraKind> CameraRow::cameraKind() const
{
    switch (kind) {
    case 1:
        return CameraKind::HttpCamera;
    case 2:
        return CameraKind::SdkCamera;
    // Any other value, including the 0 a Null cell reads as, is no known kind.
    default:
        return std::nullopt;
    }
}

std::optional<CameraRow> readCamera(const db::Database &db, int cameraNo)
{
    db::Result<std::optional<CameraRow>> row = readCameraRow(db, cameraNo);
    // A failed query and a missing row both come out as no row here.
    return row ? *row : std::nullopt;
}

db::Result<std::optional<CameraRow>> readCameraRow(const db::Database &db, int cameraNo)
{
    // ORDER BY [Kayit No] with LIMIT 1: when several rows share the camera number, the one with
    // the lowest key wins.
    auto q = db.select(QStringLiteral("SELECT [Kamera No], [Kamera Adi], [Kamera Tipi], [IP Adres], [TCP Port], "
                                      "[Kamera Admin], [Kamera Password], [Panel ID], [Kapi ID], "
                                      "[Geciste Resim Kayit], [Antipassback Resim Kayit], "
                                      "[Engellenen Resim Kayit], [Tanimsiz Resim Kayit] "
                                      "FROM Cameras WHERE [Kamera No] = :n ORDER BY [Kayit No] LIMIT 1"),
                       {{QStringLiteral(":n"), cameraNo}});
    if (!q)
        return db::Result<std::optional<CameraRow>>::failure(q.status());
    if (!q->next()) {
        // No row, or a step that failed.
        if (q->lastError().isValid())
            return db::Result<std::optional<CameraRow>>::failure(db::Status::failure(q->lastError()));
        return std::optional<CameraRow>();
    }
    const QSqlQuery &r = *q;
    CameraRow c;
    c.number = number(r.value(0));
    c.name = trimmedText(r.value(1));
    c.kind = number(r.value(2));
    c.address = trimmedText(r.value(3));
    bool portOk = false;
    const int port = r.value(4).toInt(&portOk);
    // A Null cell or text that is not a whole number leaves tcpPort empty instead of 0, so a
    // stored port 0 is still told apart from none.
    if (!r.value(4).isNull() && portOk)
        c.tcpPort = port;
    c.user = trimmedText(r.value(5));
    c.password = trimmedText(r.value(6));
    c.panel = number(r.value(7));
    c.door = number(r.value(8));
    c.snapshotOnAccess = flagSet(r.value(9));
    c.snapshotOnAntipassback = flagSet(r.value(10));
    c.snapshotOnDenied = flagSet(r.value(11));
    c.snapshotOnUnknown = flagSet(r.value(12));
    return std::optional<CameraRow>(c);
}

CameraDefaults CameraDefaults::from(const StationSettings &settings)
{
    CameraDefaults d;
    d.user = settings.text(StationSettings::Key::CameraUser);
    d.httpPassword = settings.text(StationSettings::Key::HttpCameraPassword);
    d.sdkPassword = settings.text(StationSettings::Key::SdkCameraPassword);
    return d;
}

CameraCredentials credentialsOf(const CameraRow &camera, const CameraDefaults &defaults)
{
    const QString user = trimBlanks(camera.user);
    const QString password = trimBlanks(camera.password);
    const bool sdk = camera.cameraKind() == CameraKind::SdkCamera;
    // User and password fall back separately: a row with a user but a blank password keeps its
    // user and takes the default password. Any kind other than SdkCamera, unknown kinds included,
    // takes the HTTP password.
    return {user.isEmpty() ? defaults.user : user,
            password.isEmpty() ? (sdk ? defaults.sdkPassword : defaults.httpPassword) : password};
}

QString snapshotUrl(const QString &address)
{
    return QStringLiteral("http://") + trimBlanks(address) + QStringLiteral("/jpg/image.jpg");
}

} // namespace vt::devices
