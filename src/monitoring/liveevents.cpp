#include "monitoring/liveevents.h"

#include "records/accesslookups.h"
#include "records/recordstore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace vt::monitoring {

namespace {

const QString kDateTimeText = QStringLiteral("yyyy-MM-dd HH:mm:ss");

int doorKey(int panel, int door)
{
    return panel * 8 + door;
}

} // namespace

LiveEventStore::LiveEventStore(Setup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_nextPiece(new QTimer(this))
{
    m_nextPiece->setSingleShot(true);
    connect(m_nextPiece, &QTimer::timeout, this, [this] { writeAndSchedule(heldRetryDue()); });
}

LiveEventStore::~LiveEventStore()
{
    if (m_setup.camera && m_waiting > 0)
        m_setup.camera->cancelAll();
}

namespace {

// The card's holder kind and visit into row; false, with the row left to
// look up later and the failure kept in lookups, when they could not be
// read (another connection's lock, a table that cannot be read): a kind
// that could not be read is no staff card.
bool lookUpCard(LiveEventRow &row, records::AccessRowLookups &lookups)
{
    const int kind = lookups.holderKind(row.card);
    const qint64 visit = kind == 1 ? lookups.visitNumber(row.card, row.when.date()) : 0;
    row.lookUpLater = lookups.failed();
    if (row.lookUpLater)
        return false; // the failure stays told
    lookups.clearFailure();
    row.holderKind = kind;
    row.visit = visit;
    return true;
}

} // namespace

LiveEventRow LiveEventStore::rowOf(const LiveAccessEvent &e) const
{
    LiveEventRow row;
    row.panel = e.panel;
    row.door = e.door;
    row.userId = e.userId;
    row.card = e.card;
    row.when = e.when;
    row.passDirection = records::passDirection(e.direction);
    row.code = e.code;
    const records::DoorZones zones = records::doorZones(m_setup.panels.slot(e.panel), e.door);
    row.localZone = zones.local;
    row.globalZone = zones.global;
    return row;
}

void LiveEventStore::takeArrival(const QList<LiveAccessEvent> &events)
{
    if (events.isEmpty()) {
        writeUnlessScheduled();
        return;
    }
    // The arrival's reads wait for another connection's lock no longer than
    // its write does.
    std::optional<db::BusyWaitLimit> shortWait;
    if (m_setup.busyWaitMs >= 0 && m_setup.db.isOpen())
        shortWait.emplace(m_setup.db, m_setup.busyWaitMs);
    // One set of look-ups for the arrival: its answers are as fresh as the
    // arrival itself.
    std::optional<records::AccessRowLookups> lookups;
    if (m_setup.db.isOpen())
        lookups.emplace(m_setup.db.connection());
    // Once a look-up fails (the file found held, a table that cannot be
    // read), the arrival reads no more: each read would wait or fail again.
    bool held = false;
    // The camera of each door, read once for the arrival.
    QHash<int, std::optional<SnapshotCameraRow>> cameras;
    for (const LiveAccessEvent &e : events) {
        LiveEventRow row = rowOf(e);
        if (lookups && !held)
            held = !lookUpCard(row, *lookups);
        row.lookUpLater = held;
        const int key = doorKey(e.panel, e.door);
        auto known = cameras.constFind(key);
        if (known == cameras.cend()) {
            std::optional<SnapshotCameraRow> camera = m_lastCameras.value(key);
            if (!held && m_setup.db.isOpen()) {
                // A read that fails leaves the camera last read.
                db::Result<std::optional<SnapshotCameraRow>> read = readSnapshotCamera(m_setup.db, e.panel, e.door);
                if (read) {
                    camera = *read;
                    m_lastCameras.insert(key, camera);
                }
            }
            known = cameras.insert(key, camera);
        }
        const std::optional<SnapshotCameraRow> &camera = *known;
        if (camera && camera->wants(e.code) && startSnapshot(row, *camera))
            continue; // written when its picture is done
        enqueue(row);
    }
    if (lookups)
        lookups->finish();
    lookups.reset();
    if (shortWait && shortWait->locksMet() > 0)
        m_sinceContention.start();
    shortWait.reset();
    writeUnlessScheduled();
}

void LiveEventStore::enqueue(const LiveEventRow &row)
{
    if (m_ready.size() + m_held.size() + m_pending.size() >= m_setup.rowsKept) {
        emit rowsDropped(++m_dropped);
        return;
    }
    m_ready.append(row);
}

bool LiveEventStore::startSnapshot(LiveEventRow &row, const SnapshotCameraRow &camera)
{
    if (!m_setup.camera || (camera.type != 1 && camera.type != 2))
        return false;
    const QString name = snapshotFileName(row.card, row.when);
    const QString user = camera.admin.isEmpty() ? m_setup.credentials.user : camera.admin;
    const bool folder = !m_setup.snapshotsFolder.isEmpty() && QDir(m_setup.snapshotsFolder).exists();
    if (camera.type == 2) {
        const QString password = camera.password.isEmpty() ? m_setup.credentials.sdkPassword : camera.password;
        // The library writes the file itself; without the folder it writes
        // nothing, and the row names the file all the same.
        const QString path = QDir(m_setup.snapshotsFolder).filePath(name);
        if (m_setup.camera->capture(camera.address, camera.tcpPort, user, password, path)) {
            row.snapshot = name;
            // The library's picture is a write of this name like any other:
            // an earlier event's HTTP picture that arrives after it must not
            // replace it.
            if (!m_pending.isEmpty())
                m_writtenSequence.insert(name, m_nextId++);
        }
        return false;
    }
    if (!folder) {
        // No picture can be kept: the row names the file, nothing is fetched.
        row.snapshot = name;
        return false;
    }
    const QUrl url = snapshotUrl(camera.address);
    if (!url.isValid())
        return false;
    const QString password = camera.password.isEmpty() ? m_setup.credentials.httpPassword : camera.password;
    if (m_ready.size() + m_held.size() + m_pending.size() >= m_setup.rowsKept)
        return false; // dropped and counted as it is queued
    const quint64 id = m_nextId++;
    m_pending.insert(id, Waiting{row, id});
    ++m_waiting;
    m_setup.camera->fetch(url, user, password, m_setup.deadlineMs,
                          [this, id](std::optional<QByteArray> bytes) { pictureArrived(id, bytes); });
    return true;
}

void LiveEventStore::pictureArrived(quint64 id, const std::optional<QByteArray> &bytes)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Waiting w = std::move(*it);
    m_pending.erase(it);
    --m_waiting;
    // A camera that answers with anything but a JPEG (its log-in page, a
    // picture of another kind) gave no picture, as one that failed.
    if (bytes && isJpeg(*bytes)) {
        const QString name = snapshotFileName(w.row.card, w.row.when);
        const quint64 newest = m_writtenSequence.value(name, 0);
        bool saved = w.sequence < newest; // a later event's picture already stands there
        if (!saved) {
            QSaveFile file(QDir(m_setup.snapshotsFolder).filePath(name));
            if (file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit()) {
                m_writtenSequence.insert(name, w.sequence);
                saved = true;
            }
        }
        if (saved)
            w.row.snapshot = name;
    }
    // Only a picture still on its way can be older than one written: with
    // none left, the names written so far need not be remembered.
    if (m_pending.isEmpty())
        m_writtenSequence.clear();
    // Its place was kept while the picture was fetched.
    m_ready.append(w.row);
    writeUnlessScheduled();
}

