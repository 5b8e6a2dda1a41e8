#pragma once

// What the operator is told of a database operation that failed: another
// station holding the file said in the operator's words, any other reason
// as SQLite gives it.

#include "database/database.h"
#include "settings/messageservice.h"

namespace vt {

// "Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!"
Msg fileHeldByAnotherStation();

// The reason failed is told with (db::heldByAnotherStation tells a held
// file from its kind or its driver's text).
Msg databaseFailureReason(const db::Status &failed);

} // namespace vt
