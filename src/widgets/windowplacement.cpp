#include "widgets/windowplacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vt::ui {

namespace {

QMargins ownFrame(const QWidget *w)
{
    const QWindow *handle = w ? w->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

bool isPlacedWindow(const QWidget *w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

QSize outerSize(const QSize &inner, const QMargins &frame)
{
    return inner.grownBy(frame);
}

// Moves the window's outer rectangle (inner grown by frame) to outerTopLeft.
void placeOuter(QWidget *window, const QPoint &outerTopLeft, const QMargins &frame)
{
    const QPoint inner = outerTopLeft + QPoint(frame.left(), frame.top());
    if (window->geometry().topLeft() != inner)
        window->setGeometry(QRect(inner, window->size()));
}

// The window made small enough for the free area, as far as its controls
// let it; true when its size changed.
bool shrinkToFit(QWidget *window, const QRect &free, const QMargins &frame)
{
    const QSize room = free.size().shrunkBy(frame);
    const QSize fitted = window->size().boundedTo(room).expandedTo(leastSize(window));
    if (fitted == window->size())
        return false;
    window->resize(fitted);
    return true;
}

// Shown windows are kept whole on the free area as they appear.
class Placer final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The show event comes before the window system shows the window.
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !isPlacedWindow(w) || m_placing.contains(w))
            return false;
        // A dialog centres itself on its window as its show event arrives,
        // and only while nobody has moved it: the window takes the event
        // first, and is then only kept whole from where it put itself.
        m_placing.insert(w);
        QShowEvent own;
        QCoreApplication::sendEvent(w, &own);
        m_placing.remove(w);
        keepWholeOnScreen(w);
        return true;
    }

private:
    QSet<QWidget *> m_placing;
};

} // namespace

QSize leastSize(const QWidget *window)
{
    if (!window)
        return QSize(0, 0);
    // A minimum set on the window holds; where none is set, what its
    // layout (or its own hint) says its controls need.
    const QSize set = window->minimumSize();
    const QSize hint = window->minimumSizeHint();
    return QSize(set.width() > 0 ? set.width() : std::max(hint.width(), 0),
                 set.height() > 0 ? set.height() : std::max(hint.height(), 0));
}

QMargins windowFrame(const QWidget *window)
{
    const QMargins own = ownFrame(window);
    if (!own.isNull())
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !isPlacedWindow(other))
            continue;
        const QMargins frame = ownFrame(other);
        if (!frame.isNull())
            return frame;
    }
    return QMargins();
}

QRect freeArea(const QWidget *window)
{
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void keepWholeOnScreen(QWidget *window)
{
    const QRect free = freeArea(window);
    if (!window || free.isEmpty())
        return;
    const QMargins frame = windowFrame(window);
    const bool shrunk = shrinkToFit(window, free, frame);
    // A dialog stands where Qt put it over its window, though it does not
    // count as placed.
    const bool dialog = qobject_cast<QDialog *>(window) != nullptr;
    const bool moved = window->testAttribute(Qt::WA_Moved);
    if (!moved && !dialog && !shrunk)
        return;
    const QRect outer(window->geometry().topLeft() - QPoint(frame.left(), frame.top()),
                      outerSize(window->size(), frame));
    if (free.contains(outer))
        return;
    const int x = std::max(free.left(), std::min(outer.left(), free.right() + 1 - outer.width()));
    const int y = std::max(free.top(), std::min(outer.top(), free.bottom() + 1 - outer.height()));
    placeOuter(window, QPoint(x, y), frame);
    // Kept whole is no place of the program's own: shown again, the dialog
    // centres itself on its window again.
    if (dialog && !moved)
        window->setAttribute(Qt::WA_Moved, false);
}

void centreOnScreen(QWidget *window)
{
    const QRect free = freeArea(window);
    if (!window || free.isEmpty())
        return;
    const QMargins frame = windowFrame(window);
    shrinkToFit(window, free, frame);
    const QSize outer = outerSize(window->size(), frame);
    if (outer.width() > free.width() || outer.height() > free.height()) {
        placeOuter(window, free.topLeft(), frame);
        return;
    }
    placeOuter(window, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outer, free).topLeft(), frame);
}

void keepWindowsWholeOnScreen()
{
    static QPointer<Placer> placer;
    if (placer || !qApp)
        return;
    placer = new Placer(qApp);
    qApp->installEventFilter(placer);
}

} // namespace vt::ui
