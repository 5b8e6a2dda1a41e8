#pragma once

// The moving picture of an HTTP camera without a browser engine: its
// "/jpg/image.jpg" fetched again as soon as the last one ended (after a
// short pause), each good JPEG becoming the frame. A camera that stops
// answering keeps its last good frame and the state says so; a new target
// starts from no frame. One fetch at a time; nothing nests an event loop.

#include "devices/cameraaccess.h"

#include <QImage>
#include <QObject>
#include <chrono>

class QTimer;

namespace vt {
class HttpFetch;
class HttpFetcher;
}

namespace vt::devices {

class CameraPoller : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Stopped,
        Connecting,    // no answer yet from this target
        Live,          // the last fetch gave a frame
        NotAnswering,  // the last fetch gave none (late, refused, not a picture, 401, ...)
    };

    explicit CameraPoller(QObject *parent = nullptr);
    ~CameraPoller() override;

    // Starts polling address (trimmed [IP Adres], "host" or "host:port")
    // with these credentials, given only when the camera asks.
    void start(const QString &address, const CameraCredentials &credentials);
    void stop();

    // The pause between the end of one fetch and the next.
    void setPause(std::chrono::milliseconds pause) { m_pause = pause; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    State state() const { return m_state; }
    const QImage &frame() const { return m_frame; }
    QString address() const { return m_address; }
    // Good frames since the last start().
    int framesReceived() const { return m_frames; }

signals:
    void frameChanged();
    void stateChanged(vt::devices::CameraPoller::State state);

private:
    void poll();
    void onFinished(HttpFetch *fetch);
    void setState(State state);

    HttpFetcher *m_fetcher;
    QTimer *m_timer;
    HttpFetch *m_running = nullptr;
    QString m_address;
    CameraCredentials m_credentials;
    std::chrono::milliseconds m_pause{250};
    std::chrono::milliseconds m_timeout{2000};
    QImage m_frame;
    State m_state = State::Stopped;
    int m_frames = 0;
};

} // namespace vt::devices
