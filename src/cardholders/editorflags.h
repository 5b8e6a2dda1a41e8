#pragma once

// The editors' add-record flags: state of the card-holder and visitor
// editors that the main window's events reach too (a change of sub-page
// drops the card-holder edits, the start-up clears them all). The
// card-holder module owns the one set; the cancel request of the long runs
// is the main context's.

namespace vt::cardholders {

struct EditorFlags
{
    int gUserEditMode = 0;
    int gVisitorEditMode = 0;
    int newUserRecord = 0;      // the card-holder editor's own add-record flag
    int newVisitorRecord = 0;   // the visitor editor's
};

} // namespace vt::cardholders
