#pragma once

// The panel search: one "%US8264**" request from the PC's search port to
// the panels' port at the broadcast address, three ticks of TimerS in which
// the panels' replies are read, then PanelSettings rebuilt from what they
// reported and the follow-ups that depend on the new panel table.
//
// A reply counts only while a search runs, and only when it comes from the
// address the panel reports for itself: anything else on the port could
// otherwise plant a panel entry that later commands would be sent to.
// Replies are cut from a buffer per sender, so pieces of two panels' replies
// can never be joined into one, and each reply is parsed exactly once.
//
// Whatever arrives on the port costs bounded time and memory: replies are
// cut in one pass over the text, a sender keeps only a few replies' worth
// of unfinished text, and the socket is read a few datagrams at a time so
// the window's event loop keeps turning under a flood.

#include "database/database.h"
#include "panels/panelrebuild.h"
#include "panels/paneltableevents.h"
#include "panels/panelrecord.h"
#include "panels/panelstation.h"
#include "platform/networktargets.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QUdpSocket;

namespace vt {
class MessageService;
class PanelTable;
namespace protocol {
class BusyIndicator;
}
}

namespace vt::panels {

class PanelListModel;
class PanelSelection;

inline constexpr QByteArrayView kSearchRequest = "%US8264**\r";
inline constexpr int kSearchReplyLength = 236; // "$" through "**", without the carriage return
inline constexpr int kSearchReplyBodyOffset = 10;
inline constexpr int kSearchTicks = 3;
// Unfinished text kept per sender: four replies with their carriage returns.
inline constexpr int kMaxPendingBytes = 4 * (kSearchReplyLength + 1);
// Senders with unfinished text at one time; a further sender's datagrams
// are still cut, only their unfinished end is not kept.
inline constexpr int kMaxPendingSenders = 256;
// Replies taken into one search; 64 slots need far fewer, even with
// every panel answering twice.
inline constexpr int kMaxFoundReplies = 4096;
// Datagrams read before the event loop gets its turn again.
inline constexpr int kDatagramsPerTurn = 16;

// Cuts every complete reply ("$" through the next carriage return) off the
// front of buffer, in order; text after the last one stays for the next
// datagram. Text in front of a reply's "$" goes with that reply.
QList<QByteArray> cutSearchReplies(QByteArray &buffer);

// The unfinished reply text of each sender between datagrams.
class SearchReplyBuffers
{
public:
    // Appends data to sender's text and cuts the replies it completes.
    // Afterwards the sender keeps at most kMaxPendingBytes, the newest.
    QList<QByteArray> take(const QString &sender, QByteArrayView data);
    void clear() { m_pending.clear(); }
    qsizetype pendingBytes(const QString &sender) const;
    int senderCount() const { return int(m_pending.size()); }

private:
    QHash<QString, QByteArray> m_pending;
};

// A reply of type "US" read into a record (serial, panel number and the
// settings body); nullopt for any other type. A short reply reads its
// missing characters as empty text.
std::optional<PanelRecord> parseSearchReply(QByteArrayView reply);

// The reply comes from the address it reports in Panel IP1..4.
bool replyFromReportedAddress(const PanelRecord &reply, const QHostAddress &sender);
// The same test on the reply's text, before the whole of it is parsed.
bool replyTextFromReportedAddress(QByteArrayView reply, const QHostAddress &sender);

class PanelSearch : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        db::Database &db;
        PanelTable &panels;
        PanelListModel &lists;
        PanelSelection &selection;
        const StationAccess &station;
        MessageService &messages;
        const NetworkTargets &targets;
        protocol::BusyIndicator *busy = nullptr;
        // What the other subsystems do after a search: the follow-ups of the
        // new panel table at their moments, and the monitoring board.
        PanelTableFollowUps &followUps;
        MonitorBoardRebuild &board;
    };

    // The administrator gate; without one nobody may search.
    struct Hooks
    {
        std::function<bool()> requireSupervisor;
    };

    enum class Start { Started, AlreadySearching, NotServer, NotAuthorised, NotConfirmed };

    struct Outcome
    {
        int found = 0;               // replies parsed
        bool rebuilt = false;        // PanelSettings was replaced
        RebuildReport rebuild;       // when something was found
        bool heldByAnotherStation = false; // the rebuild met another station's hold
        QString bindError;           // the search port could not be opened
        QString sendError;           // the request could not go out
    };

    PanelSearch(Context context, Hooks hooks, QObject *parent = nullptr);
    ~PanelSearch() override;

    // One TimerS tick; 1000 ms on a real site.
    void setTickInterval(int ms) { m_timerS.setInterval(ms); }

    // The "Panel Ara" button.
    Start cmdSearchPanel_Click();
    // One tick of TimerS; the third ends the search.
    void TimerS_Timer();

    bool isSearching() const { return m_searching; }
    int foundCount() const { return m_foundCount; }
    // Replies ignored in this search: another type, or not from the address
    // they report, or beyond kMaxFoundReplies.
    int ignoredCount() const { return m_ignored; }
    // Datagrams read in this search, and the unfinished text kept for one
    // sender.
    int datagramsRead() const { return m_datagrams; }
    qsizetype pendingBytes(const QHostAddress &sender, quint16 port) const;
    // The search port while a search runs (0 otherwise).
    quint16 localPort() const;
    const Outcome &lastOutcome() const { return m_outcome; }

signals:
    // PrBar: value of maximum; visible false hides it.
    void progress(int value, int maximum, bool visible);
    void finished();

private:
    void closeSocket();
    void onReadyRead();
    void takeDatagram(const QByteArray &data, const QHostAddress &sender, quint16 senderPort);
    void copyToPanelConfig();
    void reportRebuild(const RebuildReport &report);
    void reportSocketTrouble();

    Context m_ctx;
    Hooks m_hooks;
    QTimer m_timerS;
    QUdpSocket *m_socket = nullptr;
    bool m_searching = false;
    int m_searchTicks = 0;
    int m_foundCount = 0;
    int m_ignored = 0;
    int m_datagrams = 0;
    SearchReplyBuffers m_buffers; // per sender address and port
    Outcome m_outcome;
};

} // namespace vt::panels
