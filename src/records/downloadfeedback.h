#pragma once

// Where the record downloads tell the operator how far they are: a label
// that shows one line of progress (the main window's lblProcess, the
// progress window's, lblRecordCounter) and the system beep. The windows
// pass QLabel and QApplication adapters; tests pass recorders.

#include <QString>

namespace vt::records {

class StatusLabel
{
public:
    virtual ~StatusLabel() = default;
    // The caption, painted with the event loop's next pass.
    virtual void setText(const QString &text) = 0;
    // The caption painted at once, without running the event loop: for the
    // progress shown while a database transaction is open.
    virtual void paintNow(const QString &text) { setText(text); }
    virtual QString text() const = 0;
};

class Beeper
{
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

} // namespace vt::records
