/*
 * Runs a local HTTP server that acts as a network camera for tests. onConnection takes each new
 * socket, and onData splits that socket's byte stream into request heads, records each one and
 * emits requestRecorded. answer then replies according to m_behaviour: a page or JPEG snapshot
 * behind Basic authentication, or one of several faults (login page, GIF, 404, unbounded body,
 * delayed reply, dropped connection). Unfinished heads are kept between reads in a "head" property
 * on the socket.
 */
#include "fakecamera.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vt::fake {

namespace {

// Bytes of a request head kept before the camera gives up on it.
constexpr qsizetype kMaxHead = 16 * 1024;

// Builds a full response whose Content-Length is the body size. The extra text must already be
// complete CRLF-ended header lines. Keep-alive lets a client send further requests on the same
// socket, and onData's loop handles those.
QByteArray response(int status, const QByteArray &reason, const QByteArray &type, const QByteArray &body,
                    const QByteArray &extra = {})
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += extra;
    out += "Connection: keep-alive\r\n\r\n";
    out += body;
    return out;
}

} // namespace

// Searches linearly and ignores case, so the first match wins. A missing header gives an empty
// array, which can never equal the "Basic ..." token that answer compares it with.
QByteArray FakeCamera::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

FakeCamera::FakeCamera(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeCamera::onConnection);
}

FakeCamera::~FakeCamera() = default;

bool FakeCamera::listen(quint16 port)
{
    // Binds to loopback only. Port 0 lets the system choose a port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, port);
}

void FakeCamera::close()
{
    m_server->close();
}

quint16 FakeCamera::port() const
{
    return m_server->serverPort();
}

QString FakeCamera::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakeCamera::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

QByteArray FakeCamera::drawnJpeg(int width, int height, const QString &caption)
{
    QImage image(width, height, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x4a, 0x6f, 0x8c));
    sky.setColorAt(1, QColor(0xc8, 0xd6, 0xe0));
    QPainter p(&image);
    p.fillRect(image.rect(), sky);
    // A door in a wall, as a camera over an entrance would see it.
    p.fillRect(QRect(0, height * 2 / 3, width, height / 3), QColor(0x80, 0x80, 0x78));
    // For 640x480 the door sits at x=256, y=120 and is 128 wide and 200 high; the knob below is
    // centred at (368, 240) with radius 9.
    p.fillRect(QRect(width * 2 / 5, height / 4, width / 5, height * 5 / 12), QColor(0x6b, 0x4a, 0x2b));
    p.setBrush(QColor(0xe0, 0xc0, 0x40));
    p.drawEllipse(QPoint(width * 3 / 5 - width / 40, height / 2), width / 80 + 1, width / 80 + 1);
    p.setPen(Qt::white);
    QFont f = p.font();
    // Text is at least 10 px high; for a height of 480 it is 24 px.
    f.setPixelSize(qMax(10, height / 20));
    p.setFont(f);
    p.drawText(QRect(8, 8, width - 16, height / 8), Qt::AlignLeft | Qt::AlignTop,
               caption.isEmpty() ? QStringLiteral("CAM 01") : caption);
    // Painting must end before the image is encoded.
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return jpeg;
}

void FakeCamera::onConnection()
{
    // One newConnection signal can stand for several queued sockets, so all of them are taken
    // here.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        // Each socket deletes itself once the peer disconnects, which is why the delayed reply
        // below guards it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeCamera::onData(QTcpSocket *socket)
{
    // Bytes left over from earlier reads are joined with the new data.
    QByteArray buffered = socket->property("head").toByteArray() + socket->readAll();
    for (;;) {
        const qsizetype end = buffered.indexOf("\r\n\r\n");
        if (end < 0) {
            // While no blank line has arrived the head keeps growing; past 16 KiB the connection
            // is cut instead.
            if (buffered.size() > kMaxHead) {
                socket->abort();
                return;
            }
            socket->setProperty("head", buffered);
            return;
        }
        // Splitting on '\n' and trimming removes the '\r'. Bodies are not read, so any bytes after
        // a head are taken as the start of the next request.
        const QList<QByteArray> lines = buffered.left(end).split('\n');
        // The extra 4 drops the "\r\n\r\n" terminator itself.
        buffered.remove(0, end + 4);
        Request request;
        request.line = lines.value(0).trimmed();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // This skips lines with no colon or with an empty name. The value is split at the
            // first colon, so "Host: a:80" keeps "a:80".
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // The request is recorded before the behaviour is applied, so even refused requests are
        // counted.
        m_requests.append(request);
        emit requestRecorded();
        if (m_behaviour == Behaviour::Refuse) {
            // Any requests still buffered behind this one are dropped with the connection.
            socket->abort();
            return;
        }
        if (m_behaviour == Behaviour::Late) {
            // The socket may be deleted before the timer fires; the guard then skips the reply.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(m_delay, this, [this, guarded, request] {
                if (guarded)
                    answer(guarded, request);
            });
        } else {
            answer(socket, request);
        }
    }
    socket->setProperty("head", buffered);
}

