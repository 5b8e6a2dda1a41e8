/*
 * Provides snapshot camera access through the station's HTTP fetcher and camera library. fetch
 * keeps each callback in m_running, keyed by its fetch, and the fetch's finished signal takes it
 * out and calls it once with the body or nullopt. cancelAll empties m_running before aborting, so
 * any finish after that calls nothing. capture logs in, asks for one JPEG at path and logs out.
 */
#include "monitoring/camerasnapshots.h"

#include "platform/camerasdk.h"
#include "platform/httpfetch.h"

namespace vt::monitoring {

CameraSnapshots::CameraSnapshots(CameraSdk *sdk, QObject *parent)
    : QObject(parent), m_sdk(sdk), m_fetcher(new HttpFetcher(this))
{
    // Without a given library the object makes and owns one, so m_sdk is never null afterwards.
    if (!m_sdk) {
        m_ownSdk = std::make_unique<CameraSdk>();
        m_sdk = m_ownSdk.get();
    }
}

CameraSnapshots::~CameraSnapshots()
{
    cancelAll();
}

void CameraSnapshots::fetch(const QUrl &url, const QString &user, const QString &password, int deadlineMs,
                            std::function<void(std::optional<QByteArray>)> done)
{
    HttpFetchRequest request;
    request.url = url;
    request.user = user;
    request.password = password;
    request.timeout = std::chrono::milliseconds(deadlineMs);
    request.maxBytes = kSnapshotMaxBytes;
    HttpFetch *f = m_fetcher->get(request);
    m_running.insert(f, std::move(done));
    connect(f, &HttpFetch::finished, this, [this, f] {
        auto it = m_running.find(f);
        f->deleteLater();
        if (it == m_running.end())
            return; // dropped
        auto callback = std::move(*it);
        m_running.erase(it);
        // Only a whole answer of status 200 is a picture.
        if (f->result().isOk200())
            callback(f->result().body);
        else
            callback(std::nullopt);
    });
}

void CameraSnapshots::cancelAll()
{
    // The keys are copied and the map cleared before any abort, so a finished signal raised by an
    // abort finds no entry.
    const auto running = m_running.keys();
    m_running.clear();
    for (HttpFetch *f : running)
        f->abort();
}

bool CameraSnapshots::capture(const QString &address, int port, const QString &user, const QString &password,
                              const QString &path)
{
    CameraDeviceInfo info;
    const int login = m_sdk->NET_DVR_Login_V30(address.toUtf8(), quint16(port), user.toUtf8(), password.toUtf8(), info);
    // A negative handle means the log-in failed, and nothing is captured or logged out.
    if (login < 0)
        return false;
    m_sdk->NET_DVR_CaptureJPEGPicture(login, 1, CameraPictureParams{0, 0}, path);
    m_sdk->NET_DVR_Logout(login);
    return true;
}

} // namespace vt::monitoring
