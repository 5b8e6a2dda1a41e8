#pragma once

// Rewriting PanelSettings from the panels a search found: 64 rows, each
// found panel in the row of its panel number, every other row the default
// row. It all happens in one transaction, so a failure part way leaves the
// stored panel list exactly as it was. Panels that get no row of their own
// are handed back to be shown to the operator rather than lost unseen.

#include "panels/panelrecord.h"

#include <QList>
#include "database/database.h"
#include <QString>
#include <vector>

namespace vt::panels {

struct DroppedPanel
{
    enum class Reason {
        NoSlot,      // panel number 0, negative or above 64
        Overwritten, // a later reply gave the same panel number
    };
    int position = 0;   // 1-based order of arrival among the found panels
    int panelId = 0;
    QString serial;     // four hexadecimal digits
    Reason reason = Reason::NoSlot;
};

struct RebuildReport
{
    bool ok = false;
    QString error;               // why nothing was changed
    QList<int> slotsWritten;     // slots that hold a found panel, ascending
    QList<DroppedPanel> dropped; // in order of arrival
};

// The serial as the panel reports it: HexByte(high) + HexByte(low).
QString serialText(const PanelRecord &found);

// Replaces the rows of PanelSettings with 64 rows (Sira No 1..64) built
// from found (in order of arrival; a later duplicate wins).
RebuildReport rebuildPanelSettings(db::Database &db, const std::vector<PanelRecord> &found);

} // namespace vt::panels
