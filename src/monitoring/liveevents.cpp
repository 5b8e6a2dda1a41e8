#include "monitoring/liveevents.h"

#include "records/accesslookups.h"
#include "records/recordstore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace vt::monitoring {

namespace {

const QString kDateTimeText = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

LiveEventStore::LiveEventStore(Setup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_busyRetry(new QTimer(this))
{
    m_busyRetry->setSingleShot(true);
    m_busyRetry->setInterval(kLiveBusyRetryMs);
    connect(m_busyRetry, &QTimer::timeout, this, [this] { flush(); });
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
        flushUnlessLocked();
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
        const int doorKey = e.panel * 8 + e.door;
        auto known = cameras.constFind(doorKey);
        if (known == cameras.cend()) {
            std::optional<SnapshotCameraRow> camera = m_lastCameras.value(doorKey);
            if (!held && m_setup.db.isOpen()) {
                camera = snapshotCamera(m_setup.db, e.panel, e.door);
                m_lastCameras.insert(doorKey, camera);
            }
            known = cameras.insert(doorKey, camera);
        }
        const std::optional<SnapshotCameraRow> &camera = *known;
        if (camera && camera->wants(e.code) && startSnapshot(row, *camera))
            continue; // written when its picture is done
        m_ready.append(row);
    }
    if (lookups)
        lookups->finish();
    lookups.reset();
    shortWait.reset();
    flushUnlessLocked();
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
    m_ready.append(w.row);
    flushUnlessLocked();
}

bool LiveEventStore::flush()
{
    const bool written = write();
    // Another connection's lock passes by itself: the rows are tried again
    // soon. Any other refusal waits for the next arrival or tick.
    if (!written && m_lastRefusalBusy && !m_shuttingDown) {
        if (!m_busyRetry->isActive())
            m_busyRetry->start();
    } else {
        m_busyRetry->stop();
    }
    tellUnwritten();
    return written;
}

void LiveEventStore::flushUnlessLocked()
{
    if (waitingForLock())
        tellUnwritten();
    else
        flush();
}

bool LiveEventStore::waitingForLock() const
{
    return m_busyRetry->isActive();
}

void LiveEventStore::tellUnwritten()
{
    const int unwritten = int(m_ready.size());
    if (unwritten != m_toldUnwritten) {
        m_toldUnwritten = unwritten;
        emit unwrittenChanged(unwritten);
    }
}

bool LiveEventStore::write()
{
    m_lastRefusalBusy = false;
    if (m_ready.isEmpty())
        return true;
    bool inserted = false;
    {
        // Only the write itself waits briefly: what the written rows set off
        // (the list's refresh) reads with the file's own patience.
        std::optional<db::BusyWaitLimit> shortWait;
        if (m_setup.busyWaitMs >= 0 && m_setup.db.isOpen())
            shortWait.emplace(m_setup.db, m_setup.busyWaitMs);
        inserted = insertReady();
    }
    if (!inserted)
        return false;
    const int written = int(m_ready.size());
    m_ready.clear();
    m_lastError.clear();
    emit rowsWritten(written);
    return true;
}

bool LiveEventStore::insertReady()
{
    if (!m_setup.db.isOpen()) {
        m_lastError = QStringLiteral("the database is not open");
        return false;
    }
    db::Database &db = m_setup.db;
    const auto refused = [this](const QString &error, db::ErrorKind kind) {
        m_lastError = error;
        m_lastRefusalBusy = kind == db::ErrorKind::BusyOrLocked;
        return false;
    };
    if (const db::Status s = db.beginTransaction(); !s)
        return refused(s.error(), s.kind());
    if (const db::ErrorKind kind = lookUpWaitingRows(); kind != db::ErrorKind::None) {
        db.rollback();
        return refused(m_lastError, kind);
    }
    QSqlQuery insert(db.connection());
    bool ok = insert.prepare(
        QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Lokal Bolge No], [Global Bolge No], [Kapi ID], ID, "
                       "[Kart ID], Tarih, [Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No], [Canli Resim]) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (qsizetype i = 0; ok && i < m_ready.size(); ++i) {
        const LiveEventRow &r = m_ready[i];
        const QVariant values[] = {r.panel,         r.localZone, r.globalZone, r.door,
                                   r.userId,        r.card,      r.when.toString(kDateTimeText),
                                   r.passDirection, r.code,      r.holderKind, r.visit,
                                   r.snapshot};
        for (int v = 0; v < 12; ++v)
            insert.bindValue(v, values[v]);
        ok = insert.exec();
    }
    const QSqlError insertError = insert.lastError();
    insert.finish();
    if (!ok) {
        db.rollback();
        return refused(insertError.text(), db::errorKindOf(insertError));
    }
    if (const db::Status s = db.commit(); !s)
        return refused(s.error(), s.kind());
    return true;
}

db::ErrorKind LiveEventStore::lookUpWaitingRows()
{
    if (std::none_of(m_ready.cbegin(), m_ready.cend(), [](const LiveEventRow &r) { return r.lookUpLater; }))
        return db::ErrorKind::None;
    records::AccessRowLookups lookups(m_setup.db.connection());
    db::ErrorKind failed = db::ErrorKind::None;
    for (LiveEventRow &row : m_ready) {
        if (row.lookUpLater && !lookUpCard(row, lookups)) {
            m_lastError = lookups.failure().text();
            failed = db::errorKindOf(lookups.failure());
            if (failed == db::ErrorKind::None)
                failed = db::ErrorKind::Other;
            break;
        }
    }
    lookups.finish();
    return failed;
}

bool LiveEventStore::append(const LiveEventRow &row)
{
    m_ready.append(row);
    return flush();
}

int LiveEventStore::shutdown(int waitMs)
{
    m_shuttingDown = true;
    m_busyRetry->stop();
    if (m_setup.camera && m_waiting > 0)
        m_setup.camera->cancelAll();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        m_ready.append(it->row);
    m_pending.clear();
    m_writtenSequence.clear();
    m_waiting = 0;
    // A refusal may pass (another station's lock, space freed meanwhile):
    // a short wait before the rows are given up.
    const QDeadlineTimer deadline(std::max(0, waitMs));
    while (!flush() && !deadline.hasExpired()) {
        QEventLoop pause;
        QTimer::singleShot(std::min<qint64>(kClosingWriteRetryMs, std::max<qint64>(1, deadline.remainingTime())),
                           Qt::PreciseTimer, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const int lost = int(m_ready.size());
    m_ready.clear();
    return lost;
}

} // namespace vt::monitoring
