/*
 * Finds the camera that watches a panel's door and prepares what a snapshot needs.
 * readSnapshotCamera resolves the door to a camera number, reads that camera's row and copies its
 * fields into a SnapshotCameraRow; snapshotCamera folds any read failure into no camera.
 * readDoorCameras lists the distinct panel/door pairs of Cameras and attaches each door's camera
 * through the same read. snapshotFileName, isJpeg and snapshotUrl are stateless helpers that name
 * the picture, check fetched bytes and build the request address.
 */
#include "monitoring/livesnapshot.h"

#include "devices/cameraaccess.h"
#include "devices/cameralookup.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace vt::monitoring {

bool SnapshotCameraRow::wants(int code) const
{
    // Codes 1 and 3 share the granted flag; any code outside 0..4 asks for no picture.
    switch (code) {
    case 0: return onDenied;
    case 1:
    case 3: return onGranted;
    case 2: return onApb;
    case 4: return onUnknown;
    default: return false;
    }
}

std::optional<SnapshotCameraRow> snapshotCamera(const db::Database &db, int panel, int door)
{
    db::Result<std::optional<SnapshotCameraRow>> camera = readSnapshotCamera(db, panel, door);
    return camera ? *camera : std::nullopt;
}

db::Result<std::optional<SnapshotCameraRow>> readSnapshotCamera(const db::Database &db, int panel, int door)
{
    using Read = db::Result<std::optional<SnapshotCameraRow>>;
    // The door's camera by number, then its row as the camera access reads it.
    db::Result<int> number = devices::cameraNumberOfDoor(db, panel, door);
    if (!number)
        return Read::failure(number.status());
    // Camera number 0 means the door has no camera: that is an empty optional, not a failure.
    if (*number == 0)
        return std::optional<SnapshotCameraRow>();
    db::Result<std::optional<devices::CameraRow>> row = devices::readCameraRow(db, *number);
    if (!row)
        return Read::failure(row.status());
    if (!*row)
        return std::optional<SnapshotCameraRow>();
    const devices::CameraRow &r = **row;
    SnapshotCameraRow c;
    c.number = r.number;
    c.type = r.kind;
    c.address = r.address;
    // A row without a TCP port gets port 0.
    c.tcpPort = r.tcpPort.value_or(0);
    c.admin = r.user;
    c.password = r.password;
    c.onGranted = r.snapshotOnAccess;
    c.onApb = r.snapshotOnAntipassback;
    c.onDenied = r.snapshotOnDenied;
    c.onUnknown = r.snapshotOnUnknown;
    return std::optional<SnapshotCameraRow>(c);
}

db::Result<QList<DoorCamera>> readDoorCameras(const db::Database &db)
{
    using Read = db::Result<QList<DoorCamera>>;
    QList<DoorCamera> doors;
    {
        // Read whole and let go before the cameras are read.
        auto q = db.select(QStringLiteral("SELECT DISTINCT [Panel ID], [Kapi ID] FROM Cameras"));
        if (!q)
            return Read::failure(q.status());
        while (q->next()) {
            // A door is asked for by whole numbers: a row that names no
            // such door is no door's camera.
            bool panelOk = false, doorOk = false;
            const qlonglong panel = q->value(0).toLongLong(&panelOk);
            const qlonglong door = q->value(1).toLongLong(&doorOk);
            // A Double value is skipped even when whole, so a door stored as 3.0 names no door
            // here.
            if (q->value(0).typeId() == QMetaType::Double || q->value(1).typeId() == QMetaType::Double)
                continue;
            // The int casts check that the value fits: a panel of 5000000000 fails panel ==
            // int(panel) and is dropped.
            if (panelOk && doorOk && panel == int(panel) && door == int(door))
                doors.append(DoorCamera{int(panel), int(door), std::nullopt});
        }
        if (q->lastError().isValid())
            return Read::failure(db::Status::failure(q->lastError()));
    }
    // The first camera read that fails fails the whole list, discarding the doors already filled.
    for (DoorCamera &d : doors) {
        db::Result<std::optional<SnapshotCameraRow>> camera = readSnapshotCamera(db, d.panel, d.door);
        if (!camera)
            return Read::failure(camera.status());
        d.camera = *camera;
    }
    return doors;
}

QString snapshotFileName(qint64 card, const QDateTime &when)
{
    // Card 42 gives "A0000000042-" before the date; rightJustified pads but never cuts, so longer
    // card numbers keep every digit.
    return QStringLiteral("A") + QString::number(card).rightJustified(10, u'0') + u'-'
        + when.toString(QStringLiteral("ddMMyyyy")) + u'-' + when.toString(QStringLiteral("HHmmss"))
        + QStringLiteral(".jpg");
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3));
}

QUrl snapshotUrl(const QString &address)
{
    // A host name or IPv4 address, and an optional port: nothing that
    // could carry a user part, a path or a query into the request.
    static const QRegularExpression hostPort(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    const QString a = address.trimmed();
    // Only letters, digits, dots, hyphens and an optional port of up to five digits pass, so
    // "cam1:8081" is accepted while "user@cam" or "cam/x" give an invalid URL.
    if (!hostPort.match(a).hasMatch())
        return QUrl();
    QUrl url(QStringLiteral("http://") + a + QStringLiteral("/jpg/image.jpg"), QUrl::StrictMode);
    // The pattern still admits ports such as 0 or 99999, and they are refused here; an address
    // without a port has port() -1 and passes.
    if (!url.isValid() || url.host().isEmpty() || url.port() == 0 || url.port() > 65535)
        return QUrl();
    return url;
}

} // namespace vt::monitoring
