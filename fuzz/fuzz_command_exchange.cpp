// Whole command exchanges, from the frame going out to the procedure's
// result, against an in-process socket that serves the reply bytes as a
// panel would: in chunks, some perhaps already waiting from an earlier
// command. Every procedure that reads a reply is reached, the record
// download included.
//
// Input: byte 0 chooses the procedure, byte 1 how the reply is cut into
// chunks (low six bits) and how many chunks wait before the frame goes out
// (high two bits), byte 2 is the procedure's argument; the rest is what
// the panel sends.

#include "fuzzsupport.h"
#include "scriptedsocket.h"

#include "panels/paneltable.h"
#include "protocol/cardholdercommands.h"
#include "protocol/clockcommands.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/commandtable.h"
#include "protocol/countercommands.h"
#include "protocol/doorcommands.h"
#include "protocol/offlinerecords.h"
#include "protocol/relaycommands.h"
#include "protocol/settingsupload.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

using namespace vt;
using namespace vt::protocol;

namespace {

const QString kDbConnection = QStringLiteral("fuzz_command_exchange");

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
    PanelTable &table;
    int arg;
};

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

void checkReadText(const QByteArray &text, int width)
{
    FUZZ_CHECK(text == kCounterError || text.size() <= width);
}

const std::vector<Procedure> &procedures()
{
    static const std::vector<Procedure> list = {
        // Any confirming command of the table, by its own accept test.
        [](Run &r) {
            const auto &cmds = confirmingCommands();
            const CommandSpec &spec = cmds[size_t(r.arg) % cmds.size()];
            FUZZ_CHECK(isConfirmation(runConfirmationOnCurrent(r.channel, spec.codeView(), 1)));
        },
        [](Run &r) {
            const int n = GetOfflineRecordCount(r.channel, 1);
            // Five characters read as a number: "1E9" is a count too.
            FUZZ_CHECK(n >= -1);
        },
        [](Run &r) { FUZZ_CHECK(isConfirmation(ClearOfflineRecords(r.channel, 1))); },
        [](Run &r) {
            OfflineRecordBuffer buffer;
            const OfflineDownload d =
                ReceiveOfflineRecords(r.channel, 1, buffer, QSqlDatabase::database(kDbConnection, false));
            const int n = d.result();
            FUZZ_CHECK(n == -1 || (n >= 1 && n <= OfflineRecordBuffer::kCapacity));
            FUZZ_CHECK(d.stored >= 0 && d.stored <= OfflineRecordBuffer::kCapacity);
            FUZZ_CHECK(buffer.latestCount() == d.stored);
            for (int i = 1; i <= d.stored; ++i) {
                const OfflineAccessRecord &rec = buffer.at(i);
                FUZZ_CHECK(rec.userId >= 1 && rec.userId <= 99999);
                FUZZ_CHECK(rec.date.isValid() && rec.date.date().year() >= 2000 && rec.date.date().year() <= 2099);
                FUZZ_CHECK(rec.panel >= 0 && rec.panel <= 999 && rec.door >= 0 && rec.door <= 9);
            }
        },
        [](Run &r) {
            Label label;
            const int v = ReadPanelClock(r.channel, 1, &label);
            FUZZ_CHECK(isConfirmation(v));
            FUZZ_CHECK(v == 1 ? label.text.size() <= 19 : label.text == QStringLiteral("unchanged"));
        },
        [](Run &r) {
            const int v = ReadReaderPower(r.channel, 1, 1 + r.arg % 4);
            FUZZ_CHECK(v >= -99 && v <= 99);
        },
        [](Run &r) {
            const int v = ReadReaderBuzzerLed(r.channel, 1, 1 + r.arg % 4);
            FUZZ_CHECK(v >= -99 && v <= 99);
        },
        [](Run &r) { checkReadText(ReadMaxIn(r.channel, 1, r.arg), 4); },
        [](Run &r) { checkReadText(ReadCapacityCounter(r.channel, 1, 1 + r.arg % 2), 4); },
        [](Run &r) { checkReadText(ReadUserAccessCounter(r.channel, 1, r.arg), 9); },
        [](Run &r) {
            const int id = 1 + r.arg;
            const ReadOutcome o = ReadUserRecord(r.channel, 1, id);
            // Anything but the three words is the whole reply, at least as long
            // as a card-holder reply.
            FUZZ_CHECK(o.text == QStringLiteral("ERROR") || o.text == QStringLiteral("INVALID")
                       || o.text == QStringLiteral("TIMEOUT") || o.text.size() >= 54);
        },
        [](Run &r) {
            const QString text = ReadRelaySchedule(r.channel, 1, 1 + r.arg % 7, 1 + r.arg % 16);
            if (text == QStringLiteral("ERROR") || text == QStringLiteral("TIMEOUT"))
                return;
            // The whole reply; one without "$ZR" passed on its 10th character.
            const qsizetype at = text.indexOf(QStringLiteral("$ZR"));
            FUZZ_CHECK(at >= 0 ? text.size() > at + 10 && text.at(at + 10) == u'O' : text.size() > 9 && text.at(9) == u'O');
            if (const auto slot = ParseRelayScheduleReply(text.toLatin1()))
                FUZZ_CHECK(slot->body().size() == RelayScheduleRecord::kWidth);
        },
        [](Run &r) {
            const int v = SendPanelSettings(r.channel, 1, 1, 1);
            FUZZ_CHECK(v == 1 || v == -1 || v == 0);
        },
        [](Run &r) {
            const RelayMask mask({true, (r.arg & 1) != 0, false, true}, {false, true, false, (r.arg & 2) != 0});
            const int v = SendDoorCommand(r.channel, 1, DoorCommand(r.arg % 3), mask);
            FUZZ_CHECK(isConfirmation(v));
        },
        [](Run &r) { FUZZ_CHECK(isConfirmation(CancelFireAlarm(r.channel, 1))); },
        [](Run &r) { FUZZ_CHECK(isConfirmation(EraseAllUsers(r.channel, 1))); },
        [](Run &r) { FUZZ_CHECK(isConfirmation(SendUserCount(r.channel, 1, r.arg * 100))); },
    };
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kDbConnection);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (db.open()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE Users (ID INTEGER PRIMARY KEY, [Kart ID] INTEGER)"));
        q.exec(QStringLiteral("INSERT INTO Users VALUES (1, 4567), (123, 1234567890), (20008, 77)"));
    }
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
        PanelTable table;
        PanelRecord &p = table.slot(1);
        p.panelId = 1;
        p.ipText = QStringLiteral("127.0.0.1");
        p.connectPort = 5600;
        p.serialHigh = 0x1A;
        p.serialLow = 0x2B;
        p.panelAdi = QStringLiteral("Fuzz");
        table.setCurrentPanel(1);

        CommandChannel channel(table);
        channel.setTiming(ChannelTiming::fast(0.05));
        QPointer<fuzz::ScriptedSocket> socket;
        channel.setSocketFactory([&](QObject *parent) {
            socket = new fuzz::ScriptedSocket(script, parent);
            return socket;
        });
        channel.ConnectPanel(p.ipText, p.connectPort);
        FUZZ_CHECK(channel.isConnected() && socket);

        Run run{channel, table, arg};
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
