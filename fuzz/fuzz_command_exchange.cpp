// Whole command exchanges, from the frame going out to the procedure's
// result, against an in-process socket that serves the reply bytes as a
// panel would: in chunks, some perhaps already waiting from an earlier
// command. Every procedure that reads a reply is reached, the record
// download included.
//
// Input: byte 0 chooses the procedure, byte 1 how the reply is cut into
// chunks (low six bits) and how many chunks wait before the frame goes out
// (high two bits), byte 2 is the procedure's argument (0..191 as it is,
// 192..255 one of the values at and beyond the edges of the fields); the
// rest is what the panel sends.

#include "fuzzsupport.h"
#include "scriptedsocket.h"

#include "protocol/cardholdercommands.h"
#include "protocol/clockcommands.h"
#include "protocol/commandbody.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/commandtable.h"
#include "protocol/countercommands.h"
#include "protocol/doorcommands.h"
#include "protocol/fieldformat.h"
#include "protocol/offlinerecords.h"
#include "protocol/panelcommand.h"
#include "protocol/panelsettingsrecord.h"
#include "protocol/relaycommands.h"
#include "protocol/settingsupload.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <climits>
#include <functional>

using namespace vt;
using namespace vt::protocol;

namespace {

// The card look-ups of a download read this small table of card holders;
// the panel's own IDs are never looked up.
qint64 cardOf(qint64 userId)
{
    FUZZ_CHECK(userId < 20001 || userId > 20008);
    switch (userId) {
    case 1: return 4567;
    case 123: return 1234567890;
    default: return 0;
    }
}

// Values at and beyond the edges of the fixed-width fields.
constexpr int kEdgeValues[] = {-1, 0, 9, 10, 99, 100, 255, 256, 999, 1000, 9999, 10000, 99999, 100000,
                               INT_MIN, INT_MAX};

int valueOf(int arg, int offset = 0)
{
    if (arg < 192)
        return arg + offset;
    return kEdgeValues[size_t(arg - 192) % std::size(kEdgeValues)];
}

class Label : public DeviceClockLabel
{
public:
    void setDeviceClockText(const QString &text) override { this->text = text; }
    QString text = QStringLiteral("unchanged");
};

std::vector<QByteArray> chunksOf(QByteArrayView reply, uint8_t pattern)
{
    std::vector<QByteArray> out;
    const int base = pattern & 0x3F;
    qsizetype pos = 0;
    for (int i = 0; pos < reply.size(); ++i) {
        const qsizetype n = base == 0 ? reply.size() : 1 + (base * (i + 1) * 7) % 37;
        out.push_back(reply.sliced(pos, std::min(n, reply.size() - pos)).toByteArray());
        pos += n;
    }
    return out;
}

bool isConfirmation(int v) { return v == 1 || v == 0 || v == -1; }

struct Run
{
    CommandChannel &channel;
    fuzz::ScriptedSocket &socket;
    const fuzz::ReplyScript &script;
    PanelAddress to;
    int arg;

