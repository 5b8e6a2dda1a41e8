#pragma once

// Sending card holders from Users to the panels: "Tümünü Gönder" (every
// card holder, or those of the ID range) and "Seçileni Gönder" (the card
// holder the editor shows), each to the current panel or to every
// configured panel as opsPanelOption says. One "%NC" per card holder in ID
// order, then "%MU" with the highest ID of the whole table (retried once).
// The send only reads the database.
//
// Both go the panel-operation run's road (confirmation, gate, selection,
// busy state, scope, connection, records, follow-up, closing message). A
// run the operator starts forgets a cancel request left over from the daily
// job. The selections are bound queries: the range and the editor's
// [Kayit No] travel as values, never as SQL text.

#include "cardholders/cardholderpanelservices.h"
#include "panels/paneloperationrun.h"

#include <QSqlRecord>
#include <optional>
#include <vector>

namespace vt::cardholders {

// The columns a send reads for each card holder.
QString sendColumns();

// The card holders with ID > 0 in ID order; first..last when a range is
// given. Empty when none lies there or the query fails.
std::vector<QSqlRecord> selectCardHolders(db::Database &db, std::optional<std::pair<int, int>> range = {});
// The card holder with this [Kayit No].
std::vector<QSqlRecord> selectCardHolderByKey(db::Database &db, const QVariant &kayitNo);

// The highest ID of the card holders with ID > 0 (nullopt: none, or the
// query failed), and the highest of all rows (the selected send's count).
std::optional<qint64> highestCardHolderId(db::Database &db, bool positiveOnly = true);

// The count "%MU" carries for a highest ID: 2000 without one, at most 20000.
int cardHolderCount(std::optional<qint64> highestId);

class CardHolderSend
{
public:
    explicit CardHolderSend(const PanelOpsServices &services);

    // "Tümünü Gönder".
    panels::RunOutcome cmdSendUserAll_Click(const IdRangeInput &range);
    // "Seçileni Gönder".
    panels::RunOutcome cmdSendUserSelected_Click();

private:
    panels::PanelOperationRun run();

    PanelOpsServices m_s;
};

} // namespace vt::cardholders
