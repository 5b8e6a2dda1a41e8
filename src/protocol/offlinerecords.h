#pragma once

// The access records a panel stores while it works on its own: how many it
// holds ("%RC"), the download of all of them as a stream of "$DD" messages
// ended by "$FD" ("%DD"), and erasing its record memory ("%EM").
//
// The download collects the whole stream first, then cuts it into messages,
// then reads them; no database work happens while the socket is read. A
// message is cut from the joined stream, so where a chunk boundary fell never
// matters. Finding the card numbers and writing the records into
// AccessDatas is the caller's work: the protocol stores nothing.

#include "protocol/paneladdress.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vt::protocol {

class CommandChannel;

// One downloaded access record.
struct OfflineAccessRecord
{
    int panel = 0;
    int door = 0;
    int direction = 0;  // as sent: 1 entry, otherwise exit
    int eventCode = 0;  // AccessResult as sent (two digits)
    qint64 userId = 0;
    qint64 card = 0;    // Users.[Kart ID] at download time; 0 without a row
    QDateTime date;     // the panel's wall-clock time, read by its fields (UTC spec: no zone)

    bool operator==(const OfflineAccessRecord &) const = default;
};

// One "$DD" message, 33 characters from its "$":
//   "$DD" serial(4 hex) panel(3) door(1) direction(1) event(2) user(5)
//   DDMMYYhhmmss(12) "**"
// The record it carries, card number still 0; nothing when the message is
// malformed (length, "**" out of place, fields that are not digits, a date
// or time that does not exist).
std::optional<OfflineAccessRecord> parseOfflineRecordReply(QByteArrayView message);

// A downloaded stream cut into its record messages.
struct OfflineStreamSplit
{
    std::vector<QByteArrayView> messages; // each "$DD" through its "**", views into the stream
    // Record messages that cannot be read from the stream: broken off by
    // another "$" or the end, or with a damaged "$" or "DD".
    int malformed = 0;
};

// Cuts the stream into its "$DD" messages, in order, up to the "$FD" end
// marker; other codes are skipped, those of a record's length counted as
// damaged records. eachPass runs once per step of the
// cutting (the download lets the event loop run there), eachRecord once
// per message listed.
OfflineStreamSplit splitOfflineRecordStream(QByteArrayView stream, const std::function<void()> &eachPass = {},
                                            const std::function<void()> &eachRecord = {});

// What the program calls gOfflineRecords: the records of the latest
// download, entries 1..n. The main window owns one; tests make their own.
// It grows with the download: a full record memory is taken whole. The
// panel's count field (five digits, the number of its next record) allows
// 99,998 stored records; a stream holding more is a truncated download.
class OfflineRecordBuffer
{
public:
    static constexpr int kCapacity = 99998;

    // Entry i (1-based); an empty record outside what has been stored.
    const OfflineAccessRecord &at(int i) const;
    // Entries 1..records.size() are replaced; later entries keep what an
    // earlier, longer download left there.
    void replaceFront(std::vector<OfflineAccessRecord> records);
    int latestCount() const { return m_latest; }

private:
    std::vector<OfflineAccessRecord> m_entries;
    int m_latest = 0;
};

// Where the operator follows a download (the main window's lblProcess).
class DownloadProgress
{
public:
    virtual ~DownloadProgress() = default;
    // The caption of a Turkish source text in the operator's language.
    virtual QString translate(const QString &source) const { return source; }
    virtual void showProgress(const QString &text) = 0;
};

// The most bytes a download takes: a full record memory (every message 33
// bytes), its end marker, and a megabyte for line breaks or noise between
// messages. A stream that runs past it is no record memory: the download
// stops there and counts as failed.
inline constexpr qint64 kMaxOfflineStreamBytes = qint64(OfflineRecordBuffer::kCapacity + 1) * 33 + 1024 * 1024;

struct OfflineDownload
{
    bool endReceived = false; // the end marker came before the stream went idle
    bool oversized = false;   // the stream ran past kMaxOfflineStreamBytes
    int stored = 0;           // records now in entries 1..stored
    bool truncated = false;   // the stream held more records than the buffer
    int beyondCapacity = 0;   // readable records that found no room
    int malformed = 0;        // record messages skipped as unreadable
    int recordMessages = 0;   // record messages the stream held, readable or not
    int chunks = 0;           // pieces the stream arrived in
    qint64 bytes = 0;
    // The whole stream came, but a card number could not be looked up: the
    // buffer was left as it was (no record goes on with a card it could not
    // read), and the panel keeps its records for the next download.
    bool cardsUnread = false;

    // Every record the panel sent is in the buffer (or was unreadable): only
    // then may the caller erase the panel's record memory.
    bool complete() const { return endReceived && !truncated && !cardsUnread; }

    // The count callers test: the records stored when at least one was,
    // otherwise -1 (failed or empty download). A truncated download still
    // holds its first kCapacity records; complete() tells it apart.
    int result() const { return endReceived && stored >= 1 ? stored : -1; }
};

// "%RC": the number the panel reports less one; -1 for another reply, a
// count that is not a positive number, or no reply. The callers address
// the current slot's serial with the panel number they pass.
int GetOfflineRecordCount(CommandChannel &channel, const PanelAddress &to);

// "%EM": 1 erased, 0 another reply, -1 no reply.
int ClearOfflineRecords(CommandChannel &channel, const PanelAddress &to);

// The card number of a card holder's ID at download time; 0 for an ID
// without one; nothing when it could not be read.
using CardLookup = std::function<std::optional<qint64>(qint64 userId)>;

// "%DD": downloads every stored record into buffer, with each record's card
// number from cardOf (not asked for the panel's own IDs 20001..20008, which
// get 0). The look-ups of one download are made one after the other once
// the stream has been read and cut, without the event loop running between
// them; the first that answers nothing ends them, leaves buffer as it was
// and sets cardsUnread. A failed download (the stream went idle before its
// end marker, or ran past kMaxOfflineStreamBytes) leaves buffer as it was
// and asks nothing.
// The progress texts name the panel by panelId (the slot's Panel ID).
OfflineDownload ReceiveOfflineRecords(CommandChannel &channel, const PanelAddress &to, int panelId,
                                      OfflineRecordBuffer &buffer, const CardLookup &cardOf,
                                      DownloadProgress *progress = nullptr);

} // namespace vt::protocol
