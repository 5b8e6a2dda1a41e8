/*
 * Polls an HTTP camera's snapshot in a loop driven by one single-shot timer. start() resets the
 * target and fetches at once. Each finished fetch is decoded as a JPEG, updates the frame and the
 * state, then arms the timer for the pause, and the timer's timeout fetches again. m_running holds
 * the one fetch in flight: poll() starts nothing while it is set, and stop() detaches and drops it
 * so its late answer goes nowhere.
 */
#include "devices/camerapoller.h"

#include "platform/httpfetch.h"

#include <QTimer>

namespace vt::devices {

namespace {

// Passed to each fetch as maxBytes: 10 MiB, that is 10485760 bytes.
constexpr qint64 kMaxPicture = 10 * 1024 * 1024;

} // namespace

CameraPoller::CameraPoller(QObject *parent)
    : QObject(parent), m_fetcher(new HttpFetcher(this)), m_timer(new QTimer(this))
{
    // Single-shot, so the next poll is timed from the end of the last fetch rather than on a fixed
    // period.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CameraPoller::poll);
}

CameraPoller::~CameraPoller() = default;

void CameraPoller::start(const QString &address, const CameraCredentials &credentials)
{
    // stop() clears the credentials and the frame, so the new address and credentials are stored
    // only after it.
    stop();
    m_address = address;
    m_credentials = credentials;
    m_frames = 0;
    setState(State::Connecting);
    poll();
}

void CameraPoller::stop()
{
    m_timer->stop();
    if (m_running) {
        // The old target's answer must not land as the new one's frame.
        m_running->disconnect(this);
        m_running->deleteLater();
        m_running = nullptr;
    }
    m_credentials = {};
    // A new target must earn the credentials by its own challenge.
    m_fetcher->forgetCredentials();
    if (!m_frame.isNull()) {
        m_frame = QImage();
        emit frameChanged();
    }
    setState(State::Stopped);
}

void CameraPoller::poll()
{
    // The Stopped check covers a timer tick that lands after stop(). The m_running check keeps to
    // one fetch at a time.
    if (m_running || m_state == State::Stopped)
        return;
    HttpFetchRequest request;
    request.url = QUrl(snapshotUrl(m_address));
    request.user = m_credentials.user;
    request.password = m_credentials.password;
    request.timeout = m_timeout;
    request.maxBytes = kMaxPicture;
    m_running = m_fetcher->get(request);
    HttpFetch *fetch = m_running;
    connect(fetch, &HttpFetch::finished, this, [this, fetch] { onFinished(fetch); });
}

void CameraPoller::onFinished(HttpFetch *fetch)
{
    // Only the fetch in flight is taken; any other finished fetch is left alone.
    if (fetch != m_running)
        return;
    m_running = nullptr;
    const HttpFetchResult &r = fetch->result();
    QImage image;
    if (r.isOk200())
        image = QImage::fromData(r.body, "JPG");
    fetch->deleteLater();
    // A non-200 answer or a body that does not decode as a JPEG keeps m_frame as it was and only
    // moves the state to NotAnswering.
    if (!image.isNull()) {
        m_frame = image;
        ++m_frames;
        emit frameChanged();
        setState(State::Live);
    } else {
        setState(State::NotAnswering);
    }
    // Re-armed on failure as well as on success, so polling goes on while a camera is not
    // answering.
    m_timer->start(m_pause);
}

void CameraPoller::setState(State state)
{
    // stateChanged fires only on a real change, not once per fetch.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace vt::devices
