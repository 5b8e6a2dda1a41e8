// The panels' live messages: datagrams from a few senders, each cut into
// messages from its sender's buffer and judged against a small panel table.
//
// Input: the datagrams, each preceded by two bytes: the sender (low three
// bits: 127.0.0.1 .. 127.0.0.8) and its length in units of eight bytes
// (0: everything that is left).

#include "fuzzsupport.h"

#include "monitoring/liveintake.h"

#include <QHostAddress>

using namespace vt;
using namespace vt::monitoring;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static PanelTable panels = [] {
        PanelTable t;
        for (int n : {1, 7, 64}) {
            PanelRecord &r = t.slot(n);
            r.ipText = QStringLiteral("127.0.0.%1").arg(n % 8 + 1).leftJustified(PanelRecord::kIpTextWidth);
            r.connectPort = n == 64 ? 0 : 5600;
            r.serialHigh = 0x4C;
            r.serialLow = n;
            r.panelId = n;
        }
        return t;
    }();
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    LiveOptions options{(size & 1) != 0, (size & 2) != 0, (size & 4) != 0};
    LiveIntake intake(panels, [&options] { return options; });
    while (!in.atEnd()) {
        const int who = in.byte() & 7;
        const int units = in.byte();
        const QByteArrayView datagram = units == 0 ? in.rest() : in.take(units * 8);
        const QHostAddress sender(quint32((127u << 24) | quint32(who + 1)));
        const LiveArrival a = intake.take(datagram, sender);

        FUZZ_CHECK(a.ignored == (datagram.size() <= kLiveDatagramFloor));
        FUZZ_CHECK(a.messages.size() <= kLiveMessagesPerArrival);
        FUZZ_CHECK(a.bufferLeft.size() <= kLiveBufferCap);
        // Fewer than 64 messages: what is left is at most one unfinished
        // message from its "%".
        if (!a.ignored && a.messages.size() < kLiveMessagesPerArrival) {
            FUZZ_CHECK(a.bufferLeft.size() <= kLiveDatagramFloor);
            FUZZ_CHECK(a.bufferLeft.isEmpty() || a.bufferLeft.startsWith('%'));
            FUZZ_CHECK(a.bufferLeft.isEmpty() || a.bufferLeft.indexOf("**", 1) < 0);
        }
        for (const LiveMessage &m : a.messages) {
            FUZZ_CHECK(m.text.startsWith('%') && m.text.size() >= 3);
            FUZZ_CHECK(m.text.indexOf("**", 1) == m.text.size() - 2);
            // An unfinished message never swallows the start of the next.
            FUZZ_CHECK(m.text.indexOf("%CD", 1) < 0 && m.text.indexOf("%CMS", 1) < 0);
            if (!m.taken())
                continue;
            if (m.kind == LiveKind::Status) {
                FUZZ_CHECK(m.text.size() == kLiveStatusLength);
                FUZZ_CHECK(m.statusPanel >= 1 && m.statusPanel <= 64);
                FUZZ_CHECK(liveSlotInUse(panels.slot(m.statusPanel)));
                continue;
            }
            const LiveAccessEvent &e = m.event;
            FUZZ_CHECK(m.kind == LiveKind::Event && m.text.size() == kLiveEventLength);
            FUZZ_CHECK(e.panel >= 1 && e.panel <= 64 && e.door >= 1 && e.door <= 4);
            FUZZ_CHECK(e.code >= 0 && e.code <= 4 && (e.direction == 1 || e.direction == 2));
            FUZZ_CHECK(e.userId >= 0 && e.userId <= 20000);
            FUZZ_CHECK(e.card >= 0 && e.card <= 9999999999LL);
            FUZZ_CHECK(e.when.isValid());
            FUZZ_CHECK(!(e.code == 2 && options.noAntipassback) && !(e.code == 0 && options.noDenied)
                       && !(e.code == 4 && options.noUnknown));
            FUZZ_CHECK(fromSlotAddress(panels.slot(e.panel), sender));
        }
    }
    FUZZ_CHECK(intake.senderCount() <= kLiveMaxSenders);
    return 0;
}
