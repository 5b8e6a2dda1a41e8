#pragma once

// The receiving end of the panels' live UDP messages, without a socket:
// each datagram, with its sender, is appended to that sender's receive
// buffer, cut into messages ("%" through the first "**" after it) and each
// message judged. An access event ("%CD", 42 characters) or a status
// message ("%CMS", 32 characters) is taken only when every check passes;
// otherwise the verdict names the check that dropped it.
//
// Bounds: a datagram of 42 bytes or fewer is ignored, at most 1024 bytes
// of one are read, at most 64 messages are cut per arrival (the rest wait
// for the next), and what stays in a buffer is small: text in front of the
// first "%" can only ever be discarded with the next message, and an
// unfinished tail longer than any message is dropped up to its next "%".
// A sender's buffer is its own, so one panel's half message is never
// completed by another's bytes.

#include "panels/paneltable.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <functional>

namespace vt::monitoring {

inline constexpr qsizetype kLiveDatagramFloor = 42;    // this many bytes or fewer: ignored
inline constexpr qsizetype kLiveDatagramRead = 1024;   // read of one datagram
inline constexpr int kLiveMessagesPerArrival = 64;
inline constexpr qsizetype kLiveEventLength = 42;
inline constexpr qsizetype kLiveStatusLength = 32;
// Complete messages left for the next arrival (the 64 per arrival) are
// kept up to this many bytes; a flood of tiny messages beyond it loses its
// oldest text.
inline constexpr qsizetype kLiveBufferCap = 16 * kLiveDatagramRead;
// Senders with text waiting at one time.
inline constexpr int kLiveMaxSenders = 256;

// The kinds of event a station can choose not to take (ProgInit).
struct LiveOptions
{
    bool noAntipassback = false;   // LiveAPBInvalid: code 2
    bool noDenied = false;         // LiveDeniedInvalid: code 0
    bool noUnknown = false;        // LiveUnknownInvalid: code 4
};

// An accepted access event.
struct LiveAccessEvent
{
    int panel = 0;       // 1..64, also the slot
    int door = 0;        // 1..4
    int code = 0;        // AccessResult 0..4
    int direction = 0;   // 1 entry, 2 exit
    int userId = 0;      // 0..20000
    qint64 card = 0;     // ten digits, whole
    QDateTime when;      // as the panel stamped it
};

enum class LiveCheck {
    Taken,       // passed every check
    Kind,        // neither "%CD" nor "%CMS"
    Length,      // "**" not where the kind puts it
    UserId,
    Panel,
    Door,
    Code,
    Option,      // a kind the station chose not to take
    Direction,
    Date,
    Slot,        // the panel's slot is not in use
    Sender,      // not sent from the slot's address
};

const char *liveCheckName(LiveCheck check);

enum class LiveKind { None, Event, Status };

struct LiveMessage
{
    QByteArray text;                    // "%" through "**"
    LiveKind kind = LiveKind::None;
    LiveCheck verdict = LiveCheck::Kind;
    LiveAccessEvent event;              // when an event was taken
    int statusPanel = 0;                // when a status message was taken

    bool taken() const { return verdict == LiveCheck::Taken; }
};

struct LiveArrival
{
    QList<LiveMessage> messages;   // in order
    QByteArray bufferLeft;         // the sender's buffer afterwards
    bool ignored = false;          // too short, or closing
};

// Numeric fields: leading blanks skipped, digits up to the first other
// character; no leading digit reads 0.
qint64 liveField(QByteArrayView text);

// Cuts at most `limit` messages off the front of buffer (each takes the
// text in front of its "%" with it) and bounds what stays (see above). A
// message start ("%CD", "%CMS") before the "**" ends the unfinished message
// in front of it, which goes with that text.
QList<QByteArray> cutLiveMessages(QByteArray &buffer, int limit = kLiveMessagesPerArrival);

// The slot rule of the intake: an address, a panel number, and a serial or
// a port.
bool liveSlotInUse(const PanelRecord &slot);
// The slot's address, trimmed, is the sender's.
bool fromSlotAddress(const PanelRecord &slot, const QHostAddress &sender);

// One message judged on its own. options is asked only when the event's
// code is one the station may choose not to take.
LiveMessage judgeLiveMessage(const QByteArray &text, const QHostAddress &sender, const PanelTable &panels,
                             const std::function<LiveOptions()> &options);

class LiveIntake
{
public:
    LiveIntake(const PanelTable &panels, std::function<LiveOptions()> options);

    // One datagram from sender.
    LiveArrival take(QByteArrayView datagram, const QHostAddress &sender);

    // The window is closing: arrivals are ignored from now on.
    void setClosing(bool closing) { m_closing = closing; }
    bool closing() const { return m_closing; }

    qsizetype pendingBytes(const QHostAddress &sender) const;
    int senderCount() const { return int(m_buffers.size()); }

private:
    const PanelTable &m_panels;
    std::function<LiveOptions()> m_options;
    QHash<quint32, QByteArray> m_buffers;   // by sender IPv4 address
    bool m_closing = false;
};

} // namespace vt::monitoring
