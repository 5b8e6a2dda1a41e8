#pragma once

// The snapshots' camera access over the station's camera access: the HTTP
// fetch (a monotonic deadline, a cap on the body, the credentials given
// only on the camera's challenge) and the camera library's log-in, capture
// and log-out.

#include "monitoring/livesnapshot.h"

#include <QHash>
#include <QObject>
#include <memory>

namespace vt {
class CameraSdk;
class HttpFetch;
class HttpFetcher;
}

namespace vt::monitoring {

class CameraSnapshots : public QObject, public SnapshotCameraAccess
{
    Q_OBJECT
public:
    // sdk: the camera library (none: the program's own backend, whose every
    // call fails).
    explicit CameraSnapshots(CameraSdk *sdk = nullptr, QObject *parent = nullptr);
    ~CameraSnapshots() override;

    void fetch(const QUrl &url, const QString &user, const QString &password, int deadlineMs,
               std::function<void(std::optional<QByteArray>)> done) override;
    void cancelAll() override;
    bool capture(const QString &address, int port, const QString &user, const QString &password,
                 const QString &path) override;

private:
    std::unique_ptr<CameraSdk> m_ownSdk;
    CameraSdk *m_sdk;
    HttpFetcher *m_fetcher;
    QHash<HttpFetch *, std::function<void(std::optional<QByteArray>)>> m_running;
};

} // namespace vt::monitoring
