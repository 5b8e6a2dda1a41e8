// Panel-search replies: datagrams appended to the receive buffer, complete
// replies cut off its front, each read into a panel record.
//
// Input: the datagrams, each preceded by one byte giving its length in
// units of eight bytes (0: everything that is left).

#include "fuzzsupport.h"

#include "panels/panelsearch.h"
#include "protocol/panelsettingsrecord.h"

#include <QHostAddress>

using namespace vt;
using namespace vt::panels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    QByteArray buffer;
    while (!in.atEnd()) {
        const int units = in.byte();
        const QByteArrayView datagram = units == 0 ? in.rest() : in.take(units * 8);
        buffer.append(datagram);
        const qsizetype before = buffer.size();

        const QList<QByteArray> replies = cutSearchReplies(buffer);
        qsizetype taken = 0;
        for (const QByteArray &reply : replies) {
            // "$" through the first carriage return after it.
            FUZZ_CHECK(reply.startsWith('$') && reply.endsWith('\r'));
            FUZZ_CHECK(reply.indexOf('\r') == reply.size() - 1);
            taken += reply.size();

            const std::optional<PanelRecord> p = parseSearchReply(reply);
            FUZZ_CHECK(p.has_value() == (reply.size() >= 3 && reply.sliced(1, 2) == "US"));
            if (!p)
                continue;
            FUZZ_CHECK(p->serialHigh >= 0 && p->serialHigh <= 255);
            FUZZ_CHECK(p->serialLow >= 0 && p->serialLow <= 255);
            FUZZ_CHECK(p->panelId >= -32768 && p->panelId <= 32767);
            FUZZ_CHECK(p->panelAdi.size() == PanelRecord::kNameWidth);
            FUZZ_CHECK(p->panelTcpPort == 0 || (p->panelTcpPort >= 1 && p->panelTcpPort <= 65535));
            // The body is the settings record at offset 10 of the reply.
            const QByteArrayView r = QByteArrayView(reply).chopped(1);
            const QByteArrayView bodyText = r.size() <= kSearchReplyBodyOffset
                ? QByteArrayView()
                : r.sliced(kSearchReplyBodyOffset)
                      .first(std::min<qsizetype>(r.size() - kSearchReplyBodyOffset,
                                                 protocol::kPanelSettingsRecordLength));
            const PanelRecord body = protocol::decodePanelSettingsRecord(bodyText);
            FUZZ_CHECK(body.panelIp == p->panelIp && body.panelAdi == p->panelAdi && body.kapiAdi == p->kapiAdi);

            // Believed only from the address the reply reports.
            quint32 reported = 0;
            bool octets = true;
            for (int o : p->panelIp) {
                octets = octets && o >= 0 && o <= 255;
                reported = (reported << 8) | quint32(o & 0xFF);
            }
            FUZZ_CHECK(replyFromReportedAddress(*p, QHostAddress(reported)) == octets);
            FUZZ_CHECK(!replyFromReportedAddress(*p, QHostAddress(reported ^ 1u)));
        }
        // Only the text in front of a reply's "$" goes with it; what is left
        // holds no complete reply, unless one arrival already gave the most
        // replies it may (129).
        FUZZ_CHECK(buffer.size() + taken <= before);
        const qsizetype dollar = buffer.indexOf('$');
        FUZZ_CHECK(replies.size() >= 129 || dollar < 0 || buffer.indexOf('\r', dollar) < 0);
    }
    return 0;
}
