/*
 * Turns a database refusal into the operator's message by its error kind, with the database's own
 * error text appended raw for any other kind.
 */
#include "masterdata/recordrefusal.h"

namespace vt::masterdata {

Msg storeRefusal(const db::Status &why)
{
    switch (why.kind()) {
    case db::ErrorKind::DuplicateKey:
        return Msg("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!");
    case db::ErrorKind::BusyOrLocked:
        return Msg("Kayıt kaydedilemedi, veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
    case db::ErrorKind::ReadOnly:
    case db::ErrorKind::FolderUnwritable:
        return Msg("Kayıt kaydedilemedi, veritabanına yazılamıyor!");
    // The raw error follows the translated heading on a new line.
    default:
        return Msg("Kayıt kaydedilemedi:") + "\r\n" + Msg::raw(why.error());
    }
}

// There is no duplicate-key case here: such a refusal falls to the default with the raw error.
Msg deleteRefusal(const db::Status &why)
{
    switch (why.kind()) {
    case db::ErrorKind::BusyOrLocked:
        return Msg("Kayıt silinemedi, veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
    case db::ErrorKind::ReadOnly:
    case db::ErrorKind::FolderUnwritable:
        return Msg("Kayıt silinemedi, veritabanına yazılamıyor!");
    default:
        return Msg("Kayıt silinemedi:") + "\r\n" + Msg::raw(why.error());
    }
}

Msg pendingDiscarded()
{
    return Msg("Kaydedilmemiş değişiklikler iptal edildi!");
}

} // namespace vt::masterdata
