#pragma once

// The fake network camera: an HTTP server on 127.0.0.1 only, for the tests,
// the screenshots and trying the live view by hand. It serves a page at "/"
// and a JPEG of its own drawing at "/jpg/image.jpg", both behind Basic
// authentication, and can be told to answer late, with an HTML log-in page
// or a GIF and status 200 where the picture should be, with 404, with an
// oversized body, or to refuse (close the connection unanswered). It records every request
// line and its headers.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <chrono>

class QTcpServer;
class QTcpSocket;

namespace vt::fake {

class FakeCamera : public QObject
{
    Q_OBJECT
public:
    enum class Behaviour {
        Answer,     // the page, the picture, 401 without the right credentials
        Late,       // as Answer, after the delay
        Html,       // an HTML log-in page with status 200 for every path
        Gif,        // a GIF (image/gif) with status 200 for every path
        NotFound,   // 404 for every path
        Oversized,  // status 200 and oversizeBytes of body, no length announced
        Refuse,     // close the connection without answering
    };

    struct Request
    {
        QByteArray line;                                // "GET /jpg/image.jpg HTTP/1.1"
        QList<QPair<QByteArray, QByteArray>> headers;   // as sent, in order
        QByteArray header(const QByteArray &name) const;
    };

    explicit FakeCamera(QObject *parent = nullptr);
    ~FakeCamera() override;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool listen(quint16 port = 0);
    void close();
    quint16 port() const;
    // "127.0.0.1:port", as a camera row's [IP Adres] would hold it.
    QString address() const;

    void setCredentials(const QString &user, const QString &password);
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    Behaviour behaviour() const { return m_behaviour; }
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    void setOversizeBytes(qint64 bytes) { m_oversize = bytes; }
    // The picture served (default: drawn by frame(), numbered by requests).
    void setJpeg(const QByteArray &jpeg) { m_jpeg = jpeg; }
    // A JPEG of the fake camera's own drawing.
    static QByteArray drawnJpeg(int width = 640, int height = 480, const QString &caption = QString());

    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Picture answers served with status 200.
    int picturesServed() const { return m_pictures; }

signals:
    void requestRecorded();

private:
    void onConnection();
    void onData(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    QTcpServer *m_server;
    Behaviour m_behaviour = Behaviour::Answer;
    std::chrono::milliseconds m_delay{3000};
    qint64 m_oversize = 11 * 1024 * 1024;
    QString m_user = QStringLiteral("admin");
    QString m_password = QStringLiteral("secret");
    QByteArray m_jpeg;
    QList<Request> m_requests;
    int m_pictures = 0;
};

} // namespace vt::fake
