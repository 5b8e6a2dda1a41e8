#pragma once

// An undefined card of the event list taken to the card-holder editor: on
// the list of undefined cards the operator confirms the current event's card
// number, the editor comes on screen and starts a new card holder with it.
// The editor's own steps (add mode, the next ID, the card number, the focus
// in the PIN box) are the card holders' business; this only decides and
// asks.

#include <QString>
#include <functional>

namespace vt {
class MessageService;
}

namespace vt::monitoring {

class MonitorLists;

// The card number the action offers for the lists' current state: empty
// when the list is not the undefined cards' (tab 4), has no rows, or the
// current row's card number is not above 0.
QString undefinedCardOf(const MonitorLists &lists);

// Asks the operator (the card number as stored, then the question); on Yes
// brings the editor on screen (showEditor) and hands it the card number
// (startCardHolder). Returns whether the editor was asked to start.
bool AddUndefinedCardToUsers(const MonitorLists &lists, MessageService &messages,
                             const std::function<void()> &showEditor,
                             const std::function<void(const QString &card)> &startCardHolder);

} // namespace vt::monitoring