void FakeCamera::answer(QTcpSocket *socket, const Request &request)
{
    // The path is the second word of the request line and is empty when that word is missing.
    const QList<QByteArray> parts = request.line.split(' ');
    const QByteArray path = parts.value(1);
    const QByteArray html = "<html><head><title>Camera</title></head><body><p>Network camera</p>"
                            "<img src=\"/jpg/image.jpg\"></body></html>";
    switch (m_behaviour) {
    case Behaviour::Html: {
        // What a camera whose session ran out shows instead of anything.
        const QByteArray login = "<html><head><title>Login</title></head><body>"
                                 "<form method=\"post\" action=\"/login\">"
                                 "<input name=\"user\"><input name=\"password\" type=\"password\">"
                                 "<input type=\"submit\" value=\"Login\"></form></body></html>";
        socket->write(response(200, "OK", "text/html", login));
        return;
    }
    case Behaviour::Gif: {
        // One white pixel.
        static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                  ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
        // Subtracting 1 drops the array's trailing null; the embedded zero bytes are kept because
        // the size is given.
        socket->write(response(200, "OK", "image/gif", QByteArray(gif, sizeof gif - 1)));
        return;
    }
    case Behaviour::NotFound:
        socket->write(response(404, "Not Found", "text/html", "<html><body>Not found</body></html>"));
        return;
    case Behaviour::Oversized: {
        // No length announced: the body runs until the connection closes,
        // so only counting what arrives can stop it.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n\r\n";
        socket->write(head);
        // Sent in pieces: the client may give up half way.
        const QByteArray chunk(64 * 1024, '\xff');
        // The socket state is checked before each chunk. For an m_oversize of 100000 the chunks
        // are 65536 and 34464 bytes.
        for (qint64 sent = 0; sent < m_oversize && socket->state() == QAbstractSocket::ConnectedState;
             sent += chunk.size())
            socket->write(chunk.left(qsizetype(qMin<qint64>(chunk.size(), m_oversize - sent))));
        socket->disconnectFromHost();
        return;
    }
    case Behaviour::Answer:
    case Behaviour::Late:
    case Behaviour::Refuse:
        break;
    }
    // For user "a" and password "b" the token is "Basic YTpi". The comparison is exact and
    // case-sensitive.
    const QByteArray expected =
        "Basic " + (m_user.toUtf8() + ':' + m_password.toUtf8()).toBase64();
    if (request.header("Authorization") != expected) {
        socket->write(response(401, "Unauthorized", "text/html", "<html><body>401 Unauthorized</body></html>",
                               "WWW-Authenticate: Basic realm=\"camera\"\r\n"));
        return;
    }
    if (path == "/") {
        socket->write(response(200, "OK", "text/html", html));
    } else if (path == "/jpg/image.jpg") {
        // The counter goes into the caption, so each drawn frame differs. A set m_jpeg is sent
        // instead of a drawn one.
        ++m_pictures;
        const QByteArray jpeg =
            m_jpeg.isEmpty() ? drawnJpeg(640, 480, QStringLiteral("CAM 01  #%1").arg(m_pictures)) : m_jpeg;
        socket->write(response(200, "OK", "image/jpeg", jpeg));
    } else {
        socket->write(response(404, "Not Found", "text/html", "<html><body>Not found</body></html>"));
    }
}

} // namespace vt::fake
