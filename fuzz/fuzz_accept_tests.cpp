// The accept tests and the reply reader every command procedure judges a
// panel's answer with, over every command of the table, and the settings
// acknowledgement test of the UDP upload.
//
// Input: one byte choosing the command (and whether the reply counts as
// another panel's), then the received text.

#include "fuzzsupport.h"

#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/commandtable.h"
#include "protocol/panelcommand.h"
#include "protocol/settingsupload.h"

using namespace vt::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vt::fuzz::InputReader in(vt::fuzz::bytesOf(data, size));
    const uint8_t choice = in.byte();
    const QByteArrayView r = in.rest();

    const auto &commands = allCommands();
    const CommandSpec &spec = commands[choice % commands.size()];
    const QByteArrayView code = spec.codeView();

    // The three tests agree with their definitions.
    const qsizetype dollar = r.indexOf('$');
    const qsizetype at = dollar < 0 ? 0 : dollar + 1;
    FUZZ_CHECK(codeTest(r, code) == (r.size() >= at + 2 && r.sliced(at, 2) == code));
    FUZZ_CHECK(codeAnywhereTest(r, code) == r.contains(code));
    const qsizetype reply = findReply(r, code);
    FUZZ_CHECK(reply < 0 || (r.sliced(reply).startsWith("$") && r.sliced(reply + 1).startsWith(code)));
    if (oTest(r, code)) {
        const qsizetype o = reply < 0 ? 9 : reply + kDataOffset;
        FUZZ_CHECK(o < r.size() && r.at(o) == 'O');
    }
    // A reply that passes the code test holds the code somewhere.
    if (codeTest(r, code))
        FUZZ_CHECK(codeAnywhereTest(r, code));

    // The data: never longer than asked, always a piece of the reply.
    for (int width : {-1, 0, 1, 2, 3, 4, 5, 9, 12, 42}) {
        const QByteArray d = replyData(r, code, width);
        FUZZ_CHECK(width < 0 || d.size() <= width);
        FUZZ_CHECK(d.isEmpty() || r.contains(d));
    }

    // Judged as the procedures do: accepted only when received, and every
    // result one of its kind's three values.
    Reply received;
    received.status = Reply::Status::Received;
    received.text = r.toByteArray();
    received.otherPanel = (choice & 0x80) != 0;
    Reply silent;
    const int value = confirmation(spec, received);
    FUZZ_CHECK(value == 1 || value == 0 || value == -1);
    FUZZ_CHECK((value == 1) == accepted(spec, received));
    FUZZ_CHECK(!accepted(spec, silent));
    if (received.otherPanel)
        FUZZ_CHECK(!accepted(spec, received));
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

    // The settings acknowledgement of the addressed panel, by datagram.
    const QByteArray address = headerAddress(0x1A, 0x2B, 1);
    if (isSettingsAcknowledgement(r, address)) {
        FUZZ_CHECK(r.size() <= SettingsBroadcastChannel::kMaxAckBytes);
        FUZZ_CHECK(r.contains("DS") && r.contains(address));
    }
    return 0;
}