bool LiveEventStore::flush()
{
    return writeAndSchedule(true) && m_held.isEmpty();
}

bool LiveEventStore::readDoorCameras()
{
    if (!m_setup.db.isOpen())
        return false;
    std::optional<db::BusyWaitLimit> shortWait;
    if (m_setup.busyWaitMs >= 0)
        shortWait.emplace(m_setup.db, m_setup.busyWaitMs);
    const db::Result<QList<DoorCamera>> doors = monitoring::readDoorCameras(m_setup.db);
    if (shortWait && shortWait->locksMet() > 0)
        m_sinceContention.start();
    m_doorCamerasOwed = !doors.ok();
    if (!doors)
        return false;
    // A door no row names any more has no camera.
    m_lastCameras.clear();
    for (const DoorCamera &d : doors.value())
        m_lastCameras.insert(doorKey(d.panel, d.door), d.camera);
    return true;
}

void LiveEventStore::retry()
{
    if (!m_nextPiece->isActive())
        writeAndSchedule(true);
}

bool LiveEventStore::heldRetryDue() const
{
    return !m_held.isEmpty() && (!m_heldTried.isValid() || m_heldTried.elapsed() >= m_setup.heldRetryMs);
}

bool LiveEventStore::writeAndSchedule(bool heldDue)
{
    QElapsedTimer took;
    took.start();
    const bool written = writePiece(heldDue);
    const qint64 heldMs = took.elapsed();
    if (m_lastRefusalBusy || m_lastMetLock)
        m_sinceContention.start();
    const bool contended = m_sinceContention.isValid() && m_sinceContention.elapsed() < kLiveContendedMs;
    // After each write the file is left to the other stations. While they
    // contend for it (a write or a look-up of ours met their lock lately),
    // at least as long as the write held it, and a little longer by chance,
    // so that a station polling for the lock at its own steady rhythm
    // cannot keep meeting our writes. Otherwise a shorter pause of a random
    // length, up to half the hold: a station that begins to poll meanwhile
    // still finds the file free between two writes (and once it took it,
    // our next write meets its lock), while a panel's burst goes in at
    // nearly the pace of the writes themselves.
    const qint64 extraMs = QRandomGenerator::global()->bounded((contended ? heldMs : heldMs / 2) + 1);
    const qint64 freeMs = qBound(qint64(kLivePieceGapMs), (contended ? heldMs : 0) + extraMs,
                                 qint64(kLiveBusyRetryMs));
    m_freeForMs = m_setup.busyWaitMs >= 0 ? freeMs : 0;
    m_sinceWrite.start();
    if (m_shuttingDown) {
        m_nextPiece->stop();
    } else if (!written && m_lastRefusalBusy) {
        // Another connection's lock passes by itself: the piece is tried
        // again soon. Any other refusal waits for the next arrival or tick.
        m_nextPiece->start(kLiveBusyRetryMs + QRandomGenerator::global()->bounded(kLiveBusyRetryMs / 5));
    } else if (written && !m_ready.isEmpty()) {
        // A backlog: the next piece once the file was free long enough.
        m_nextPiece->start(int(freeMs));
    } else {
        m_nextPiece->stop();
    }
    tellUnwritten();
    return written;
}

