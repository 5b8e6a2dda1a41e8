/*
 * Stores one downloaded record memory into AccessDatas inside a single write transaction opened
 * with BEGIN IMMEDIATE. storeDownload formats each record's moment once, then Statements prepares
 * the duplicate test, the holder look-ups and the insert, keeping the first error it meets. Each
 * record then goes through the duplicate test, the kind and visit look-ups, the insert, and is
 * marked as added. The first failure stops the loop, rolls everything back and reports every
 * record as failed. Only after a successful COMMIT are the AccessFile.txt lines written, while
 * Painter throttles the progress line during the loop.
 */
#include "records/recordstore.h"

#include "panels/panelrecord.h"
#include "protocol/accessfile.h"
#include "records/accesslookups.h"
#include "records/downloadfeedback.h"
#include "records/duplicatetest.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <vector>

namespace vt::records {

namespace {

// The same text serves as the duplicate key, the bound of the span read and the inserted Tarih.
// Its fixed-width, year-first layout makes text order equal time order, which minmax_element
// relies on.
const QString kDateTimeText = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// From this many records on, the holder kinds of all cards are read at once
// instead of one statement per card (the card holders number up to 20,000).
constexpr int kReadAllKindsFrom = 2000;

// A failed statement whose driver left no text still yields a reason, so a rollback caused by a
// statement is not reported with an empty error.
QString failure(const QSqlQuery &q)
{
    const QString text = q.lastError().text();
    return text.isEmpty() ? QStringLiteral("the statement failed") : text;
}

// Card and direction are not part of the key: two records differing only in those count as the
// same record.
AccessRowKey keyOf(const protocol::OfflineAccessRecord &r, const QString &when)
{
    return {r.userId, r.panel, r.door, r.eventCode, when};
}

// The statements of one download, prepared once.
class Statements
{
public:
    // The && chain checks the duplicate test, then the look-ups, then prepares the insert, and
    // stops at the first one not ready. That way error() holds that first failure and nothing
    // after it.
    explicit Statements(const QSqlDatabase &db)
        : m_duplicates(db), m_lookups(db), m_insert(db)
    {
        m_ok = duplicatesReady()
            && lookupsReady()
            && prepare(m_insert,
                       QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Lokal Bolge No], [Global Bolge No], "
                                      "[Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, [Kullanici Tipi], "
                                      "[Visitor No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }

    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }

    DuplicateTest &duplicates() { return m_duplicates; }
    // The duplicate test's error, after it failed.
    void duplicateFailed() { m_error = m_duplicates.error(); }

    void readAllHolderKinds() { m_lookups.readAllHolderKinds(); }
    int holderKind(qint64 card) { return m_lookups.holderKind(card); }
    qint64 visitNumber(qint64 card, const QDate &day) { return m_lookups.visitNumber(card, day); }
    // A kind or visit that could not be read is no 0: true, with the error.
    bool lookupFailed()
    {
        if (!m_lookups.failed())
            return false;
        m_error = m_lookups.failure().text();
        return true;
    }

    bool insert(const protocol::OfflineAccessRecord &r, const QString &when, const DoorZones &zones, int kind,
                qint64 visit)
    {
        // Binds the eleven placeholders in the INSERT's column order. Gecis Tipi is stored as
        // passDirection's 0 or 1, not the raw digit: direction 1 gives 0, direction 2 gives 1.
        m_insert.bindValue(0, r.panel);
        m_insert.bindValue(1, zones.local);
        m_insert.bindValue(2, zones.global);
        m_insert.bindValue(3, r.door);
        m_insert.bindValue(4, r.userId);
        m_insert.bindValue(5, r.card);
        m_insert.bindValue(6, when);
        m_insert.bindValue(7, passDirection(r.direction));
        m_insert.bindValue(8, r.eventCode);
        m_insert.bindValue(9, kind);
        m_insert.bindValue(10, visit);
        if (m_insert.exec())
            return true;
        m_error = failure(m_insert);
        return false;
    }

    // Called before COMMIT or ROLLBACK, so no statement of the download is still active when the
    // transaction ends.
    void release()
    {
        m_duplicates.finish();
        m_insert.finish();
        m_lookups.finish();
    }

private:
    bool duplicatesReady()
    {
        if (m_duplicates.ok())
            return true;
        m_error = m_duplicates.error();
        return false;
    }
    bool lookupsReady()
    {
        if (m_lookups.ok())
            return true;
        m_error = m_lookups.error();
        return false;
    }
    bool prepare(QSqlQuery &q, const QString &sql)
    {
        if (q.prepare(sql))
            return true;
        m_error = failure(q);
        return false;
    }

    DuplicateTest m_duplicates;
    AccessRowLookups m_lookups;
    QSqlQuery m_insert;
    bool m_ok = false;
    QString m_error;
};

// error may be null: the rollback passes nullptr because its own failure is not reported.
bool run(const QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = failure(q);
    return false;
}

// The progress line, painted directly and not more often than asked.
class Painter
{
public:
    // Keeps a reference to the options, which must outlive the painter; inside storeDownload they
    // do.
    explicit Painter(const StoreOptions &o) : m_options(o) {}

