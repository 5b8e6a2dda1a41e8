#pragma once

// Windows open whole on the free area of their screen (the screen less the
// desktop's own bars), the frame and title bar the window system draws
// around them included, so the operator can always reach a window's title
// bar and its buttons.
//
//     ui::keepWindowsWholeOnScreen();   // once: every window from then on
//     ui::centreOnScreen(window);       // a window that opens in the middle
//     ui::scrollContent(window);        // its controls scroll inside it
//
// A window larger than the free area (its design on a small screen) is made
// smaller to fit it; one whose content scrolls can always be, and every
// control stays in reach through its scroll bars.

#include <QMargins>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

namespace vt::ui {

// The frame the window system draws around window: its own once it has
// one, else that of another window on screen (the window system draws
// them alike), else none.
QMargins windowFrame(const QWidget *window);

// The free area of the screen window is on, or opens on.
QRect freeArea(const QWidget *window);

// The least size window may be given: its own minimum where one is set,
// else what its controls need (its layout's minimum, or the window's own
// minimum size hint).
QSize leastSize(const QWidget *window);

// Keeps window's outer rectangle whole on the free area. A window whose
// content scrolls (scrollContent) is first made as large as its page asks.
// A window larger than the area is made smaller, never below leastSize();
// one that the program placed (or whose size changed) and a dialog, which
// Qt centres on its window, are moved in just enough to be whole. A window
// still too large stands at the area's top-left corner, so its title bar
// stays in reach. Windows nobody placed are left where the window system
// puts them.
void keepWholeOnScreen(QWidget *window);

// Places window, outer rectangle and all, in the middle of the free area,
// sized first as keepWholeOnScreen sizes it.
void centreOnScreen(QWidget *window);

// A scroll area without a frame around page, which follows the area's size
// and scrolls where the area is smaller than page's least size.
QScrollArea *scrolledPage(QWidget *page, QWidget *parent);

// Moves window's content (its layout with the controls in it, or the
// controls it places by hand, where they stand) onto a page that scrolls
// inside the window, and returns the page. The page keeps what the
// controls need, the window's least size before the move; the window itself
// then needs only the room of the scroll bars, so it can be made as small
// as its screen or an operator asks without cutting a control. It still
// opens as large as the page asks where the free area has the room
// (keepWholeOnScreen), and shows the page as it showed its content. A row
// of buttons at the foot of the window's layout (its last item, buttons
// and stretches only) stands below the page instead, in sight however the
// page scrolls; the window then keeps at least that row's room.
QWidget *scrollContent(QWidget *window);

// From now on every window the program shows is kept whole on the free
// area as it appears (keepWholeOnScreen), once it has placed itself (a
// dialog centred on its window). Calling it again changes nothing.
void keepWindowsWholeOnScreen();

} // namespace vt::ui
