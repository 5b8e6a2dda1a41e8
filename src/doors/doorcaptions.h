#pragma once

// The caption of each of a panel's four doors, wherever a control stands
// for a door (the door rights of an access group, the readers and relays of
// the door page, the door choice of a manual pass): the door number, ": "
// and the door's name from the panel table without outer blanks, or the
// translated "Kapı", a blank and the number when the name is blank.
//
//     const auto captions = localDoorCaptions(panels.slot(slot), translate);
//     chkReaderPermissions[0]->setText(captions[0]);   // "1: Ana Giriş"

#include <QString>
#include <array>
#include <functional>

namespace vt {
struct PanelRecord;
}

namespace vt::doors {

using TranslateFn = std::function<QString(const QString &)>;

// Door 1..4 with its stored name; translate may be empty (Turkish).
QString localDoorCaption(int door, const QString &name, const TranslateFn &translate);

// The captions of doors 1..4 of one panel-table slot, index 0..3.
std::array<QString, 4> localDoorCaptions(const PanelRecord &panel, const TranslateFn &translate);

} // namespace vt::doors
