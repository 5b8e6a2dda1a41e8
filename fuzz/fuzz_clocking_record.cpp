// A batch of clocking records as a terminal of the first kind delivers it:
// every 40-byte record parsed, turned into what is stored, and written
// back.
//
// Input: the batch's bytes.

#include "fuzzsupport.h"

#include "devices/terminalrecord.h"

using namespace vt;
using namespace vt::devices;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray batch = fuzz::bytesOf(data, size).toByteArray();
    FUZZ_CHECK(parseClockingRecord(batch).has_value() == (batch.size() >= kClockingRecordBytes));
    for (qsizetype at = 0; at + kClockingRecordBytes <= batch.size(); at += kClockingRecordBytes) {
        const QByteArray bytes = batch.mid(at, kClockingRecordBytes);
        const std::optional<ClockingRecord> r = parseClockingRecord(bytes);
        FUZZ_CHECK(r.has_value());
        FUZZ_CHECK(encodeClockingRecord(*r) == bytes);

        const TerminalRecord t = fromClockingRecord(*r);
        FUZZ_CHECK(t.panel == qint64(r->TerminalNo) + 64);
        FUZZ_CHECK(t.direction == (r->InOutFlag == 0 ? 1 : 2));
        if (t.when.isValid()) {
            // A moment read from the digits is written and read back the same.
            FUZZ_CHECK(clockingMoment(clockingTimeText(t.when)) == t.when);
            FUZZ_CHECK(t.when.date().year() <= 9999 && t.when.time().msec() == 0);
        }
        const AccessRowValues row = rowOf(t, 0);
        FUZZ_CHECK(row.passType == (t.direction == 1 ? 0 : 1));
        const std::optional<QByteArray> line = accessLineOf(t, 0);
        FUZZ_CHECK(line.has_value() == (t.hasShortId() && t.when.isValid() && t.panel >= 0 && t.panel <= 0x7FFFFFFF));
        if (line)
            FUZZ_CHECK(line->endsWith("\r\n"));
    }
    return 0;
}
