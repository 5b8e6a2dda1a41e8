// One "$DD" record message read into an access record.
//
// Input: the message, "$" through "**".

#include "fuzzsupport.h"

#include "protocol/fieldformat.h"
#include "protocol/offlinerecords.h"

using namespace vt::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView m = vt::fuzz::bytesOf(data, size);
    const auto r = parseOfflineRecordReply(m);
    if (!r)
        return 0;

    FUZZ_CHECK(m.size() == 33 && m.startsWith("$DD") && m.endsWith("**"));
    FUZZ_CHECK(r->date.isValid() && r->date.date().year() >= 2000 && r->date.date().year() <= 2099);
    FUZZ_CHECK(r->card == 0);

    // Every field comes from its own digits: writing the record back gives
    // the message again, serial aside.
    const QDateTime &d = r->date;
    const QString again = QStringLiteral("$DD") + QString::fromLatin1(m.sliced(3, 4))
        + vt::fmt::ZeroPadLongLong(r->panel, 3) + vt::fmt::ZeroPadLongLong(r->door, 1)
        + vt::fmt::ZeroPadLongLong(r->direction, 1) + vt::fmt::ZeroPadLongLong(r->eventCode, 2)
        + vt::fmt::ZeroPadLongLong(r->userId, 5) + d.toString(QStringLiteral("ddMMyyHHmmss")) + QStringLiteral("**");
    FUZZ_CHECK(again.toLatin1() == m);
    return 0;
}
