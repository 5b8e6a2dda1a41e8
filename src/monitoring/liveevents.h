#pragma once

// A SERVER station's rows of the live access events. Per event: the card's
// holder kind and visit, the door's zones, and, when the door's camera asks
// for a picture of this kind of event, its snapshot; then one AccessDatas
// row (no duplicate test: every event is a new row).
//
// Nothing here waits with a nested event loop: an event whose picture is
// being fetched keeps its own values while later arrivals are handled, and
// its row is written once the picture is saved or the fetch gave up (at
// shut-down, at once, without a picture). The rows that are ready together
// are written in one transaction; a row the database refuses (a full disk,
// a file that went read-only, another station holding the write lock)
// stays queued and is written with the next batch, never dropped while the
// program runs. How many wait unwritten is told whenever it changes; at
// shut-down they are tried a little longer, and what still cannot be
// written is counted for the operator.
//
// A write may be told to wait only briefly for another connection's lock
// (busyWaitMs): the window's thread then never stands still for the file's
// whole busy timeout. While the lock is held the rows gather in memory;
// arrivals do not try again, a retry every kLiveBusyRetryMs does, so the
// socket is read meanwhile and the rows go in once the lock is gone. An
// arrival's reads wait as briefly: in the rollback journal another
// station's long write keeps readers out too, so an event that finds the
// file held keeps its card's look-ups for its write, which makes them
// inside its own transaction, and its door's camera is the one last read.
// A look-up that fails for any other cause is no answer either: the row
// waits the same way, and its write is refused (tried again with the next
// arrival or tick) until its card's kind and visit can be read.

#include "database/database.h"
#include "monitoring/liveintake.h"
#include "monitoring/livesnapshot.h"
#include "panels/paneltable.h"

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
// refused, and how often.
inline constexpr int kClosingWriteWaitMs = 2000;
inline constexpr int kClosingWriteRetryMs = 200;
// The live window's longest wait for another connection's write lock, and
// how often the rows are tried again while it is held.
inline constexpr int kLiveBusyWaitMs = 50;
inline constexpr int kLiveBusyRetryMs = 250;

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
    };

    explicit LiveEventStore(Setup setup, QObject *parent = nullptr);
    ~LiveEventStore() override;

    // The taken events of one arrival: each looked up; those without a
    // picture to wait for are queued, the queue written (flush).
    void takeArrival(const QList<LiveAccessEvent> &events);
    // Writes every queued row in one transaction; false (the rows kept)
    // when the database refused. An empty queue is success. Refused for
    // another connection's lock, the rows are tried again a little later.
    bool flush();
    // One row made elsewhere (a pass granted by hand): queued and written
    // at once with whatever else is ready; false when the database refused.
    bool append(const LiveEventRow &row);
    // Shut-down: the fetches still running are dropped, their rows queued
    // without a picture, and the queue written; while the database refuses
    // it, tried again every kClosingWriteRetryMs until waitMs have passed
    // (the event loop runs, the operator's input waits). Returns how many
    // rows could not be written: they are lost.
    int shutdown(int waitMs = kClosingWriteWaitMs);

    int queuedRows() const { return int(m_ready.size()); }
    int waitingForPicture() const { return m_waiting; }
    const QString &lastError() const { return m_lastError; }
    // The last write was refused for another connection's lock, and the
    // rows wait for the retry.
    bool waitingForLock() const;

signals:
    // Rows reached AccessDatas (count of them).
    void rowsWritten(int count);
    // The number of rows waiting unwritten after a write changed (0: all
    // written).
    void unwrittenChanged(int count);

private:
    // One attempt at the queue, in one transaction (insertReady), waiting
    // for another connection's lock no longer than busyWaitMs.
    bool write();
    bool insertReady();
    // The queue written unless the lock refused it a moment ago (then the
    // retry writes it).
    void flushUnlessLocked();
    void tellUnwritten();
    LiveEventRow rowOf(const LiveAccessEvent &e) const;
    // The queued rows' look-ups that waited, inside the write's transaction;
    // the kind of failure when they still cannot be read (None: all read).
    db::ErrorKind lookUpWaitingRows();
    // Starts the picture; true when the row must wait for it.
    bool startSnapshot(LiveEventRow &row, const SnapshotCameraRow &camera);
    void pictureArrived(quint64 id, const std::optional<QByteArray> &bytes);

    Setup m_setup;
    QList<LiveEventRow> m_ready;
    struct Waiting
    {
        LiveEventRow row;
        quint64 sequence;
    };
    QHash<quint64, Waiting> m_pending;
    // Each door's camera as last read, for arrivals that find the file held.
    QHash<int, std::optional<SnapshotCameraRow>> m_lastCameras;
    quint64 m_nextId = 1;
    int m_waiting = 0;
    // The newest picture written under each file name, by request order,
    // while HTTP pictures are on their way: two events of one card in one
    // second share the name, and the later event's picture is the one that
    // stays, whichever camera (HTTP or the library) took it.
    QHash<QString, quint64> m_writtenSequence;
    QString m_lastError;
    bool m_lastRefusalBusy = false;
    bool m_shuttingDown = false;
    QTimer *m_busyRetry;
    int m_toldUnwritten = 0;
};

} // namespace vt::monitoring
