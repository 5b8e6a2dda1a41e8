#include "platform/httpfetch.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace vt {

namespace {

const char *const kFetchProperty = "vtHttpFetch";

} // namespace

HttpFetch::HttpFetch(QNetworkAccessManager &network, HttpFetchRequest request, QObject *parent)
    : QObject(parent), m_network(network), m_request(std::move(request))
{
}

HttpFetch::~HttpFetch()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->setProperty(kFetchProperty, QVariant());
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpFetch::start()
{
    const QUrl &url = m_request.url;
    if (!url.isValid() || url.host().isEmpty() || url.scheme() != QLatin1String("http")) {
        end(HttpFetchResult::Outcome::Refused, QStringLiteral("not an HTTP address"));
        return;
    }
    // Credentials written into the address would travel with every request
    // and land in any log of it; they are given only when the server asks.
    if (!url.userInfo().isEmpty()) {
        end(HttpFetchResult::Outcome::Refused, QStringLiteral("the address carries credentials"));
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    m_reply = m_network.get(request);
    m_reply->setProperty(kFetchProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpFetch::onMetaData);
    connect(m_reply, &QNetworkReply::finished, this, &HttpFetch::onFinished);

    // QTimer runs on the monotonic clock: a change of the wall clock moves
    // no deadline.
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    m_deadline->setTimerType(Qt::PreciseTimer);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        end(HttpFetchResult::Outcome::TimedOut, QStringLiteral("no answer in time"));
    });
    m_deadline->start(m_request.timeout);
}

void HttpFetch::onMetaData()
{
    if (!m_running || !m_reply)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_request.maxBytes)
        end(HttpFetchResult::Outcome::TooLarge, QStringLiteral("the answer is too large"));
}

void HttpFetch::onReadyRead()
{
    if (!m_running || !m_reply)
        return;
    const qint64 room = m_request.maxBytes - m_result.body.size();
    if (m_reply->bytesAvailable() > room) {
        end(HttpFetchResult::Outcome::TooLarge, QStringLiteral("the answer is too large"));
        return;
    }
    m_result.body += m_reply->readAll();
}

void HttpFetch::onFinished()
{
    if (!m_running || !m_reply)
        return;
    onReadyRead();
    if (!m_running)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        // An HTTP answer, whatever its status (a 401 when the credentials
        // were not taken, a 404): the caller judges it.
        m_result.status = status.toInt();
        m_result.contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        end(HttpFetchResult::Outcome::Done, QString());
        return;
    }
    end(HttpFetchResult::Outcome::Failed, m_reply->errorString());
}

void HttpFetch::authenticate(QAuthenticator *authenticator)
{
    // Answer the challenge once; a second one means the credentials were
    // refused, and repeating them would only loop.
    if (!m_running || ++m_challenges > 1)
        return;
    authenticator->setUser(m_request.user);
    authenticator->setPassword(m_request.password);
}

void HttpFetch::abort()
{
    if (m_running)
        end(HttpFetchResult::Outcome::Aborted, QStringLiteral("aborted"));
}

void HttpFetch::end(HttpFetchResult::Outcome outcome, const QString &error)
{
    if (!m_running)
        return;
    m_running = false;
    m_result.outcome = outcome;
    m_result.error = error;
    if (outcome != HttpFetchResult::Outcome::Done)
        m_result.body.clear();
    if (m_deadline)
        m_deadline->stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply.data();
        m_reply = nullptr;
        reply->disconnect(this);
        reply->setProperty(kFetchProperty, QVariant());
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    // Always from the event loop, so a caller's connect after get() sees it
    // and a handler may delete the fetch.
    QMetaObject::invokeMethod(this, &HttpFetch::finished, Qt::QueuedConnection);
}

HttpFetcher::HttpFetcher(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // Cameras stand on the site's own network: no proxy sees their
    // credentials.
    m_network->setProxy(QNetworkProxy::NoProxy);
    m_network->setAutoDeleteReplies(false);
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this,
            [](QNetworkReply *reply, QAuthenticator *authenticator) {
                auto *fetch = qobject_cast<HttpFetch *>(reply->property(kFetchProperty).value<QObject *>());
                if (fetch)
                    fetch->authenticate(authenticator);
            });
}

HttpFetcher::~HttpFetcher()
{
    // The transfers before the network manager that owns their replies.
    qDeleteAll(findChildren<HttpFetch *>(Qt::FindDirectChildrenOnly));
}

HttpFetch *HttpFetcher::get(const HttpFetchRequest &request)
{
    auto *fetch = new HttpFetch(*m_network, request, this);
    fetch->start();
    return fetch;
}

void HttpFetcher::forgetCredentials()
{
    m_network->clearAccessCache();
}

HttpFetchResult fetchAndWait(const HttpFetchRequest &request)
{
    HttpFetcher fetcher;
    HttpFetch *fetch = fetcher.get(request);
    QEventLoop loop;
    QObject::connect(fetch, &HttpFetch::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return fetch->result();
}

} // namespace vt
