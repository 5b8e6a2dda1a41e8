// The readers of the fields a reply carries: the panel clock of "$UR", the
// programmed-relay slot of "$ZR" and the relay mask inside it.
//
// Input: the received text.

#include "fuzzsupport.h"

#include "protocol/clockcommands.h"
#include "protocol/doorcommands.h"
#include "protocol/panelcommand.h"
#include "protocol/relaycommands.h"

using namespace vt::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView r = vt::fuzz::bytesOf(data, size);

    // The clock label: the twelve data characters in their places.
    const QByteArray clock = replyData(r, "UR", 12);
    const QString label = panelClockText(clock);
    FUZZ_CHECK(label.size() <= 19);
    if (clock.size() == 12)
        FUZZ_CHECK(label.size() == 19 && label.at(2) == u'/' && label.mid(5, 3) == QStringLiteral("/20"));

    // A relay mask of sixteen digits reads back to the same selection.
    for (qsizetype from = 0; from + RelayMask::kWidth <= r.size() && from < 64; from += 7) {
        const QByteArrayView text = r.sliced(from, RelayMask::kWidth);
        if (const auto mask = RelayMask::fromText(text)) {
            const QByteArray again = mask->text();
            FUZZ_CHECK(again.size() == RelayMask::kWidth);
            FUZZ_CHECK(RelayMask::fromText(again) == mask);
            for (int i = 0; i < RelayMask::kWidth; ++i) {
                const bool selecting = i % 8 < 4; // door relays 1..4, master relays 1..4
                FUZZ_CHECK(selecting ? (again.at(i) == '1') == (text.at(i) == '1') : again.at(i) == '0');
            }
        }
    }

    // A relay slot: times of day, day and slot as echoed, and a body that
    // reads back to the same slot.
    if (const auto slot = ParseRelayScheduleReply(r)) {
        FUZZ_CHECK(slot->time1.isValid() && slot->time2.isValid());
        FUZZ_CHECK(slot->day >= 0 && slot->day <= 9 && slot->slot >= 0 && slot->slot <= 99);
        // Day and slot came from their own digits: they fit again.
        const CommandBody body = slot->body();
        FUZZ_CHECK(body.ok() && body.bytes().size() == RelayScheduleRecord::kWidth);
        QByteArray reply = PanelCommand("ZR", PanelAddress{0x1A, 0x2B, 1}, QByteArray("O") + body.bytes());
        reply[0] = '$';
        const auto again = ParseRelayScheduleReply(reply);
        FUZZ_CHECK(again && *again == *slot);
        // A day or slot too wide for its digits is refused, never cut.
        RelayScheduleRecord wide = *slot;
        wide.slot += 100;
        FUZZ_CHECK(!wide.body().ok() && !wide.body().reason().isEmpty());
        wide = *slot;
        wide.day = -1 - wide.day;
        FUZZ_CHECK(!wide.body().ok());
    }
    return 0;
}
