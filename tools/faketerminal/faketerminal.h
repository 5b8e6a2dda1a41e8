#pragma once

// A fake time-clock terminal of another maker, for tests, benchmarks and
// trying the download by hand: a TCP server on loopback (any other address
// is refused) that serves both kinds of terminal in a small line protocol
// of its own, from a script: a registration answer, no answer at all,
// records in batches (slowly, or stopping after some), an erase refused.
// It records every call and every erase.
//
// It can also lie in its replies to NEXT and ZKNEXT, as a broken or hostile
// terminal might: a batch of more records than it holds (sent, endlessly
// as far as the reader is concerned), a reply line that trickles in a byte
// at a time, a reply line of hundreds of megabytes. What it streams is made
// as it is sent, so a lie costs the fake no memory.
//
// It runs on a thread of its own, so a driver may block on it from the
// thread that made it.
//
// The protocol (one request line, one reply line; a batch's records follow
// its reply line as 40 bytes each):
//   REGNET t address | REGSNO t com   -> result
//   COUNT t                           -> 1 n
//   BEGIN t                           -> 1 handle
//   NEXT handle                       -> BATCH k + k records | END
//   CLEAR t | ZKCLEAR t               -> 1 | 0
//   UNREG t                           -> OK
//   ZKNET address port | ZKSERIAL com t baud -> 1
//   PREPARE t                         -> 1 | 0
//   ZKNEXT t                          -> REC person\tflag\ty\tm\td\th\tmi\ts | END
//   FINISH v | CLOSE                  -> OK

#include "devices/terminalrecord.h"

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <memory>
#include <vector>

namespace vt::fake {

struct FakeTerminalScript
{
    int registration = 1;                       // 1, -2, -4 or any other failure
    bool reachable = true;                      // false: every connection closed at once
    std::vector<QByteArray> records;            // the first kind's 40-byte records
    std::vector<devices::ZkRecord> zkRecords;   // the second kind's
    int batchSize = 1000;
    int batchDelayMs = 0;                       // before each batch (or record of the second kind)
    int stopAfter = -1;                         // >= 0: the connection drops after that many batches
                                                //       (records of the second kind)
    bool eraseRefused = false;

    // Lies in the replies to NEXT (and ZKNEXT for the line lies):
    qint64 announcedBatch = -1;  // >= 0: each NEXT announces this many records and sends them
                                 //       (the script's records over and over)
    int trickleMs = 0;           // > 0: each reply line sent one byte every trickleMs
    qint64 hugeLineBytes = 0;    // > 0: each reply is a line of this many bytes
};

// A record of the first kind.
QByteArray clockingRecord(int terminal, int person, int inOut, const QDateTime &when);

class FakeTerminal
{
public:
    FakeTerminal();
    ~FakeTerminal();
    FakeTerminal(const FakeTerminal &) = delete;
    FakeTerminal &operator=(const FakeTerminal &) = delete;

    // Loopback only: any other address is refused (false).
    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0);
    quint16 port() const;

    void setScript(FakeTerminalScript script);
    // The requests received, by their first word ("REGNET 5 127.0.0.1").
    QStringList calls() const;
    int eraseCalls() const;
    int recordsLeft() const;
    // The bytes of lies (announced batches, huge lines) sent so far.
    qint64 bytesStreamed() const;

    struct State;
    struct Host;

private:
    std::shared_ptr<State> m_state;
    std::unique_ptr<Host> m_host;
};

} // namespace vt::fake