void LiveEventStore::writeUnlessScheduled()
{
    if (m_nextPiece->isActive()) {
        tellUnwritten();
        return;
    }
    // Rows that come while the file is still left to the others go with
    // the next write, once it is due.
    const qint64 due = m_sinceWrite.isValid() ? m_freeForMs - m_sinceWrite.elapsed() : 0;
    if (due > 0 && !m_ready.isEmpty()) {
        m_nextPiece->start(int(due));
        tellUnwritten();
        return;
    }
    writeAndSchedule(heldRetryDue());
}

bool LiveEventStore::waitingForLock() const
{
    return m_lastRefusalBusy && m_nextPiece->isActive();
}

void LiveEventStore::tellUnwritten()
{
    const int unwritten = queuedRows();
    if (unwritten != m_toldUnwritten) {
        m_toldUnwritten = unwritten;
        emit unwrittenChanged(unwritten);
    }
}

namespace {

const QString kInsertSql = QStringLiteral(
    "INSERT INTO AccessDatas ([Panel ID], [Lokal Bolge No], [Global Bolge No], [Kapi ID], ID, [Kart ID], Tarih, "
    "[Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No], [Canli Resim]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

bool insertRow(QSqlQuery &insert, const LiveEventRow &r)
{
    const QVariant values[] = {r.panel,         r.localZone, r.globalZone, r.door,
                               r.userId,        r.card,      r.when.toString(kDateTimeText),
                               r.passDirection, r.code,      r.holderKind, r.visit,
                               r.snapshot};
    for (int v = 0; v < 12; ++v)
        insert.bindValue(v, values[v]);
    return insert.exec();
}

} // namespace

bool LiveEventStore::writePiece(bool heldDue)
{
    m_lastRefusalBusy = false;
    m_lastMetLock = false;
    m_lastPieceRows = 0;
    if (m_ready.isEmpty() && !(heldDue && !m_held.isEmpty()))
        return true;
    if (!m_setup.db.isOpen()) {
        m_lastError = QStringLiteral("the database is not open");
        return false;
    }
    db::Database &db = m_setup.db;
    // Only the piece itself waits briefly: what the written rows set off
    // (the list's refresh) is its reader's own business.
    std::optional<db::BusyWaitLimit> shortWait;
    if (m_setup.busyWaitMs >= 0)
        shortWait.emplace(db, m_setup.busyWaitMs);
    const auto noteLocksMet = [this, &shortWait] {
        m_lastMetLock = shortWait && shortWait->locksMet() > 0;
    };
    const auto refused = [this, &noteLocksMet](const QString &error, db::ErrorKind kind) {
        noteLocksMet();
        m_lastError = error;
        m_lastRefusalBusy = kind == db::ErrorKind::BusyOrLocked;
        return false;
    };
    if (const db::Status s = db.beginTransaction(); !s)
        return refused(s.error(), s.kind());

    // The look-ups that waited for the write, inside its transaction: a card
    // whose look-up fails is not asked again in this piece, and only its
    // rows are set apart.
    records::AccessRowLookups lookups(db.connection());
    QSet<qint64> failedCards;
    db::ErrorKind lockedOut = db::ErrorKind::None;
    const auto lookedUp = [&](LiveEventRow &row) {
        // A row of a card whose earlier row failed waits behind it, even
        // one whose look-up was made when it came.
        if (failedCards.contains(row.card))
            return false;
        if (!row.lookUpLater)
            return true;
        if (lookUpCard(row, lookups))
            return true;
        m_lastError = lookups.failure().text();
        if (db::errorKindOf(lookups.failure()) == db::ErrorKind::BusyOrLocked)
            lockedOut = db::ErrorKind::BusyOrLocked;
        lookups.clearFailure();
        failedCards.insert(row.card);
        return false;
    };
    // A card's rows go in in their order: a row of a card whose earlier
    // rows wait apart (its look-up works again) brings the try of the rows
    // set apart forward, and follows them.
    QSet<qint64> heldCards;
    for (const LiveEventRow &row : std::as_const(m_held))
        heldCards.insert(row.card);
    if (!heldDue && !heldCards.isEmpty()) {
        for (qsizetype i = 0; i < m_ready.size() && i < kLivePieceRows && !heldDue; ++i)
            heldDue = heldCards.contains(m_ready[i].card);
    }
    // The rows set apart before, oldest first, as far as the piece goes.
    QList<qsizetype> heldTaken;
    if (heldDue && !m_held.isEmpty()) {
        m_heldTried.start();
        for (qsizetype i = 0; i < m_held.size() && heldTaken.size() < kLivePieceRows
                              && lockedOut == db::ErrorKind::None;
             ++i) {
            if (lookedUp(m_held[i]))
                heldTaken.append(i);
        }
    }
    // The cards that keep rows apart after this piece.
    QSet<qint64> stillHeld;
    for (qsizetype i = 0, t = 0; i < m_held.size(); ++i) {
        if (t < heldTaken.size() && heldTaken[t] == i)
            ++t;
        else
            stillHeld.insert(m_held[i].card);
    }
    // Then the queue, oldest first: rows[0, scanned) were looked at, and
    // those whose card could not be looked up, or has rows still apart, go
    // apart behind them.
    qsizetype scanned = 0;
    QList<qsizetype> readyHeld;
    int taken = int(heldTaken.size());
    while (scanned < m_ready.size() && taken < kLivePieceRows && lockedOut == db::ErrorKind::None) {
        LiveEventRow &row = m_ready[scanned];
        if (!stillHeld.contains(row.card) && lookedUp(row)) {
            ++taken;
        } else {
            readyHeld.append(scanned);
            stillHeld.insert(row.card);
        }
        ++scanned;
    }
    lookups.finish();
    if (lockedOut != db::ErrorKind::None) {
        // Nothing is set apart for a lock: the piece is tried again whole.
        db.rollback();
        return refused(m_lastError, lockedOut);
    }

    QSqlQuery insert(db.connection());
    bool ok = insert.prepare(kInsertSql);
    for (qsizetype i = 0; ok && i < heldTaken.size(); ++i)
        ok = insertRow(insert, m_held[heldTaken[i]]);
    for (qsizetype i = 0, h = 0; ok && i < scanned; ++i) {
        if (h < readyHeld.size() && readyHeld[h] == i) {
            ++h;
            continue;
        }
        ok = insertRow(insert, m_ready[i]);
    }
    const QSqlError insertError = insert.lastError();
    insert.finish();
    db::Status committed = db::Status::success();
    if (!ok) {
        db.rollback();
        committed = db::Status::failure(insertError);
    } else {
        committed = db.commit();
    }
    noteLocksMet();

    // The rows whose look-up failed wait apart whatever became of the
    // piece; the others leave the queue only when they were committed.
    if (committed) {
        if (!heldTaken.isEmpty()) {
            QList<LiveEventRow> still;
            still.reserve(m_held.size() - heldTaken.size());
            for (qsizetype i = 0, t = 0; i < m_held.size(); ++i) {
                if (t < heldTaken.size() && heldTaken[t] == i)
                    ++t;
                else
                    still.append(std::move(m_held[i]));
            }
            m_held = std::move(still);
        }
        for (const qsizetype i : std::as_const(readyHeld))
            m_held.append(std::move(m_ready[i]));
        m_ready.remove(0, scanned);
        m_lastPieceRows = taken;
        m_lastError.clear();
        if (!failedCards.isEmpty())
            m_lastError = QStringLiteral("the kind or visit of a card could not be read");
        if (taken > 0)
            emit rowsWritten(taken);
        return true;
    }
    for (const qsizetype i : std::as_const(readyHeld))
        m_held.append(m_ready[i]);
    for (qsizetype h = readyHeld.size() - 1; h >= 0; --h)
        m_ready.remove(readyHeld[h]);
    return refused(committed.error(), committed.kind());
}

bool LiveEventStore::append(const LiveEventRow &row)
{
    const int dropped = m_dropped;
    enqueue(row);
    if (m_dropped != dropped)
        return false;
    return flush();
}

int LiveEventStore::shutdown(int waitMs)
{
    m_shuttingDown = true;
    m_nextPiece->stop();
    if (m_setup.camera && m_waiting > 0)
        m_setup.camera->cancelAll();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        m_ready.append(it->row);
    m_pending.clear();
    m_writtenSequence.clear();
    m_waiting = 0;
    // A refusal may pass (another station's lock, space freed meanwhile):
    // the rows are tried as long as another station's save would wait
    // before they are given up. Between pieces the file is left free as
    // long as the piece held it, the window painted meanwhile.
    const QDeadlineTimer deadline(std::max(0, waitMs));
    for (;;) {
        QElapsedTimer took;
        took.start();
        const bool written = writeAndSchedule(true);
        if (queuedRows() == 0 || deadline.hasExpired())
            break;
        // A piece that went in with none of the rows set apart: each of
        // their cards' look-ups failed again, for another cause than a lock
        // (a damaged page, an I/O error), which waiting does not mend. They
        // are given up at once, with the rows that could not be written.
        if (written && m_ready.isEmpty() && m_lastPieceRows == 0)
            break;
        const qint64 pause = m_lastPieceRows > 0 ? qBound(qint64(1), took.elapsed(), qint64(kClosingWriteRetryMs))
                                                 : qint64(kClosingWriteRetryMs);
        QEventLoop wait;
        QTimer::singleShot(std::min<qint64>(pause, std::max<qint64>(1, deadline.remainingTime())), Qt::PreciseTimer,
                           &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const int lost = queuedRows();
    m_ready.clear();
    m_held.clear();
    tellUnwritten();
    return lost;
}

} // namespace vt::monitoring
