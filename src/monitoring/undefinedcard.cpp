/*
 * Finds the card number the current event row offers and, after the operator confirms it, hands it
 * to the card-holder editor. undefinedCardOf returns a trimmed, numeric, positive "Kart ID" only
 * on tab 4 with a current row inside the list. AddUndefinedCardToUsers asks first, then calls
 * showEditor and startCardHolder in that order.
 */
#include "monitoring/undefinedcard.h"

#include "monitoring/monitorlists.h"
#include "platform/legacynumbers.h"
#include "settings/messageservice.h"

namespace vt::monitoring {

QString undefinedCardOf(const MonitorLists &lists)
{
    if (lists.selectedTab() != 4 || lists.records().rowCount() < 1)
        return {};
    const int row = lists.currentRecord();
    // The current record is checked against the row count because it is read apart from the
    // row-count test above.
    if (row < 0 || row >= lists.records().rowCount())
        return {};
    const QVariant card = lists.records().value(row, QStringLiteral("Kart ID"));
    if (card.isNull() || !card.isValid())
        return {};
    const QString text = card.toString().trimmed();
    if (!legacy::IsNumeric(text) || legacy::Val(text) <= 0)
        return {};
    return text;
}

bool AddUndefinedCardToUsers(const MonitorLists &lists, MessageService &messages,
                             const std::function<void()> &showEditor,
                             const std::function<void(const QString &card)> &startCardHolder)
{
    const QString card = undefinedCardOf(lists);
    if (card.isEmpty())
        return false;
    // The blank between the number and the question is not translated.
    if (!messages.ask(card + " " + Msg("nolu kartı Kullanıcı Listesi'ne eklemek istiyor musunuz?")))
        return false;
    // Either callback may be empty and is then skipped, but the function still returns true after
    // a Yes.
    if (showEditor)
        showEditor();
    if (startCardHolder)
        startCardHolder(card);
    return true;
}

} // namespace vt::monitoring
