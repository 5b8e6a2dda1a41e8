#include "records/paintedwait.h"

#include "platform/pausewait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

namespace vt::records {

namespace {

// The DroppedUserInput standing on the window's thread, if any.
DroppedUserInput *g_dropped = nullptr;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

void waitPainting(QEventLoop &loop)
{
    DroppedUserInput *dropped = g_dropped;
    if (!dropped) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    if (dropped->closeAsked())
        return;
    // The window system's input comes in, to be dropped by the filter, so
    // a close it asks reaches the filter during the pause.
    QEventLoop *outer = dropped->m_pause;
    dropped->m_pause = &loop;
    loop.exec(QEventLoop::AllEvents);
    dropped->m_pause = outer;
}

bool waitPainting(int ms)
{
    if (g_dropped && g_dropped->closeAsked())
        return false;
    const bool waited = platform::runTimedLoop(ms, [](QEventLoop &loop) { waitPainting(loop); });
    return waited && !(g_dropped && g_dropped->closeAsked());
}

DroppedUserInput::DroppedUserInput(QObject *ownerWindow) : m_outer(g_dropped), m_owner(ownerWindow)
{
    g_dropped = this;
    QCoreApplication::instance()->installEventFilter(this);
}

DroppedUserInput::~DroppedUserInput()
{
    end();
}

void DroppedUserInput::end()
{
    if (m_ended)
        return;
    // The work is over: a close that comes now is held, but stops nothing.
    m_ended = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(this);
    g_dropped = m_outer;
    // While an outer one stands, its run goes on and its pauses still drop
    // the input: the closes held here are its to carry out.
    if (m_outer) {
        for (const QPointer<QObject> &window : std::as_const(m_closed))
            if (window)
                m_outer->hold(window);
        m_closed.clear();
    }
}

void DroppedUserInput::hold(QObject *window)
{
    if (!m_closed.contains(window))
        m_closed.append(window);
    // Only the owner's close stops the work; any other window's waits for
    // the run's end.
    if (m_ended || !m_owner || window != m_owner)
        return;
    m_stopAsked = true;
    if (m_pause)
        m_pause->quit();
}

bool DroppedUserInput::eventFilter(QObject *watched, QEvent *event)
{
    if (isUserInput(event->type()))
        return true;
    // The close the window system asks of a window: held.
    if (event->type() == QEvent::Close && event->spontaneous() && watched->isWindowType()) {
        event->ignore();
        hold(watched);
        return true;
    }
    return false;
}

void closeWindows(const QList<QPointer<QObject>> &windows)
{
    for (const QPointer<QObject> &window : windows)
        if (window)
            QMetaObject::invokeMethod(window, "close", Qt::DirectConnection);
}

} // namespace vt::records
