#include "widgets/windowplacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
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

const QString kContentScroll = QStringLiteral("contentScroll");

// The row of buttons at the foot of a window's layout (its last item: a
// row of buttons, with stretches between them), or none.
QBoxLayout *buttonRowAtFoot(QLayout *layout)
{
    auto *column = qobject_cast<QBoxLayout *>(layout);
    if (!column || column->direction() != QBoxLayout::TopToBottom || column->count() < 2)
        return nullptr;
    auto *row = qobject_cast<QBoxLayout *>(column->itemAt(column->count() - 1)->layout());
    if (!row || row->direction() != QBoxLayout::LeftToRight)
        return nullptr;
    bool buttons = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem *item = row->itemAt(i);
        if (item->spacerItem())
            continue;
        if (!qobject_cast<QAbstractButton *>(item->widget()))
            return nullptr;
        buttons = true;
    }
    return buttons ? row : nullptr;
}

// Takes the row of buttons at the foot of page's layout (if it has one)
// out onto a strip of window's own, which stands below the page and keeps
// the gaps the row had on it; null where there is none.
QWidget *takeButtonRow(QWidget *page, QWidget *window)
{
    auto *column = qobject_cast<QBoxLayout *>(page->layout());
    QBoxLayout *row = buttonRowAtFoot(column);
    if (!row)
        return nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    column->getContentsMargins(&left, &top, &right, &bottom);
    const int gap = std::max(column->spacing(), 0);
    column->removeItem(row);
    row->setParent(nullptr);
    column->setContentsMargins(left, top, right, 0);
    row->setContentsMargins(left, gap, right, bottom);
    auto *strip = new QWidget(window);
    strip->setObjectName(QStringLiteral("buttonRow"));
    strip->setLayout(row);
    return strip;
}

// What window needs to show the page it scrolls (scrollContent) whole: the
// page's least size and the window's own room beside the scroll area (a
// menu bar); none for a window that scrolls no page.
QSize contentNeed(QWidget *window)
{
    const auto *area = window->findChild<QScrollArea *>(kContentScroll, Qt::FindDirectChildrenOnly);
    if (!area || !area->widget())
        return QSize(0, 0);
    // Laid out as they stand now: a control shown or hidden since counts.
    for (QWidget *laidOut : {window, area->widget()})
        if (QLayout *layout = laidOut->layout())
            layout->activate();
    return leastSize(area->widget()) + (window->size() - area->size()).expandedTo(QSize(0, 0));
}

// The window made as large as the page it scrolls asks (need), and small
// enough for the free area as far as its controls let it; true when its
// size changed.
bool fitToFreeArea(QWidget *window, const QRect &free, const QMargins &frame, const QSize &need)
{
    const QSize room = free.size().shrunkBy(frame);
    const QSize fitted = window->size().expandedTo(need).boundedTo(room).expandedTo(leastSize(window));
    if (fitted == window->size())
        return false;
    window->resize(fitted);
    return true;
}

// keepWholeOnScreen, with the size the page it scrolls asks.
void keepWhole(QWidget *window, const QSize &need)
{
    const QRect free = freeArea(window);
    if (free.isEmpty())
        return;
    const QMargins frame = windowFrame(window);
    const bool shrunk = fitToFreeArea(window, free, frame, need);
    // A dialog stands where Qt put it over its window, though it does not
    // count as placed.
    const bool dialog = qobject_cast<QDialog *>(window) != nullptr;
    const bool moved = window->testAttribute(Qt::WA_Moved);
    // Qt centred the dialog on its window at the size it had: it stands
    // centred at its new size.
    const QWidget *over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (dialog && !moved && shrunk && over && over->isVisible()) {
        QRect centred(QPoint(), window->size());
        centred.moveCenter(over->geometry().center());
        window->move(centred.topLeft() - QPoint(frame.left(), frame.top()));
        window->setAttribute(Qt::WA_Moved, false);
    }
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

// A shown window grows with what the laid-out page it scrolls asks, as a
// window follows its layout, where the free area has the room; a size the
// operator gave it stands until the page asks more.
class PageFollower final : public QObject
{
public:
    PageFollower(QWidget *window, QWidget *page) : QObject(page), m_window(window) { page->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && m_window->isVisible())
            QMetaObject::invokeMethod(this, [this] { follow(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void follow()
    {
        const QSize need = contentNeed(m_window);
        if (need.width() > m_asked.width() || need.height() > m_asked.height())
            keepWholeOnScreen(m_window);
        m_asked = need;
    }

    QWidget *m_window;
    QSize m_asked{0, 0};
};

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
        keepWhole(w, contentNeed(w));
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
    if (window)
        keepWhole(window, contentNeed(window));
}

void centreOnScreen(QWidget *window)
{
    const QRect free = freeArea(window);
    if (!window || free.isEmpty())
        return;
    const QMargins frame = windowFrame(window);
    fitToFreeArea(window, free, frame, contentNeed(window));
    const QSize outer = outerSize(window->size(), frame);
    if (outer.width() > free.width() || outer.height() > free.height()) {
        placeOuter(window, free.topLeft(), frame);
        return;
    }
    placeOuter(window, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outer, free).topLeft(), frame);
}

QScrollArea *scrolledPage(QWidget *page, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The page keeps the look of what it holds (the window's background).
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(page);
    page->setAutoFillBackground(false);
    return area;
}

QWidget *scrollContent(QWidget *window)
{
    // What the controls need, measured while they still stand in the window.
    const QSize need = leastSize(window);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("contentPage"));
    if (QLayout *layout = window->layout()) {
        // The page takes the layout over, and with it every control in it.
        page->setLayout(layout);
        new PageFollower(window, page);
    } else {
        page->setMinimumSize(need);
    }
    // Controls placed by hand keep their place on the page.
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const QRect at = child->geometry();
        child->setParent(page);
        child->setGeometry(at);
    }
    // The window asks no least size of its own from now on (nor keeps the
    // minimum its former layout set on it): its page scrolls.
    auto *fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    QScrollArea *area = scrolledPage(page, window);
    area->setObjectName(kContentScroll);
    fill->addWidget(area, 1);
    // The buttons that save and close a window stay in sight below the
    // page, however it scrolls: wider than the window, a scrolled page
    // would put the row's right end, and its bottom under the scroll bar,
    // out of sight. Taken once the page stands in the window, the row keeps
    // the gaps it had there.
    if (QWidget *buttonRow = takeButtonRow(page, window)) {
        fill->addWidget(buttonRow);
        // The row is the least the window keeps: its layout asks for the
        // row's room, in whichever language it shows.
        window->setMinimumSize(0, 0);
    }
    return page;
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
