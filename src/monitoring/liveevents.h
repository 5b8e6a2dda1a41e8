#pragma once

// A SERVER station's rows of the live access events. Per event: the card's
// holder kind and visit, the door's zones, and, when the door's camera asks
// for a picture of this kind of event, its snapshot; then one AccessDatas
// row (no duplicate test: every event is a new row).
//
// Nothing here waits with a nested event loop: an event whose picture is
// being fetched keeps its own values while later arrivals are handled, and
// its row is written once the picture is saved or the fetch gave up (at
// shut-down, at once, without a picture). A row the database refuses (a
// full disk, a file that went read-only, another station holding the file)
// stays queued and is written later, never dropped while the program runs.
// How many wait unwritten is told whenever it changes; at shut-down they
// are tried as long as another station's save would wait for the file, and
// what still cannot be written is counted for the operator.
//
// The rows go in oldest first, in pieces of at most kLivePieceRows, each
// its own transaction: small enough that its changed pages stay in memory,
// so a piece never needs the file to itself before its commit, and a
// commit that cannot land takes back that one piece only. A write waits
// for another connection's lock no longer than busyWaitMs, at its begin
// and at its commit: the window's thread never stands still for the
// file's busy timeout, and another station's save never waits for more
// than one piece and that short wait. A piece refused for the lock is
// tried again after kLiveBusyRetryMs; after every write (with busyWaitMs
// set) the file is left free a while before the next one begins (see the
// pacing below), so other stations get their turn between our writes
// whatever their rhythm. Arrivals meanwhile only queue: the socket is
// read, the rows gather in memory (at most rowsKept; what comes beyond
// that is dropped and counted, as the socket counts what overflows its
// queue).
//
// An arrival's reads wait as briefly: in the rollback journal another
// station's long write keeps readers out too, so an event that finds the
// file held keeps its card's look-ups for its write, which makes them
// inside its own piece, and its door's camera is the one last read: every
// door's camera is read whenever the file is free for it (readDoorCameras:
// at start-up and after the cameras were edited, and again at the clock's
// tick while that read found the file held), and each arrival that finds
// the file free reads its doors' again. A
// look-up that fails for any other cause (a damaged page, an I/O error on
// the share) is no answer either: only the rows of that card wait for it,
// set apart and tried again every kLiveHeldRetryMs (and at each flush, and
// as soon as a newer row of that card comes: its rows go in in their
// order); every other row is written in its order, so the rows that waited
// take later record numbers than newer events of other cards (reports
// order by the date). At shut-down such rows are given up, counted with
// the others, as soon as their look-ups fail again: waiting does not mend
// a damaged table.
//
// The pacing after a write is full (as long as the write held the file,
// and more by chance) only while other stations contend for the file: for
// kLiveContendedMs after a write or a look-up of ours met another
// connection's lock. Otherwise the pause is a random one up to half the
// write's hold, so a panel's burst goes in at nearly the writes' own pace
// and a station that begins to wait for the file still finds it free.

#include "database/database.h"
#include "monitoring/liveintake.h"
#include "monitoring/livesnapshot.h"
#include "panels/paneltable.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QTimer;

namespace vt::records {
class AccessRowLookups;
}

