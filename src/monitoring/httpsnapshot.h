#pragma once

// The camera access of the snapshots over Qt Network: one GET per picture,
// Basic authentication in a header (never in the address), a monotonic
// deadline, a cap on the body and only an answer of status 200 taken. The
// camera library is not part of this program: its log-in always fails here.

#include "monitoring/livesnapshot.h"

#include <QHash>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

namespace vt::monitoring {

class HttpSnapshotAccess : public QObject, public SnapshotCameraAccess
{
    Q_OBJECT
public:
    explicit HttpSnapshotAccess(QObject *parent = nullptr);
    ~HttpSnapshotAccess() override;

    void fetch(const QUrl &url, const QString &user, const QString &password, int deadlineMs,
               std::function<void(std::optional<QByteArray>)> done) override;
    void cancelAll() override;
    bool capture(const QString &address, int port, const QString &user, const QString &password,
                 const QString &path) override;

    int running() const { return int(m_running.size()); }

private:
    void finish(QNetworkReply *reply, bool good);

    QNetworkAccessManager *m_net;
    QHash<QNetworkReply *, std::function<void(std::optional<QByteArray>)>> m_running;
};

} // namespace vt::monitoring
