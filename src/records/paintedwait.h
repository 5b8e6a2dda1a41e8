#pragma once

// The one pause of the records' long operations (a backup's copy and
// deletion, deleting every record, the start-up's overwriting of the pages
// of deleted records): the window's thread waits with its event loop
// turning, so the windows paint, timers fire and queued work (live events)
// goes on, but no click or key is taken meanwhile.
//
// Alone, a pause leaves the window system's input in its queue until the
// operation has ended. A window manager's close is such input (X11 queues
// WM_DELETE_WINDOW with the clicks), so it would wait too, and the close
// box would do nothing for as long as the operation runs. So an operation
// that may take long keeps a DroppedUserInput for its run: its pauses then
// take every event of the window system, the operator's input is dropped as
// it comes, and a close the window system asks of a window is held back
// from the window and ends the pause; every later pause ends at once, so
// the operation stops between two of its pieces. Once it has stopped and
// told what it did, the windows whose close was asked are closed.

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>

namespace vt::records {

// Runs loop until it quits, keeping the operator's input out of it. Under
// a DroppedUserInput it returns at once once a close has been asked.
void waitPainting(QEventLoop &loop);

// Waits ms painting. False when the wait was cut short: because the program
// is quitting (a nested loop then returns at once, so a caller that went on
// would run the rest of its work with no pause at all), or because a close
// has been asked under a DroppedUserInput.
bool waitPainting(int ms);

// For as long as it lives, the user's input is dropped: a click or a key
// made while an operation runs must not act once it has ended. The pauses
// under it take the window system's input and drop it; what was posted is
// eaten as it comes; and what is still queued at the end is taken out and
// eaten before the filter goes (nothing there may ask a question: a close
// is held as in a pause). One stands on the window's thread at a time.
class DroppedUserInput : public QObject
{
public:
    DroppedUserInput();
    ~DroppedUserInput() override;
    DroppedUserInput(const DroppedUserInput &) = delete;
    DroppedUserInput &operator=(const DroppedUserInput &) = delete;

    // True once the window system asked a window to close meanwhile.
    bool closeAsked() const { return !m_closed.isEmpty(); }
    // Those windows (QWindow), to close once the operation has ended.
    QList<QPointer<QObject>> closedWindows() const { return m_closed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void waitPainting(QEventLoop &loop);

    DroppedUserInput *m_outer = nullptr;
    QEventLoop *m_pause = nullptr; // the pause running now
    QList<QPointer<QObject>> m_closed;
};

// Closes the windows a DroppedUserInput held the close of, as the window
// system asked (the window's own close handling runs). Call it after the
// DroppedUserInput is gone.
void closeWindows(const QList<QPointer<QObject>> &windows);

} // namespace vt::records
