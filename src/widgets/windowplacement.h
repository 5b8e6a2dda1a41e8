#pragma once

// Windows open whole on the free area of their screen (the screen less the
// desktop's own bars), the frame and title bar the window system draws
// around them included, so the operator can always reach a window's title
// bar and its buttons.
//
//     ui::keepWindowsWholeOnScreen();   // once: every window from then on
//     ui::centreOnScreen(window);       // a window that opens in the middle

#include <QMargins>
#include <QRect>
#include <QSize>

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

// Keeps window's outer rectangle whole on the free area. A window larger
// than the area is made smaller, never below leastSize(); one that the
// program placed (or that had to be made smaller) and a dialog, which Qt
// centres on its window, are moved in just enough to be whole. A window
// still too large stands at the area's top-left corner, so its title bar
// stays in reach. Windows nobody placed are left where the window system
// puts them.
void keepWholeOnScreen(QWidget *window);

// Places window, outer rectangle and all, in the middle of the free area,
// made smaller first where it is larger than the area.
void centreOnScreen(QWidget *window);

// From now on every window the program shows is kept whole on the free
// area as it appears (keepWholeOnScreen), once it has placed itself (a
// dialog centred on its window). Calling it again changes nothing.
void keepWindowsWholeOnScreen();

} // namespace vt::ui