namespace vt::monitoring {

// One AccessDatas row in waiting.
struct LiveEventRow
{
    int panel = 0;
    int localZone = 1;
    int globalZone = 1;
    int door = 0;
    int userId = 0;
    qint64 card = 0;
    QDateTime when;
    int passDirection = 0;   // Gecis Tipi
    int code = 0;            // Kod
    int holderKind = 0;      // Kullanici Tipi
    qint64 visit = 0;        // Visitor No
    QString snapshot;        // Canli Resim
    // The holder kind and visit are still to be read (the file was held
    // when the event came, or they could not be read).
    bool lookUpLater = false;
};

// How long the shut-down keeps trying to write the rows the database
// refused (as long as another station's save waits for the file: the busy
// timeout of the main connection), and how often.
inline constexpr int kClosingWriteWaitMs = 10000;
inline constexpr int kClosingWriteRetryMs = 200;
// The live window's longest wait for another connection's write lock, and
// how often a piece is tried again while it is held.
inline constexpr int kLiveBusyWaitMs = 50;
inline constexpr int kLiveBusyRetryMs = 250;
// The most rows one transaction writes.
inline constexpr int kLivePieceRows = 256;
// The least pause between two pieces of a backlog.
inline constexpr int kLivePieceGapMs = 5;
// How often the rows of cards whose look-up failed are tried again.
inline constexpr int kLiveHeldRetryMs = 1000;
// How long after a write or a look-up of ours met another connection's
// lock the writes are paced as the hold they made.
inline constexpr int kLiveContendedMs = 2000;
// The most rows kept unwritten in memory: an hour of events at 100 a
// second.
inline constexpr int kLiveRowsKept = 360000;

class LiveEventStore : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        db::Database &db;
        const PanelTable &panels;
        QString snapshotsFolder;                   // the data folder's Snapshots
        SnapshotCameraAccess *camera = nullptr;    // none: no snapshots
        CameraCredentialDefaults credentials;
        int deadlineMs = kSnapshotDeadlineMs;
        // The longest wait of a write for another connection's lock; below
        // 0: the file's own busy timeout.
        int busyWaitMs = -1;
        // The most rows kept unwritten (queued, set apart for their
        // look-ups, or waiting for their picture).
        int rowsKept = kLiveRowsKept;
        // How often the rows set apart for their look-ups are tried again.
        int heldRetryMs = kLiveHeldRetryMs;
    };

    explicit LiveEventStore(Setup setup, QObject *parent = nullptr);
    ~LiveEventStore() override;

    // The taken events of one arrival: each looked up; those without a
    // picture to wait for are queued, and a piece written unless one is
    // already due later.
    void takeArrival(const QList<LiveAccessEvent> &events);
    // Writes the next piece now, the rows set apart for their look-ups
    // tried again with it. True when the piece went in and no row waits
    // for a look-up (rows left beyond the piece follow at their pace);
    // false (the rows kept) when the database refused. Refused for another
    // connection's lock, the piece is tried again a little later.
    bool flush();
    // The clock's tick: rows refused for another cause than the lock, or
    // set apart for their look-ups, are tried again, unless a piece is due
    // anyway.
    void retry();
    // Reads the camera of every door, waiting for another connection's
    // lock no longer than a write does, for the arrivals that find the file
    // held. True when read; false when the read failed: the cameras known
    // stay, and doorCamerasOwed() until a later read succeeds.
    bool readDoorCameras();
    bool doorCamerasOwed() const { return m_doorCamerasOwed; }
    // One row made elsewhere (a pass granted by hand): queued and a piece
    // written at once; false when the database refused it.
    bool append(const LiveEventRow &row);
    // Shut-down: the fetches still running are dropped, their rows queued
    // without a picture, and the rows written piece by piece; while the
    // database refuses them, tried again every kClosingWriteRetryMs until
    // waitMs have passed (the event loop runs, so the window is painted;
    // the operator's input waits). Returns how many rows could not be
    // written: they are lost.
    int shutdown(int waitMs = kClosingWriteWaitMs);

    // Rows waiting unwritten: queued, and set apart for their look-ups.
    int queuedRows() const { return int(m_ready.size() + m_held.size()); }
    // Of those, the rows whose card's look-up failed.
    int heldForLookUp() const { return int(m_held.size()); }
    int waitingForPicture() const { return m_waiting; }
    // Rows dropped because rowsKept were waiting already.
    int droppedRows() const { return m_dropped; }
    const QString &lastError() const { return m_lastError; }
    // The last piece was refused for another connection's lock, and the
    // rows wait for the retry.
    bool waitingForLock() const;

signals:
    // Rows reached AccessDatas (count of them).
    void rowsWritten(int count);
    // The number of rows waiting unwritten after a write changed (0: all
    // written).
    void unwrittenChanged(int count);
    // More rows were dropped for the bound on rows kept (the total so far).
    void rowsDropped(int total);

private:
    // One piece in one transaction, waiting for another connection's lock
    // no longer than busyWaitMs; the held rows are tried too when heldDue.
    // False when the database refused it.
    bool writePiece(bool heldDue);
    // A piece, then when the next one is due.
    bool writeAndSchedule(bool heldDue);
    bool heldRetryDue() const;
    // A piece now unless one is due later anyway.
    void writeUnlessScheduled();
    // Queues a row unless rowsKept wait already (then it is counted).
    void enqueue(const LiveEventRow &row);
    void tellUnwritten();
    LiveEventRow rowOf(const LiveAccessEvent &e) const;
    // Starts the picture; true when the row must wait for it.
    bool startSnapshot(LiveEventRow &row, const SnapshotCameraRow &camera);
    void pictureArrived(quint64 id, const std::optional<QByteArray> &bytes);

    Setup m_setup;
    // Rows to write, oldest first.
    QList<LiveEventRow> m_ready;
    // Rows whose card's kind or visit could not be read, oldest first.
    QList<LiveEventRow> m_held;
    QElapsedTimer m_heldTried;
    int m_dropped = 0;
    int m_lastPieceRows = 0;
    // How long the file is left to other stations after the last write
    // (the window's store, which waits briefly for the lock), and since
    // when.
    qint64 m_freeForMs = 0;
    QElapsedTimer m_sinceWrite;
    struct Waiting
    {
        LiveEventRow row;
        quint64 sequence;
    };
    QHash<quint64, Waiting> m_pending;
    // Each door's camera as last read, for arrivals that find the file held.
    QHash<int, std::optional<SnapshotCameraRow>> m_lastCameras;
    bool m_doorCamerasOwed = false;
    quint64 m_nextId = 1;
    int m_waiting = 0;
    // The newest picture written under each file name, by request order,
    // while HTTP pictures are on their way: two events of one card in one
    // second share the name, and the later event's picture is the one that
    // stays, whichever camera (HTTP or the library) took it.
    QHash<QString, quint64> m_writtenSequence;
    QString m_lastError;
    bool m_lastRefusalBusy = false;
    // The last piece met another connection's lock (it waited for it, or
    // was refused).
    bool m_lastMetLock = false;
    // Since a write or a look-up last met another connection's lock.
    QElapsedTimer m_sinceContention;
    bool m_shuttingDown = false;
    // The next piece, when one is due later (a backlog's pace, or the
    // retry after the lock refused one).
    QTimer *m_nextPiece;
    int m_toldUnwritten = 0;
};

} // namespace vt::monitoring
