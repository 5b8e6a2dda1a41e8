#pragma once

// A camera's snapshot page on loopback for the live-event tests: answers
// every GET with the scripted status and body, at once or after a delay,
// and records the paths and Authorization headers it was asked with.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vt::test {

class FakeSnapshotServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body = "JPEG-1";
        int delayMs = 0;
    };

    FakeSnapshotServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
    }

    // "127.0.0.1:port", as a camera row's [IP Adres] names it.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    void setAnswer(const Answer &a) { m_answer = a; }

    QList<QByteArray> paths;
    QList<QByteArray> authorizations;

private:
    void serve(QTcpSocket *s)
    {
        auto *request = new QByteArray;
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QObject::destroyed, [request] { delete request; });
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
            request->append(s->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> lines = request->split('\n');
            paths.append(lines.value(0).split(' ').value(1));
            for (const QByteArray &l : lines)
                if (l.toLower().startsWith("authorization:"))
                    authorizations.append(l.mid(14).trimmed());
            request->clear();
            const Answer a = m_answer;
            QPointer<QTcpSocket> guard(s);
            auto reply = [guard, a] {
                if (!guard)
                    return;
                guard->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: image/jpeg\r\n"
                             "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n");
                guard->write(a.body);
                guard->disconnectFromHost();
            };
            if (a.delayMs > 0)
                QTimer::singleShot(a.delayMs, s, reply);
            else
                reply();
        });
    }

    QTcpServer m_server;
    Answer m_answer;
};

} // namespace vt::test
