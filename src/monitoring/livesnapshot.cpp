#include "monitoring/livesnapshot.h"

#include "platform/legacynumbers.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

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
    auto q = db.select(
        QStringLiteral("SELECT [Kamera No], [Kamera Tipi], [IP Adres], [TCP Port], [Kamera Admin], "
                       "[Kamera Password], [Geciste Resim Kayit], [Antipassback Resim Kayit], "
                       "[Engellenen Resim Kayit], [Tanimsiz Resim Kayit] FROM Cameras "
                       "WHERE [Panel ID] = :panel AND [Kapi ID] = :door ORDER BY [Kamera No] LIMIT 1"),
        {{QStringLiteral(":panel"), panel}, {QStringLiteral(":door"), door}});
    if (!q || !q->next())
        return std::nullopt;
    const QSqlQuery &r = *q;
    SnapshotCameraRow c;
    c.number = r.value(0).toInt();
    c.type = legacy::ToInt16(r.value(1), 0);
    c.address = r.value(2).toString().trimmed();
    c.tcpPort = legacy::ToInt16(r.value(3), 0);
    c.admin = r.value(4).toString().trimmed();
    c.password = r.value(5).toString().trimmed();
    // A flag counts as set when it holds -1 (true).
    auto flag = [&r](int column) { return r.value(column).toInt() == -1; };
    c.onGranted = flag(6);
    c.onApb = flag(7);
    c.onDenied = flag(8);
    c.onUnknown = flag(9);
    return c;
}

QString snapshotFileName(qint64 card, const QDateTime &when)
{
    return QStringLiteral("A") + QString::number(card).rightJustified(10, u'0') + u'-'
        + when.toString(QStringLiteral("ddMMyyyy")) + u'-' + when.toString(QStringLiteral("HHmmss"))
        + QStringLiteral(".jpg");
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
