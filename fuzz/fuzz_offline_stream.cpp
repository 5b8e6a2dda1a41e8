// The downloaded record stream cut into its "$DD" messages, each message
// then read as a record.
//
// Input: the stream as it was received.

#include "fuzzsupport.h"

#include "protocol/offlinerecords.h"

using namespace vt::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView stream = vt::fuzz::bytesOf(data, size);

    int passes = 0;
    int records = 0;
    const OfflineStreamSplit cut = splitOfflineRecordStream(stream, [&] { ++passes; }, [&] { ++records; });

    FUZZ_CHECK(records == int(cut.messages.size()));
    // A broken record is a "$DD" cut short or a piece ended by "**".
    FUZZ_CHECK(cut.malformed >= 0 && cut.malformed <= stream.count("$DD") + stream.count("**"));
    // Each pass either lists a message, skips one, or ends the cutting.
    FUZZ_CHECK(passes >= 1 && passes <= stream.count("**") + 1);

    const char *const begin = stream.data();
    const char *previousEnd = begin;
    for (const QByteArrayView m : cut.messages) {
        // A view into the stream, in order, from "$DD" to its first "**".
        FUZZ_CHECK(m.data() >= previousEnd && m.data() + m.size() <= begin + stream.size());
        previousEnd = m.data() + m.size();
        FUZZ_CHECK(m.startsWith("$DD") && m.endsWith("**") && m.size() >= 5);
        FUZZ_CHECK(m.indexOf("**") == m.size() - 2);
        FUZZ_CHECK(m.sliced(1).indexOf('$') < 0);

        if (const auto r = parseOfflineRecordReply(m)) {
            FUZZ_CHECK(m.size() == 33);
            FUZZ_CHECK(r->panel >= 0 && r->panel <= 999 && r->door >= 0 && r->door <= 9);
            FUZZ_CHECK(r->direction >= 0 && r->direction <= 9 && r->eventCode >= 0 && r->eventCode <= 99);
            FUZZ_CHECK(r->userId >= 0 && r->userId <= 99999 && r->card == 0);
            FUZZ_CHECK(r->date.isValid());
        }
    }
    return 0;
}
