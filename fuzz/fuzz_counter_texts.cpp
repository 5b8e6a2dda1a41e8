// The readers of the counter texts a panel sends back: the access counter
// of a card holder ("%RP", its first three characters), a group's inside
// count ("%MR") and a zone's capacity counter ("%GR"), shown as numbers;
// and the capacity counter value the operator types before it is sent.
//
// Input: bytes 0-1 a card holder's group pass limit, then the reply text
// (Latin-1); from a "|" on, the rest is the typed capacity.

#include "fuzzsupport.h"

#include "platform/legacynumbers.h"
#include "records/accesscounters.h"
#include "records/capacitycounters.h"
#include "records/groupinsidecounts.h"

#include <algorithm>
#include <cmath>

using namespace vt;
using namespace vt::records;

namespace {

// A count shown as a number: what the text reads as, written out again.
void checkShownNumber(const QString &reply, const QString &shown)
{
    bool ok = false;
    const double v = shown.toDouble(&ok);
    FUZZ_CHECK(ok || !std::isfinite(legacy::Val(reply)));
    if (ok)
        FUZZ_CHECK(v == legacy::Val(reply) || std::fabs(v - legacy::Val(reply)) <= 1e-14 * std::fabs(v));
    // What a panel's four characters can say is a finite number.
    if (reply.size() <= 4)
        FUZZ_CHECK(ok && std::isfinite(v));
    bool digitsOnly = !reply.isEmpty() && reply.size() <= 15;
    for (QChar c : reply)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    if (digitsOnly)
        FUZZ_CHECK(shown == QString::number(reply.toLongLong()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    const int limit = std::int16_t(in.byte() | (in.byte() << 8));
    const QByteArrayView rest = in.rest();
    const qsizetype bar = rest.indexOf('|');
    const QString reply = QString::fromLatin1(bar < 0 ? rest : rest.first(bar));
    const QString capacity = bar < 0 ? QString() : QString::fromLatin1(rest.sliced(bar + 1));

    // Only the first three characters count, read as a number of 16 bits
    // ("1e3" reads 1000, "1e9" nothing); three digits are their number.
    const AccessCounterValues values = accessCounterValues(reply, limit);
    FUZZ_CHECK(values.passesUsed >= -99 && values.passesUsed <= 32767);
    FUZZ_CHECK(values.passesUsed == accessCounterValues(reply.left(3), limit).passesUsed);
    const QString head = reply.left(3);
    if (head.size() == 3 && std::all_of(head.begin(), head.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        FUZZ_CHECK(values.passesUsed == head.toInt());
    FUZZ_CHECK(values.remaining == limit - values.passesUsed);
    FUZZ_CHECK(values.mealTime1 >= 0 && values.mealTime1 <= 3);
    FUZZ_CHECK(values.mealTime2 >= 0 && values.mealTime2 <= 3);
    FUZZ_CHECK(values.mealTime3 >= 0 && values.mealTime3 <= 1);
    const QString message = accessCounterMessage(7, values).render([](const QString &key) { return key; });
    FUZZ_CHECK(message.startsWith(QStringLiteral("7 ")));

    checkShownNumber(reply, insideCountText(reply));
    checkShownNumber(reply, capacityCounterText(reply));

    // The value sent: four digits, a number the operator typed, never above
    // the capacity typed beside it by more than its rounding.
    if (const std::optional<int> sent = capacityCounterValue(reply, capacity)) {
        FUZZ_CHECK(*sent >= 0 && *sent <= 9999);
        FUZZ_CHECK(legacy::IsNumeric(reply));
        FUZZ_CHECK(double(*sent) == legacy::RoundHalfEven(legacy::Val(reply)));
        const double cap = legacy::IsNumeric(capacity) ? legacy::Val(capacity) : 0.0;
        FUZZ_CHECK(*sent <= cap + 0.5);
    }
    return 0;
}
