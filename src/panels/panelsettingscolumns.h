#pragma once

// The columns of a PanelSettings row and the slot field each one holds, in
// one table that every reader and writer of the row goes through: the
// panel table's loader, the rebuild after a search and the settings
// editor's save. A column added here is read and written by all three.
//
// The table is in the order the editor writes a row. Sira No, the row's key,
// is not in it; nor are the columns no slot field holds (Panel Remote TCP
// Port, Global APB Grup, Gece Kapasiteyi Sil, the door blocks 5..8).

#include "panels/panelrecord.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace vt::panels {

enum class ColumnKind {
    Number, // a 16-bit number
    YesNo,  // true when the field is 1; any non-zero column value reads as 1
    Name,   // 16 characters, trailing blanks included
    Port,   // a TCP port 1..65535; anything else reads as no port (0)
    Serial, // [Seri No]: written from SerialHigh and SerialLow, read into Seri No
};

struct PanelSettingsColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Number;
    int door = 0; // 1..4 for a door block's column, else 0
    std::function<int &(PanelRecord &)> number;    // Number, YesNo, Port, Serial
    std::function<QString &(PanelRecord &)> text;  // Name
};

const std::vector<PanelSettingsColumn> &panelSettingsColumns();

// The value a column is written with from slot p.
QVariant columnValue(const PanelSettingsColumn &column, const PanelRecord &p);

using PanelRow = QList<QPair<QString, QVariant>>;

// Every column of the table with its value from p, in the table's order;
// adjust may change a value on its way (the writer's own rules).
PanelRow panelRowValues(const PanelRecord &p,
                        const std::function<void(const PanelSettingsColumn &, QVariant &)> &adjust = {});

// The reader model a door is stored with under a panel model: a UHF-capable
// panel (2) carries UHF readers (3, 4) only, any other panel none.
int storedReaderModel(int panelModel, int readerModel);

} // namespace vt::panels
