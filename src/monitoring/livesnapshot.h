#pragma once

// The snapshot of a live access event: which camera watches the door, when
// it is asked for a picture, what the picture is called, and the camera
// access the intake takes it through (an interface, so tests and the
// program hand in their own).

#include "database/database.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace vt::monitoring {

// The Cameras columns the snapshot reads.
struct SnapshotCameraRow
{
    int number = 0;          // [Kamera No]
    int type = 0;            // [Kamera Tipi]: 1 HTTP, 2 the camera library
    QString address;         // [IP Adres], trimmed
    int tcpPort = 0;         // [TCP Port]
    QString admin;           // [Kamera Admin], trimmed
    QString password;        // [Kamera Password], trimmed
    bool onGranted = false;  // [Geciste Resim Kayit]: codes 1 and 3
    bool onApb = false;      // [Antipassback Resim Kayit]: code 2
    bool onDenied = false;   // [Engellenen Resim Kayit]: code 0
    bool onUnknown = false;  // [Tanimsiz Resim Kayit]: code 4

    // The flag of the event's code is set (holds -1).
    bool wants(int code) const;
};

// The first camera of a panel's door by [Kamera No]; none when there is
// none or the read fails.
std::optional<SnapshotCameraRow> snapshotCamera(const db::Database &db, int panel, int door);
// The same, with a read that fails told as a failure, not as no camera.
db::Result<std::optional<SnapshotCameraRow>> readSnapshotCamera(const db::Database &db, int panel, int door);

// One door that a row of Cameras names, and its camera as snapshotCamera
// finds it.
struct DoorCamera
{
    int panel = 0;
    int door = 0;
    std::optional<SnapshotCameraRow> camera;
};
// Every door that a row of Cameras names, with its camera; a failure when
// any of the reads fails.
db::Result<QList<DoorCamera>> readDoorCameras(const db::Database &db);

// "A" + the card as ten digits + "-" + DDMMYYYY + "-" + hhmmss + ".jpg",
// from the panel's time stamp. A card longer than ten digits keeps all of them.
QString snapshotFileName(qint64 card, const QDateTime &when);

// Whether bytes begin as a JPEG does (its start-of-image marker and the
// marker of a first segment: FF D8 FF). Only a JPEG is kept as a snapshot:
// anything else a camera answers (a log-in page, a GIF) is no picture.
bool isJpeg(const QByteArray &bytes);

// "http://" + address + "/jpg/image.jpg"; address may name a port
// ("127.0.0.1:8081"). Invalid when the address is not a bare host with an
// optional port (no user part, path, query or blanks).
QUrl snapshotUrl(const QString &address);

// The credentials used when a camera row has none.
struct CameraCredentialDefaults
{
    QString user = QStringLiteral("david");
    QString httpPassword = QStringLiteral("david");
    QString sdkPassword = QStringLiteral("80761");
};

inline constexpr int kSnapshotDeadlineMs = 2000;
inline constexpr qint64 kSnapshotMaxBytes = 10 * 1024 * 1024;

// The camera access the snapshot goes through.
class SnapshotCameraAccess
{
public:
    virtual ~SnapshotCameraAccess() = default;

    // Fetches url with the credentials; done is called later, on the event
    // loop, exactly once: the body of an answer of status 200 of at most
    // kSnapshotMaxBytes, or nothing for anything else (refused, failed,
    // another status, too long, or no whole answer within deadlineMs).
    virtual void fetch(const QUrl &url, const QString &user, const QString &password, int deadlineMs,
                       std::function<void(std::optional<QByteArray>)> done) = 0;
    // Drops every fetch still running; their done is not called.
    virtual void cancelAll() = 0;

    // The camera library: log in, capture a JPEG to path, log out. False
    // when the log-in failed (no picture is named then).
    virtual bool capture(const QString &address, int port, const QString &user, const QString &password,
                         const QString &path) = 0;
};

} // namespace vt::monitoring