    // What the panel sends once the first frame is out.
    QByteArray afterSend() const
    {
        QByteArray t;
        for (size_t i = size_t(std::max(0, script.waitingBeforeSend)); i < script.chunks.size(); ++i)
            t += script.chunks[i];
        return t;
    }
};

// Every frame that went out is the expected one; with no body expected,
// nothing went out and the reason says why.
void expectFrames(const Run &r, QByteArrayView code, const std::optional<QByteArray> &body, const QString &reason)
{
    const auto &written = r.socket.framesWritten();
    if (!body) {
        FUZZ_CHECK(written.empty() && !reason.isEmpty());
        return;
    }
    FUZZ_CHECK(!written.empty() && reason.isEmpty());
    for (const QByteArray &frame : written)
        FUZZ_CHECK(frame == PanelCommand(code, r.to, *body));
}

// The body of a field of width digits, or nothing when value does not fit.
std::optional<QByteArray> digits(std::int64_t value, int width)
{
    if (!fitsDigits(value, width))
        return std::nullopt;
    return fmt::ZeroPadLongLong(value, width).toLatin1();
}

std::optional<QByteArray> join(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b)
{
    if (!a || !b)
        return std::nullopt;
    return *a + *b;
}

void checkRead(const Run &r, const ReadOutcome &o, QByteArrayView code, const std::optional<QByteArray> &body,
               int width)
{
    expectFrames(r, code, body, o.reason);
    FUZZ_CHECK(o.text == QLatin1String(kCounterError) || o.text.size() <= width);
}

using Procedure = std::function<void(Run &)>;

const std::vector<CommandSpec> &confirmingCommands()
{
    static const std::vector<CommandSpec> list = [] {
        std::vector<CommandSpec> out;
        for (const CommandSpec &c : allCommands())
            if (c.kind == ResultKind::Confirm32Code || c.kind == ResultKind::Confirm32O
                || c.kind == ResultKind::Confirm16)
                out.push_back(c);
        return out;
    }();
    return list;
}

const std::vector<Procedure> &procedures()
{
    static const std::vector<Procedure> list = {
        // Any confirming command of the table, by its own accept test.
        [](Run &r) {
            const auto &cmds = confirmingCommands();
            const CommandSpec &spec = cmds[size_t(r.arg) % cmds.size()];
            FUZZ_CHECK(isConfirmation(runConfirmation(r.channel, spec.codeView(), r.to)));
            expectFrames(r, spec.codeView(), QByteArray(), {});
        },
        [](Run &r) {
            const int n = GetOfflineRecordCount(r.channel, r.to);
            // Five characters read as a number: "1E9" is a count too.
            FUZZ_CHECK(n >= -1);
            expectFrames(r, "RC", QByteArray(), {});
        },
        [](Run &r) {
            FUZZ_CHECK(isConfirmation(ClearOfflineRecords(r.channel, r.to)));
            expectFrames(r, "EM", QByteArray(), {});
        },
        [](Run &r) {
            OfflineRecordBuffer buffer;
            const OfflineDownload d = ReceiveOfflineRecords(r.channel, r.to, 7, buffer, cardOf);
            const int n = d.result();
            FUZZ_CHECK(n == -1 || (n >= 1 && n <= OfflineRecordBuffer::kCapacity));
            FUZZ_CHECK(d.stored >= 0 && d.stored <= OfflineRecordBuffer::kCapacity);
            FUZZ_CHECK(buffer.latestCount() == d.stored);
            // Nothing is kept from a stream without its end marker.
            FUZZ_CHECK(d.endReceived || d.stored == 0);
            FUZZ_CHECK(d.truncated == (d.beyondCapacity > 0) && d.malformed >= 0);
            FUZZ_CHECK(d.bytes <= r.afterSend().size());
            for (int i = 1; i <= d.stored; ++i) {
                const OfflineAccessRecord &rec = buffer.at(i);
                FUZZ_CHECK(rec.userId >= 1 && rec.userId <= 99999);
                FUZZ_CHECK(rec.date.isValid() && rec.date.date().year() >= 2000 && rec.date.date().year() <= 2099);
                FUZZ_CHECK(rec.panel >= 0 && rec.panel <= 999 && rec.door >= 0 && rec.door <= 9);
            }
            expectFrames(r, "DD", QByteArray(), {});
        },
        [](Run &r) {
            Label label;
            const int v = ReadPanelClock(r.channel, r.to, &label);
            FUZZ_CHECK(isConfirmation(v));
            FUZZ_CHECK(v == 1 ? label.text.size() <= 19 : label.text == QStringLiteral("unchanged"));
            expectFrames(r, "UR", QByteArray(), {});
        },
        [](Run &r) {
            const int reader = valueOf(r.arg % 4, 1);
            const CommandOutcome o = ReadReaderPower(r.channel, r.to, reader);
            FUZZ_CHECK(o.value >= -99 && o.value <= 99);
            expectFrames(r, "PR", digits(reader, 1), o.reason);
        },
        [](Run &r) {
            const int reader = r.arg < 192 ? 1 + r.arg % 4 : valueOf(r.arg);
            const CommandOutcome o = ReadReaderBuzzerLed(r.channel, r.to, reader);
            FUZZ_CHECK(o.value >= -99 && o.value <= 99);
            FUZZ_CHECK(o.sent() || o.value == -1);
            expectFrames(r, "LR", digits(reader, 1), o.reason);
        },
        [](Run &r) {
            const int group = valueOf(r.arg);
            checkRead(r, ReadMaxIn(r.channel, r.to, group), "MR", digits(group, 4), 4);
        },
        [](Run &r) {
            const int zone = r.arg < 192 ? 1 + r.arg % 2 : valueOf(r.arg);
            checkRead(r, ReadCapacityCounter(r.channel, r.to, zone), "GR", digits(zone, 2), 4);
        },
        [](Run &r) {
            const int id = valueOf(r.arg);
            checkRead(r, ReadUserAccessCounter(r.channel, r.to, id), "RP", digits(id, 5), 9);
        },
        [](Run &r) {
            const int id = valueOf(r.arg, 1);
            const ReadOutcome o = ReadUserRecord(r.channel, r.to, id);
            expectFrames(r, "UC", digits(id, 5), o.reason);
            // Anything but the three words is the whole reply, at least as long
            // as a card-holder reply.
            FUZZ_CHECK(o.text == QStringLiteral("ERROR") || o.text == QStringLiteral("INVALID")
                       || o.text == QStringLiteral("TIMEOUT") || o.text.size() >= 54);
        },
        [](Run &r) {
            const int day = r.arg < 192 ? 1 + r.arg % 7 : valueOf(r.arg);
            const int slot = r.arg < 192 ? 1 + r.arg % 16 : valueOf(r.arg + 5);
            const ReadOutcome o = ReadRelaySchedule(r.channel, r.to, day, slot);
            expectFrames(r, "ZR", join(digits(day, 1), digits(slot, 2)), o.reason);
            const QString &text = o.text;
            if (text == QStringLiteral("ERROR") || text == QStringLiteral("TIMEOUT"))
                return;
            // The whole reply; one without "$ZR" passed on its 10th character.
            const qsizetype at = text.indexOf(QStringLiteral("$ZR"));
            FUZZ_CHECK(at >= 0 ? text.size() > at + 10 && text.at(at + 10) == u'O' : text.size() > 9 && text.at(9) == u'O');
            if (const auto slotRead = ParseRelayScheduleReply(text.toLatin1()))
                FUZZ_CHECK(slotRead->body().ok() && slotRead->body().bytes().size() == RelayScheduleRecord::kWidth);
        },
        [](Run &r) {
            PanelRecord settings;
            settings.panelId = 1;
            settings.panelAdi = QStringLiteral("Fuzz");
            settings.panelTcpPort = r.arg < 192 ? 5600 : valueOf(r.arg);
            QString error;
            const int v = SendPanelSettings(r.channel, settings, r.to, 1, &error);
            FUZZ_CHECK(isConfirmation(v));
            const EncodedSettings body = encodePanelSettingsRecord(settings, 1);
            FUZZ_CHECK(body.ok() == fitsDigits(settings.panelTcpPort, 5));
            expectFrames(r, "DS", body.ok() ? std::optional(body.bytes) : std::nullopt, error);
        },
        [](Run &r) {
            const RelayMask mask({true, (r.arg & 1) != 0, false, true}, {false, true, false, (r.arg & 2) != 0});
            const DoorCommand command = DoorCommand(r.arg % 3);
            if (r.arg >= 192)
                r.to.panelNo = valueOf(r.arg);
            const CommandOutcome o = SendDoorCommand(r.channel, r.to, command, mask);
            FUZZ_CHECK(isConfirmation(o.value));
            const bool panelNumber = r.to.panelNo >= 1 && r.to.panelNo <= 255;
            expectFrames(r, *doorCommandCode(command), panelNumber ? std::optional(mask.text()) : std::nullopt,
                         o.reason);
        },
        [](Run &r) {
            if (r.arg >= 192)
                r.to.panelNo = valueOf(r.arg);
            const CommandOutcome o = CancelFireAlarm(r.channel, r.to);
            FUZZ_CHECK(isConfirmation(o.value));
            const bool panelNumber = r.to.panelNo >= 1 && r.to.panelNo <= 255;
            expectFrames(r, "AS", panelNumber ? std::optional(QByteArray()) : std::nullopt, o.reason);
        },
        [](Run &r) {
            FUZZ_CHECK(isConfirmation(EraseAllUsers(r.channel, r.to)));
            expectFrames(r, "EC", QByteArray(), {});
        },
        [](Run &r) {
            const int count = r.arg < 192 ? r.arg * 100 : valueOf(r.arg);
            FUZZ_CHECK(isConfirmation(SendUserCount(r.channel, r.to, count)));
            expectFrames(r, "MU", digits(clampedUserCount(count), 5), {});
        },
        // The exchange itself, for any command: a reply is whole at the
        // first "**" after its "$" and code, whatever serial and panel
        // number it names and however it was cut; the text is judged then.
        [](Run &r) {
            const auto &cmds = allCommands();
            const CommandSpec &spec = cmds[size_t(r.arg) % cmds.size()];
            const Reply reply = r.channel.RunCommandExchange(spec, r.to);
            const QByteArray sent = r.afterSend();
            const qsizetype start = sent.indexOf("$" + spec.codeView().toByteArray());
            const qsizetype end = start < 0 ? -1 : sent.indexOf("**", start + 3);
            if (end >= 0) {
                FUZZ_CHECK(reply.status == Reply::Status::Received);
                FUZZ_CHECK(reply.text == sent.mid(start, end + 2 - start));
                FUZZ_CHECK(reply.sendsMade == 1);
            } else if (sent.size() >= spec.takeAtLeast()) {
                FUZZ_CHECK(reply.status == Reply::Status::Received && reply.text == sent);
            } else {
                FUZZ_CHECK(reply.status == Reply::Status::NoReply);
            }
            expectFrames(r, spec.codeView(), QByteArray(), {});
        },
        [](Run &r) {
            const int group = valueOf(r.arg);
            const CommandOutcome o = EraseMaxIn(r.channel, r.to, group);
            FUZZ_CHECK(isConfirmation(o.value) && (o.sent() || o.value == -1));
            expectFrames(r, "MS", digits(group, 4), o.reason);
        },
        [](Run &r) {
            const int zone = 1 + r.arg % 2;
            const int count = valueOf(r.arg);
            const CommandOutcome o = WriteCapacityCounter(r.channel, r.to, zone, count);
            FUZZ_CHECK(isConfirmation(o.value) && (o.sent() || o.value == -1));
            expectFrames(r, "GW", join(digits(zone, 2), digits(count, 4)), o.reason);
        },
        [](Run &r) {
            const int id = valueOf(r.arg);
            const CommandOutcome o = EraseUserAccessCounter(r.channel, r.to, id);
            FUZZ_CHECK(isConfirmation(o.value) && (o.sent() || o.value == -1));
            expectFrames(r, "EP", digits(id, 5), o.reason);
        },
    };
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    const uint8_t which = in.byte();
    const uint8_t pattern = in.byte();
    const int arg = in.byte();
    fuzz::ReplyScript script;
    script.chunks = chunksOf(in.rest(), pattern);
    script.waitingBeforeSend = pattern >> 6;

    {
        CommandChannel channel;
        // Long deadlines: the scripted panel hangs up once it has said
        // everything, so no wait runs to its end, and a slow (sanitized)
        // run never loses a chunk to a deadline.
        channel.setTiming(ChannelTiming::fast(1.0));
        QPointer<fuzz::ScriptedSocket> socket;
        channel.setSocketFactory([&](QObject *parent) {
            socket = new fuzz::ScriptedSocket(script, parent);
            return socket;
        });
        channel.ConnectPanel(QStringLiteral("127.0.0.1"), 5600);
        FUZZ_CHECK(channel.isConnected() && socket);

        Run run{channel, *socket, script, PanelAddress{0x1A, 0x2B, 1}, arg};
        const auto &procs = procedures();
        procs[which % procs.size()](run);

        // Whatever the panel said, what went out were whole frames.
        for (const QByteArray &frame : socket->framesWritten())
            FUZZ_CHECK(frame.startsWith('%') && frame.endsWith("**\r"));
        FUZZ_CHECK(!channel.inExchange());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}
