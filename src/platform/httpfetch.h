#pragma once

// One HTTP GET with a deadline on the monotonic clock, a cap on the body and
// the user name and password given only when the server asks for them (its
// challenge, answered through QAuthenticator): they never go into the
// address. Asynchronous: nothing here nests an event loop except
// fetchAndWait, which is for tests and tools.
//
//     HttpFetcher fetcher;   // one per owner; no proxy, no redirects followed
//     HttpFetch *f = fetcher.get({QUrl("http://" + address + "/jpg/image.jpg"), user, password});
//     QObject::connect(f, &HttpFetch::finished, owner, [f] {
//         if (f->result().ok() && f->result().status == 200) use(f->result().body);
//         f->deleteLater();
//     });

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace vt {

struct HttpFetchRequest
{
    QUrl url;           // an address carrying a user name or password is refused
    QString user;       // given only when the server asks
    QString password;
    std::chrono::milliseconds timeout{2000};
    qint64 maxBytes = 10 * 1024 * 1024;
};

struct HttpFetchResult
{
    enum class Outcome {
        Done,          // an answer came whole: see status and body
        TimedOut,      // the deadline passed first
        TooLarge,      // the body (or its announced length) passed maxBytes
        Failed,        // no answer: refused, closed, unreachable, not HTTP
        Refused,       // the request itself was not sent (no host, credentials in the address)
        Aborted,       // the owner ended it
    };
    Outcome outcome = Outcome::Failed;
    int status = 0;    // the HTTP status of a Done answer (401 when the credentials were not taken)
    QByteArray body;   // only of a Done answer
    QByteArray contentType;
    QString error;     // for the operator and the log; never holds the credentials

    bool ok() const { return outcome == Outcome::Done; }
    // Done with status 200.
    bool isOk200() const { return ok() && status == 200; }
};

// One transfer; made by HttpFetcher::get, a child of the fetcher. finished
// is emitted once, always from the event loop, never from within get().
class HttpFetch : public QObject
{
    Q_OBJECT
public:
    ~HttpFetch() override;

    bool isRunning() const { return m_running; }
    const HttpFetchResult &result() const { return m_result; }
    const HttpFetchRequest &request() const { return m_request; }
    // Ends a running transfer as Aborted; finished follows (from the loop).
    void abort();

signals:
    void finished();

private:
    friend class HttpFetcher;
    HttpFetch(QNetworkAccessManager &network, HttpFetchRequest request, QObject *parent);
    void start();
    void onReadyRead();
    void onMetaData();
    void onFinished();
    void authenticate(QAuthenticator *authenticator);
    void end(HttpFetchResult::Outcome outcome, const QString &error);

    QNetworkAccessManager &m_network;
    HttpFetchRequest m_request;
    HttpFetchResult m_result;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_deadline = nullptr;
    int m_challenges = 0;
    bool m_running = true;
};

class HttpFetcher : public QObject
{
    Q_OBJECT
public:
    explicit HttpFetcher(QObject *parent = nullptr);
    ~HttpFetcher() override;

    // Starts a transfer; the caller deletes it (deleteLater) once finished.
    HttpFetch *get(const HttpFetchRequest &request);
    // Forgets the credentials a server took and the open connections, so
    // the next request to any server asks without credentials again.
    void forgetCredentials();

private:
    QNetworkAccessManager *m_network;
};

// Runs one fetch to its end in a local event loop. Tests and tools only:
// the program's windows use HttpFetcher and its signal.
HttpFetchResult fetchAndWait(const HttpFetchRequest &request);

} // namespace vt
