#include "monitoring/livesnapshot.h"

#include "devices/cameraaccess.h"
#include "devices/cameralookup.h"

#include <QRegularExpression>

namespace vt::monitoring {

bool SnapshotCameraRow::wants(int code) const
{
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
    // The door's camera by number, then its row as the camera access reads it.
    const int number = devices::CheckCamera(db, panel, door);
    if (number == 0)
        return std::nullopt;
    const std::optional<devices::CameraRow> row = devices::readCamera(db, number);
    if (!row)
        return std::nullopt;
    SnapshotCameraRow c;
    c.number = row->number;
    c.type = row->kind;
    c.address = row->address;
    c.tcpPort = row->tcpPort.value_or(0);
    c.admin = row->user;
    c.password = row->password;
    c.onGranted = row->snapshotOnAccess;
    c.onApb = row->snapshotOnAntipassback;
    c.onDenied = row->snapshotOnDenied;
    c.onUnknown = row->snapshotOnUnknown;
    return c;
}

QString snapshotFileName(qint64 card, const QDateTime &when)
{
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
    if (!hostPort.match(a).hasMatch())
        return QUrl();
    QUrl url(QStringLiteral("http://") + a + QStringLiteral("/jpg/image.jpg"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() == 0 || url.port() > 65535)
        return QUrl();
    return url;
}

} // namespace vt::monitoring
