/*
 * Turns a failed database status into the operator's message: a file held by another station gets
 * fixed wording, other failures keep their own error text.
 */
#include "settings/databasefailure.h"

namespace vt {

Msg fileHeldByAnotherStation()
{
    return Msg("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
}

Msg databaseFailureReason(const db::Status &failed)
{
    return db::heldByAnotherStation(failed) ? fileHeldByAnotherStation() : Msg::raw(failed.error());
}

} // namespace vt
