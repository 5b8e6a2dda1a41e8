/*
 * Fetches a camera snapshot with Qt networking, sending basic credentials with the request and
 * following no redirect. Each reply's callback is kept in m_running, and finish is the only place
 * that removes and calls it. Whichever of the deadline timer, the size check or the finished
 * signal comes first calls the callback once, and the later ones find nothing. capture always
 * returns false here.
 */
#include "monitoring/httpsnapshot.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace vt::monitoring {

HttpSnapshotAccess::HttpSnapshotAccess(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this))
{
}

HttpSnapshotAccess::~HttpSnapshotAccess()
{
    cancelAll();
}

void HttpSnapshotAccess::fetch(const QUrl &url, const QString &user, const QString &password, int deadlineMs,
                               std::function<void(std::optional<QByteArray>)> done)
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Basic " + (user + u':' + password).toUtf8().toBase64());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(deadlineMs);
    QNetworkReply *reply = m_net->get(request);
    m_running.insert(reply, std::move(done));
    // The whole answer within the deadline, however it trickles in.
    auto *deadline = new QTimer(reply);
    // The timer is a child of the reply and is deleted with it, so it cannot fire for a reply
    // already gone.
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer);
    connect(deadline, &QTimer::timeout, reply, [this, reply] { finish(reply, false); });
    deadline->start(deadlineMs);
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64 total) {
        // A count above the cap, received or declared as the total, ends the fetch as failed
        // before the body is read.
        if (received > kSnapshotMaxBytes || total > kSnapshotMaxBytes)
            finish(reply, false);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const bool good = reply->error() == QNetworkReply::NoError
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
            && reply->bytesAvailable() <= kSnapshotMaxBytes;
        finish(reply, good);
    });
}

void HttpSnapshotAccess::finish(QNetworkReply *reply, bool good)
{
    auto it = m_running.find(reply);
    if (it == m_running.end())
        return;
    auto done = std::move(*it);
    m_running.erase(it);
    std::optional<QByteArray> body;
    if (good)
        body = reply->readAll();
    // Only the callback's result is kept. Disconnecting before the abort keeps the reply's later
    // finished signal from calling back into this object.
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    if (done)
        done(body);
}

void HttpSnapshotAccess::cancelAll()
{
    const auto replies = m_running.keys();
    // Clearing first drops every callback uncalled, and later signals find no entry.
    m_running.clear();
    for (QNetworkReply *r : replies) {
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

bool HttpSnapshotAccess::capture(const QString &, int, const QString &, const QString &, const QString &)
{
    return false;
}

} // namespace vt::monitoring
