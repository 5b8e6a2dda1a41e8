/*
 * Checks the typed ID range for the range send and the range read, and builds the message each one
 * shows when it refuses that range.
 */
#include "cardholders/cardholderrange.h"

#include "platform/legacynumbers.h"

namespace vt::cardholders {

// For example, "1" and "50" give IdRange{1,50} with a count of 50. "0" fails the lower bound, "10"
// and "3" fail first <= last, "20001" fails the upper bound, and a text CInt cannot convert gives
// nullopt.
std::optional<IdRange> parseIdRange(const QString &first, const QString &last)
{
    const auto a = legacy::CInt(QVariant(first));
    const auto b = legacy::CInt(QVariant(last));
    if (!a || !b)
        return std::nullopt;
    if (*a < 1 || *b > kMaxCardHolderId || *a > *b)
        return std::nullopt;
    return IdRange{*a, *b};
}

Msg rangeRefusedForSend()
{
    // The send's message has a blank ahead of its last sentence.
    return Msg::raw(QStringLiteral("Sınırlı kullanıcı gönderme işlemini seçtiniz.")) + " " + Msg("Ancak") + ", "
        + Msg("İlk ID veya Son ID değerleri hatalı! Lütfen kontrol ediniz!") + "\r\n "
        + Msg("İlk ID ve Son ID değerleri 20.000'den büyük olamaz. İlk ID değeri Son ID değerinden küçük olmalıdır.");
}

// Unlike the send's message, there is no untranslated lead sentence and no blank after the line
// break.
Msg rangeRefusedForRead()
{
    return Msg("İlk ID veya Son ID değerleri hatalı! Lütfen kontrol ediniz!") + "\r\n"
        + Msg("İlk ID ve Son ID değerleri 20.000'den büyük olamaz. İlk ID değeri Son ID değerinden küçük olmalıdır.");
}

} // namespace vt::cardholders
