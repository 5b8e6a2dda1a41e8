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
// from the window. Only the close of the window that owns the work (the
// dialog it runs from; the main window, the program's end, for a job of
// the clock) ends the pause, and every later pause ends at once, so the
// operation stops between two of its pieces. A close of any other window
// leaves the work going: that window closes once the run has ended, not
// inside a pause, where its own close handling could ask or tell something
// and wait for input the pause drops. Once the operation has ended (and,
// where it stopped, told what it did), every window whose close was asked
// is closed, a close asked after its last pause included.

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>

namespace vt::records {

// Runs loop until it quits, keeping the operator's input out of it. Under
// a DroppedUserInput it returns at once once the owning window's close has
// been asked.
void waitPainting(QEventLoop &loop);

// Waits ms painting. False when the wait was cut short: because the program
// is quitting (a nested loop then returns at once, so a caller that went on
// would run the rest of its work with no pause at all), or because the
// owning window's close has been asked under a DroppedUserInput.
bool waitPainting(int ms);

// For as long as it lives, the user's input is dropped: a click or a key
// made while an operation runs must not act once it has ended. The pauses
// under it take the window system's input and drop it; what was posted is
// eaten as it comes; and what is still queued at the end is taken out and
// eaten before the filter goes (nothing there may ask a question: a close
// is held as in a pause). One stands on the window's thread at a time; one
// made while another stands hands the closes it held to that one.
class DroppedUserInput : public QObject
{
public:
    // ownerWindow: the QWindow of the window that owns the work, whose
    // close stops it; with none, no window's close stops it (a quit of the
    // program still does).
    explicit DroppedUserInput(QObject *ownerWindow = nullptr);
    ~DroppedUserInput() override;
    DroppedUserInput(const DroppedUserInput &) = delete;
    DroppedUserInput &operator=(const DroppedUserInput &) = delete;

    // Takes out what is still queued (a close asked after the last pause
    // is held with the others) and gives the input back. Call it once the
    // work has ended and before anything is told; the destructor does it
    // when nobody did.
    void end();

    // True once the window system asked the owning window to close while
    // the work ran: the work stops at the pause it came in.
    bool closeAsked() const { return m_stopAsked; }
    // Every window (QWindow) whose close was held, to close once the
    // operation has ended and told what it did. Whole only after end().
    QList<QPointer<QObject>> closedWindows() const { return m_closed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void waitPainting(QEventLoop &loop);
    void hold(QObject *window);

    DroppedUserInput *m_outer = nullptr;
    QPointer<QObject> m_owner;
    QEventLoop *m_pause = nullptr; // the pause running now
    QList<QPointer<QObject>> m_closed;
    bool m_stopAsked = false;
    bool m_ended = false;
};

// Closes the windows a DroppedUserInput held the close of, as the window
// system asked (the window's own close handling runs). Call it after the
// DroppedUserInput has ended.
void closeWindows(const QList<QPointer<QObject>> &windows);

} // namespace vt::records
