#pragma once

// What the operator is told when the database refuses to store or delete a
// row of a master-data or device table: the reason by its kind (a number
// another row already has, a file another station holds, a file that cannot
// be written), else the database's own words. And what an editor closing
// with a typed change still pending tells: that it was not stored.

#include "database/database.h"
#include "settings/messageservice.h"

namespace vt::masterdata {

Msg storeRefusal(const db::Status &why);
Msg deleteRefusal(const db::Status &why);
// The editor closed with a typed change that no "Kaydet" stored: it is gone.
Msg pendingDiscarded();

} // namespace vt::masterdata