    void record(int i)
    {
        if (!m_options.label || !m_options.recordText)
            return;
        // The clock is invalid until the first paint, so record 1 always paints when a label and
        // text are given. With a 100 ms interval and records arriving at 0, 30 and 120 ms, it
        // paints at 0 and at 120.
        if (m_clock.isValid() && m_clock.elapsed() < m_options.paintIntervalMs)
            return;
        m_clock.start();
        m_options.label->paintNow(m_options.recordText(i));
    }

private:
    const StoreOptions &m_options;
    QElapsedTimer m_clock;
};

} // namespace

// Example: door 3 with kapiLokalBolge[2] = 2 gives local 2, and global then comes from
// panelGlobalBolge[1]; a 0 there gives global 1. Door 5 always gives local 1.
DoorZones doorZones(const PanelRecord &slot, int door)
{
    DoorZones z;
    const int local = door >= 1 && door <= 4 ? slot.kapiLokalBolge[size_t(door - 1)] : 1;
    z.local = local == 1 || local == 2 ? local : 1;
    const int global = slot.panelGlobalBolge[size_t(z.local - 1)];
    z.global = global >= 1 && global <= 999 ? global : 1;
    return z;
}

OfflineRecordStore::OfflineRecordStore(db::Database &db) : m_db(db) {}

StoreResult OfflineRecordStore::storeDownload(const protocol::OfflineRecordBuffer &buffer, int count,
                                              const PanelRecord &slot, const StoreOptions &options)
{
    StoreResult result;
    // A negative count acts as an empty download: the transaction still begins and commits, with
    // nothing stored and committed true.
    count = std::max(0, count);
    // Zeroes whatever the loop counted, because the rollback also removes rows that were already
    // inserted.
    auto rolledBack = [&](const QString &why) {
        result.stored = 0;
        result.present = 0;
        result.failed = count;
        result.committed = false;
        result.error = why;
        return result;
    };
    if (!m_db.isOpen())
        return rolledBack(QStringLiteral("the database is not open"));

    // The write lock from the start: the duplicate tests see what the
    // commit will be measured against.
    const QSqlDatabase conn = m_db.connection();
    QString error;
    if (!run(conn, QStringLiteral("BEGIN IMMEDIATE"), &error))
        return rolledBack(error);

    bool ok = true;
    {
        Statements st(conn);
        ok = st.ok();
        if (!ok)
            error = st.error();
        // The rows already there for the download's span of time, when they
        // are few: then the duplicate test is a look-up in memory.
        std::vector<QString> whens;
        // whens[i - 1] belongs to buffer entry i, since the buffer is read 1-based. The dates are
        // formatted even when the statements are not ready.
        whens.reserve(size_t(count));
        for (int i = 1; i <= count; ++i)
            whens.push_back(buffer.at(i).date.toString(kDateTimeText));
        if (ok && count > 0) {
            const auto [first, last] = std::minmax_element(whens.begin(), whens.end());
            // The bound grows with the download: 500 records give 4 * 500 + 1000 = 3500.
            st.duplicates().readSpan(*first, *last, 4 * qsizetype(count) + 1000);
        }
        if (ok && count >= kReadAllKindsFrom)
            st.readAllHolderKinds();
        Painter painter(options);
        for (int i = 1; ok && i <= count; ++i) {
            const protocol::OfflineAccessRecord &r = buffer.at(i);
            painter.record(i);
            const QString &when = whens[size_t(i - 1)];
            const std::optional<bool> present = st.duplicates().isPresent(keyOf(r, when));
            // An unanswered test is a failure of the store, never a record taken as absent.
            if (!present) {
                ok = false;
                st.duplicateFailed();
                error = st.error();
                break;
            }
            // A record already present is only counted, but it still gets its AccessFile.txt line
            // after the commit.
            if (*present) {
                ++result.present;
                continue;
            }
            const int kind = st.holderKind(r.card);
            // Only kind 1 is looked up for a visit number; every other kind stores 0.
            const qint64 visit = kind == 1 ? st.visitNumber(r.card, r.date.date()) : 0;
            if (st.lookupFailed()) {
                ok = false;
                error = st.error();
                break;
            }
            // The zones come from the slot being read, not from the panel number the record
            // carries.
            if (!st.insert(r, when, doorZones(slot, r.door), kind, visit)) {
                ok = false;
                error = st.error();
                break;
            }
            st.duplicates().added(keyOf(r, when)); // a second copy later in this download
            ++result.stored;
        }
        st.release();
    }

    // COMMIT runs only after a complete loop; a COMMIT that fails rolls back like any other
    // failure.
    if (ok && !run(conn, QStringLiteral("COMMIT"), &error))
        ok = false;
    if (!ok) {
        // The reported error stays the one that caused the rollback.
        run(conn, QStringLiteral("ROLLBACK"), nullptr);
        return rolledBack(error);
    }
    result.committed = true;

    // The file follows the table: its lines only for a committed download.
    if (options.updateAccessFile && !options.accessFileFolder.isEmpty()) {
        protocol::AccessFileWriter file(options.accessFileFolder);
        for (int i = 1; i <= count; ++i) {
            const protocol::OfflineAccessRecord &r = buffer.at(i);
            // Only event code 1 gets a line. Of 10 records, 7 with code 1 give 7 attempted lines,
            // whether or not they were already stored.
            if (r.eventCode == 1)
                file.append(r.panel, r.door, r.userId, r.card, r.direction, r.date.date(), r.date.time());
        }
        result.fileLines = file.linesWritten();
        result.fileLinesLost = file.linesLost();
        result.fileError = file.firstError();
    }
    return result;
}

} // namespace vt::records
