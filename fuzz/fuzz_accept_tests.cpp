// The accept tests and the reply reader every command procedure judges a
// panel's answer with, over every command of the table, and the settings
// acknowledgement test of the UDP upload.
//
// Input: one byte choosing the command, then the received text.

#include "fuzzsupport.h"

#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/commandtable.h"
#include "protocol/panelcommand.h"
#include "protocol/settingsupload.h"

using namespace vt::protocol;

namespace {

bool isHeaderChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// r with the serial and panel number of its first "$" + code reply written
// as another panel's, when that header is one a panel could send.
std::optional<QByteArray> asAnotherPanel(QByteArrayView r, QByteArrayView code)
{
    const qsizetype p = findReply(r, code);
    if (p < 0 || r.size() < p + kDataOffset)
        return std::nullopt;
    for (qsizetype i = p + 3; i < p + kDataOffset; ++i)
        if (!isHeaderChar(r.at(i)))
            return std::nullopt;
    QByteArray other = r.toByteArray();
    other.replace(p + 3, kDataOffset - 3, headerAddress(0xFE, 0x09, 254));
    if (other == r)
        other.replace(p + 3, kDataOffset - 3, headerAddress(0x01, 0x02, 3));
    return other;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vt::fuzz::InputReader in(vt::fuzz::bytesOf(data, size));
    const uint8_t choice = in.byte();
    const QByteArrayView r = in.rest();

    const auto &commands = allCommands();
    const CommandSpec &spec = commands[choice % commands.size()];
    const QByteArrayView code = spec.codeView();

    // The tests agree with their definitions.
    const qsizetype dollar = r.indexOf('$');
    const qsizetype at = dollar < 0 ? 0 : dollar + 1;
    FUZZ_CHECK(codeTest(r, code) == (r.size() >= at + 2 && r.sliced(at, 2) == code));
    const qsizetype reply = findReply(r, code);
    FUZZ_CHECK(reply < 0 || (r.sliced(reply).startsWith("$") && r.sliced(reply + 1).startsWith(code)));
    if (oTest(r, code)) {
        const qsizetype o = reply < 0 ? 9 : reply + kDataOffset;
        FUZZ_CHECK(o < r.size() && r.at(o) == 'O');
    }

    // The code anywhere: never without the code, as plain search when no
    // reply is in the text, true when its first reply is its own (the code
    // test), and blind to a whole reply of another code in front, even one whose
    // serial holds the code.
    const bool anywhere = codeAnywhereTest(r, code);
    if (!r.contains(code))
        FUZZ_CHECK(!anywhere);
    if (dollar < 0)
        FUZZ_CHECK(anywhere == r.contains(code));
    if (codeTest(r, code))
        FUZZ_CHECK(anywhere);
    const QByteArray otherCode = code == "NC" ? "DC" : "NC";
    const QByteArray lateReply = "$" + otherCode + "1" + code.toByteArray() + "0" + "001**";
    FUZZ_CHECK(!codeAnywhereTest(lateReply, code));
    FUZZ_CHECK(codeAnywhereTest(lateReply + r.toByteArray(), code) == anywhere);

    // The data: never longer than asked, always a piece of the reply.
    for (int width : {-1, 0, 1, 2, 3, 4, 5, 9, 12, 42}) {
        const QByteArray d = replyData(r, code, width);
        FUZZ_CHECK(width < 0 || d.size() <= width);
        FUZZ_CHECK(d.isEmpty() || r.contains(d));
    }

    // Judged as the procedures do: accepted only when received, every
    // result one of its kind's three values, and a reply that names another
    // serial or panel number judged as if it named ours.
    Reply received;
    received.status = Reply::Status::Received;
    received.text = r.toByteArray();
    Reply silent;
    Reply refused;
    refused.status = Reply::Status::Refused;
    const int value = confirmation(spec, received);
    FUZZ_CHECK(value == 1 || value == 0 || value == -1);
    FUZZ_CHECK((value == 1) == accepted(spec, received));
    FUZZ_CHECK(!accepted(spec, silent) && !accepted(spec, refused));
    if (const auto other = asAnotherPanel(r, code)) {
        Reply fromOther = received;
        fromOther.text = *other;
        FUZZ_CHECK(accepted(spec, fromOther) == accepted(spec, received));
        FUZZ_CHECK(confirmation(spec, fromOther) == value);
    }
    switch (spec.kind) {
    case ResultKind::Confirm32Code:
        FUZZ_CHECK(value != -1 && confirmation(spec, silent) == -1);
        break;
    case ResultKind::Confirm16:
        FUZZ_CHECK(value != 0 && confirmation(spec, silent) == 0);
        break;
    default:
        break;
    }
    const CommandOutcome outcome = outcomeOf(spec, received);
    FUZZ_CHECK(outcome.value == value && outcome.sent());
    FUZZ_CHECK(!outcomeOf(spec, refused).sent() && outcomeOf(spec, silent).sent());

    // The settings acknowledgement of the addressed panel's serial, by
    // datagram; its panel number is not compared.
    const QByteArray serial = serialDigits(0x1A, 0x2B);
    const bool ack = isSettingsAcknowledgement(r, serial);
    FUZZ_CHECK(ack
               == (r.size() <= SettingsBroadcastChannel::kMaxAckBytes && r.size() >= at + 6
                   && r.sliced(at, 2) == "DS" && r.sliced(at + 2, 4) == serial));
    return 0;
}
