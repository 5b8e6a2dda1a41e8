/*
 * Pulls clocking records from the other makers' terminals and stores them as AccessDatas rows.
 * TerminalDownload::run walks the active entries 1..100 and hands each one to bioOffice or zkTeco
 * by its DeviceType. Each of these connects, reads, passes the records to storeBatch and erases
 * the terminal's memory only when withheld finds no reason to keep it. storeBatch runs
 * TerminalRecordStore::store, one transaction per batch. When enabled, an AccessFileWriter lives
 * for one run and reaches the stores through m_file. Every message goes to the view prefixed with
 * the terminal number.
 */
#include "devices/terminaldownload.h"

#include "platform/text1254.h"
#include "protocol/accessfile.h"
#include "records/duplicatetest.h"
#include "records/usercardlookup.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace vt::devices {

namespace {

const QString kDateTimeText = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Runs one statement; the error text is stored only when the caller passes somewhere to put it.
bool exec(const QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

} // namespace

TerminalStoreResult TerminalRecordStore::store(const std::vector<TerminalRecord> &records,
                                               protocol::AccessFileWriter *file)
{
    TerminalStoreResult result;
    if (!m_db.isOpen()) {
        result.error = QStringLiteral("the database is not open");
        return result;
    }
    const QSqlDatabase conn = m_db.connection();
    // BEGIN IMMEDIATE takes the write lock before anything is read, so the duplicate checks and
    // the inserts see the same state of the table.
    if (!exec(conn, QStringLiteral("BEGIN IMMEDIATE"), &result.error))
        return result;

    // The cards of the records, for the lines written after the commit.
    std::vector<std::pair<const TerminalRecord *, qint64>> lines;
    bool ok = true;
    {
        QSqlQuery insert(conn);
        // A failed prepare sets ok to false; the loop below then stops at once and the transaction
        // rolls back.
        ok = insert.prepare(QStringLiteral(
            "INSERT INTO AccessDatas ([Panel ID], [Global Bolge No], [Kapi ID], ID, [Kart ID], Tarih, "
            "[Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!ok)
            result.error = insert.lastError().text();
        records::DuplicateTest duplicates(conn);
        if (ok && !duplicates.ok()) {
            ok = false;
            result.error = duplicates.error();
        }
        // The moments as stored; the rows already there for their span of
        // time read once when they are few.
        std::vector<QString> whens;
        whens.reserve(records.size());
        QString first, last;
        for (const TerminalRecord &r : records) {
            // Records without a valid moment get an empty text, which keeps whens aligned with
            // records by index. Comparing the texts gives time order because the format is
            // fixed-width with the largest unit first.
            whens.push_back(r.hasValidMoment() ? r.when.toString(kDateTimeText) : QString());
            const QString &when = whens.back();
            if (when.isEmpty())
                continue;
            if (first.isEmpty() || when < first)
                first = when;
            if (last.isEmpty() || when > last)
                last = when;
        }
        if (ok && !first.isEmpty())
            duplicates.readSpan(first, last, 4 * qsizetype(records.size()) + 1000);
        records::UserCardLookup cards(m_db);
        for (size_t i = 0; i < records.size(); ++i) {
            if (!ok)
                break;
            const TerminalRecord &r = records[i];
            // Records without a valid moment are counted as invalid and are neither stored nor
            // written to the file.
            if (!r.hasValidMoment()) {
                ++result.invalid;
                continue;
            }
            std::optional<qint64> card;
            // Only records with a short id look up a card; the others are stored with no card and
            // get no file line.
            if (r.hasShortId()) {
                card = cards(*r.userId);
                if (!card) {
                    // A card that could not be read is no card 0.
                    ok = false;
                    result.error = cards.error();
                    break;
                }
            }
            const AccessRowValues row = rowOf(r, card);
            const records::AccessRowKey key{row.userId, row.panel, row.door, row.code, whens[i]};
            const std::optional<bool> present = duplicates.isPresent(key);
            if (!present) {
                ok = false;
                result.error = duplicates.error();
                break;
            }
            // A row that is already present is not inserted again, but it still gets its file line
            // when it has a card.
            if (*present) {
                ++result.present;
                if (card)
                    lines.emplace_back(&r, *card);
                continue;
            }
            insert.bindValue(0, row.panel);
            insert.bindValue(1, row.globalZone);
            insert.bindValue(2, row.door);
            // A missing user or card is bound as a NULL typed as a 64-bit integer.
            insert.bindValue(3, row.userId ? QVariant(*row.userId) : QVariant(QMetaType(QMetaType::LongLong)));
            insert.bindValue(4, row.card ? QVariant(*row.card) : QVariant(QMetaType(QMetaType::LongLong)));
            insert.bindValue(5, whens[i]);
            insert.bindValue(6, row.passType);
            insert.bindValue(7, row.code);
            insert.bindValue(8, row.userKind);
            insert.bindValue(9, row.visitor);
            if (!insert.exec()) {
                ok = false;
                result.error = insert.lastError().text();
                break;
            }
            // Telling the test about the new row makes a repeat of the same key later in this
            // batch count as present.
            duplicates.added(key);
            ++result.stored;
            if (card)
                lines.emplace_back(&r, *card);
        }
        // Both helpers finish, and the insert query is destroyed at the end of this block, before
        // COMMIT.
        cards.finish();
        duplicates.finish();
    }
    if (ok && !exec(conn, QStringLiteral("COMMIT"), &result.error))
        ok = false;
    // On any failure the transaction is rolled back and stored and present are zeroed, so the
    // caller sees nothing saved; invalid keeps its count.
    if (!ok) {
        exec(conn, QStringLiteral("ROLLBACK"), nullptr);
        result.stored = 0;
        result.present = 0;
        if (result.error.isEmpty())
            result.error = QStringLiteral("the records could not be stored");
        return result;
    }
    result.committed = true;
    // File lines are written only after the commit, and only for panels that fit in an int,
    // because append takes the panel as an int.
    if (file) {
        for (const auto &[r, card] : lines)
            if (r->panel >= 0 && r->panel <= 0x7FFFFFFF)
                file->append(int(r->panel), 1, *r->userId, card, r->direction, r->when.date(), r->when.time());
    }
    return result;
}

TerminalDownload::TerminalDownload(TerminalDownloadServices services, TerminalDownloadView &view)
    : m_s(std::move(services)), m_view(view)
{
}

QString TerminalDownload::tr(const QString &key) const
{
    return m_s.translate ? m_s.translate(key) : key;
}

void TerminalDownload::turns(int n)
{
    // Without a yield function, turns does nothing.
    if (m_s.yield)
        for (int i = 0; i < n; ++i)
            m_s.yield();
}

void TerminalDownload::say(TerminalOutcome &out, const QString &text)
{
    // The terminal number leads the message: terminal 7 with text "X" gives "7 X". The outcome
    // keeps only the last message said.
    out.message = QString::number(out.deviceId) + QLatin1Char(' ') + text;
    m_view.setMessage(out.message);
}

std::vector<TerminalOutcome> TerminalDownload::run(const OtherDeviceList &list, bool erase)
{
    std::vector<TerminalOutcome> outcomes;
    std::unique_ptr<protocol::AccessFileWriter> file;
    // The access file is written only when the option is on and a folder is set; otherwise m_file
    // stays null and the stores write no lines.
    if (m_s.updateAccessFile && !m_s.accessFileFolder.isEmpty())
        file = std::make_unique<protocol::AccessFileWriter>(m_s.accessFileFolder, m_s.accessFileFailed);
    m_file = file.get();
    for (int i = 1; i <= kOtherDevicesShown; ++i) {
        turns(1);
        const OtherDeviceRecord entry = list[i];
        // Only entries whose Active is exactly 1 are read.
        if (entry.Active != 1)
            continue;
        m_view.showEntry(i);
        m_view.setMessage(QString());
        m_view.setCounter(QString());
        turns(5);
        TerminalOutcome out;
        out.entry = i;
        out.deviceId = entry.DeviceID;
        // An unknown kind or a missing driver leaves the outcome with only its entry and terminal
        // number, but it is still returned.
        if (entry.DeviceType == int(OtherDeviceType::BioOffice) && m_s.bioOffice)
            bioOffice(entry, erase, out);
        else if (entry.DeviceType == int(OtherDeviceType::ZkTeco) && m_s.zk)
            zkTeco(entry, erase, out);
        outcomes.push_back(out);
    }
    // The writer is destroyed when run returns, so the pointer is cleared first.
    m_file = nullptr;
    return outcomes;
}

bool TerminalDownload::storeBatch(const std::vector<TerminalRecord> &records, TerminalOutcome &out)
{
    TerminalRecordStore store(*m_s.db);
    // Each batch commits on its own, so when a later batch fails the earlier batches stay stored.
    const TerminalStoreResult r = store.store(records, m_file);
    if (!r.committed) {
        out.storeFailed = true;
        say(out, translate(QStringLiteral("nolu cihazın kayıtları veritabanına yazılamadı, cihaz belleği silinmedi"))
                     + QStringLiteral(" (") + r.error + QLatin1Char(')'));
        return false;
    }
    // The counts add up across all of a terminal's batches.
    out.stored += r.stored;
    out.present += r.present;
    out.invalid += r.invalid;
    return true;
}

// Forwards to tr; without a translator the key itself is shown.
QString TerminalDownload::translate(const QString &key) const
{
    return tr(key);
}

namespace {

// Why a terminal that delivered records keeps them: the first reason.
enum class Withheld { None, CutOff, Broken, StoreFailed, Invalid };

// The checks run in a fixed order. A store failure wins, then a cut-off, then a read that never
// reached its end, then invalid records. A cut-off read that also had invalid records is reported
// as CutOff.
Withheld withheld(const TerminalOutcome &out)
{
    if (out.storeFailed)
        return Withheld::StoreFailed;
    if (out.cutOff)
        return Withheld::CutOff;
    if (!out.reachedEnd)
        return Withheld::Broken;
    if (out.invalid > 0)
        return Withheld::Invalid;
    return Withheld::None;
}

} // namespace

void TerminalDownload::bioOffice(const OtherDeviceRecord &entry, bool erase, TerminalOutcome &out)
{
    BioOfficeLibrary &lib = *m_s.bioOffice;
    const int t = entry.DeviceID;
    // A terminal is registered by address over the network or by COM port over serial, depending
    // on UseTcp.
    const int registered = entry.UseTcp != 0
                               ? lib.CKT_RegisterNet(t, text1254::encodeLossy(entry.ipAddress().trimmed()))
                               : lib.CKT_RegisterSno(t, entry.ComPort);
    // The lambda allows early returns while still reaching CKT_UnregisterSnoNet below on every
    // path.
    [&] {
        if (registered != 1) {
            QString text = translate(QStringLiteral("nolu cihaz bağlantı hatası"));
            if (registered == -2)
                text += QStringLiteral(" (parametre yanlış)");
            else if (registered == -4)
                text += QStringLiteral(" (TCP socket hata)");
            say(out, text);
            return;
        }
        int count = 0;
        // If the count cannot be read, the routine returns with no message.
        if (lib.CKT_GetCounts(t, &count) == 0)
            return;
        if (count < 1) {
            say(out, translate(QStringLiteral("nolu cihazda yeni geçiş kaydı bulunamadı")));
            return;
        }
        m_view.setCounter(QString());
        // The deadline starts after the count is read and covers the whole read loop. It is
        // checked before each batch, so one slow batch can overrun it.
        const QDeadlineTimer deadline(std::chrono::milliseconds(m_s.cutOffMs));
        int handle = 0;
        if (lib.CKT_GetClockingRecordEx(t, &handle) == 0)
            return;
        for (;;) {
            turns(1);
            if (deadline.hasExpired()) {
                out.cutOff = true;
                break;
            }
            QByteArray batch;
            int k = 0;
            const BioOfficeLibrary::Progress step = lib.CKT_GetClockingRecordProgress(handle, &batch, &k);
            if (step == BioOfficeLibrary::Progress::End) {
                out.reachedEnd = true;
                break;
            }
            if (step == BioOfficeLibrary::Progress::Failed)
                break;
            std::vector<TerminalRecord> records;
            records.reserve(size_t(std::max(0, k)));
            for (int j = 0; j < k; ++j) {
                const std::optional<ClockingRecord> r =
                    parseClockingRecord(QByteArrayView(batch).sliced(std::min<qsizetype>(batch.size(), 40LL * j)));
                if (!r)
                    break;
                records.push_back(fromClockingRecord(*r));
            }
            const bool whole = int(records.size()) == std::max(0, k);
            out.read += int(records.size());
            // When a batch fails to store, reading stops; storeBatch has already told the view.
            if (!records.empty() && !storeBatch(records, out))
                break;
            m_view.setCounter(QString::number(out.read) + QStringLiteral(" /  ") + QString::number(count));
            if (m_s.requeryAccessDatas)
                m_s.requeryAccessDatas();
            if (!whole)
                break; // a batch shorter than it said: the rest never came
        }
        // Memory is erased only when every batch was stored, the read ended normally within the
        // deadline and no record was invalid.
        switch (withheld(out)) {
        case Withheld::StoreFailed:
            return; // told by the store
        case Withheld::CutOff:
            say(out, translate(QStringLiteral("nolu cihazın kayıtları süre içinde alınamadı, cihaz belleği silinmedi"))
                         + QStringLiteral(": ") + QString::number(out.stored));
            return;
        case Withheld::Broken:
            say(out, translate(QStringLiteral("nolu cihazla bağlantı kesildi, cihaz belleği silinmedi")) + QStringLiteral(": ")
                         + QString::number(out.stored));
            return;
        case Withheld::Invalid:
            say(out, translate(QStringLiteral("nolu cihazda tarihi geçersiz kayıtlar saklanmadı, cihaz belleği silinmedi"))
                         + QStringLiteral(": ") + QString::number(out.invalid));
            return;
        case Withheld::None:
            break;
        }
        if (erase) {
            out.eraseTried = true;
            // Both outcomes of the erase are reported, and erased records the driver's answer.
            out.erased = lib.CKT_ClearClockingRecord(t, 0, 0) != 0;
            say(out, out.erased ? translate(QStringLiteral("nolu cihazın geçiş kayıtları silindi"))
                                : translate(QStringLiteral("nolu cihazın geçiş kayıtları silinemedi, hata oluştu")));
        }
    }();
    lib.CKT_UnregisterSnoNet(std::int16_t(t));
}

void TerminalDownload::zkTeco(const OtherDeviceRecord &entry, bool erase, TerminalOutcome &out)
{
    ZkControl &zk = *m_s.zk;
    const int t = entry.DeviceID;
    // Called once before connecting; ZkFinish and ZkClose below run after the lambda whatever its
    // result.
    zk.ZkPreConnectSetting(1);
    [&] {
        const bool connected = entry.UseTcp != 0 ? zk.ZkConnectNet(entry.ipAddress().trimmed(), entry.TcpPort)
                                                 : zk.ZkConnectSerial(entry.ComPort, t, entry.BaudRate);
        if (!connected) {
            say(out, translate(QStringLiteral("nolu cihaz bağlantı hatası")));
            return;
        }
        m_view.setCounter(QString());
        // A false answer here is reported as there being no new records.
        if (!zk.ZkPrepareRead(t)) {
            say(out, translate(QStringLiteral("nolu cihazda yeni geçiş kaydı bulunamadı")));
            return;
        }
        // The whole read is stored in one transaction once it has ended:
        // the event loop turns between records, never inside the store.
        std::vector<TerminalRecord> records;
        if (zk.ZkPrepareRead(t)) {
            for (;;) {
                ZkRecord z;
                const ZkControl::Read step = zk.ZkNextRecord(t, &z);
                // A Failed step leaves reachedEnd false, so withheld gives Broken and the
                // terminal's memory is not erased.
                if (step == ZkControl::Read::End) {
                    out.reachedEnd = true;
                    break;
                }
                if (step == ZkControl::Read::Failed)
                    break;
                turns(1);
                records.push_back(fromZkRecord(t, z));
                out.read = int(records.size());
                m_view.setCounter(QString::number(out.read));
            }
        } else {
            out.reachedEnd = true;
        }
        // This also covers a read that failed before its first record.
        if (records.empty()) {
            say(out, translate(QStringLiteral("nolu cihazda yeni geçiş kaydı bulunamadı")));
            return;
        }
        // All records go to one storeBatch; a failure is reported there.
        if (!storeBatch(records, out))
            return;
        say(out, translate(QStringLiteral("nolu cihazdan geçiş verileri alındı")));
        if (m_s.requeryAccessDatas)
            m_s.requeryAccessDatas();
        // This path has no deadline and a store failure has already returned, so only Broken and
        // Invalid can hold back the erase.
        switch (withheld(out)) {
        case Withheld::Broken:
            say(out, translate(QStringLiteral("nolu cihazla bağlantı kesildi, cihaz belleği silinmedi")) + QStringLiteral(": ")
                         + QString::number(out.stored));
            return;
        case Withheld::Invalid:
            say(out, translate(QStringLiteral("nolu cihazda tarihi geçersiz kayıtlar saklanmadı, cihaz belleği silinmedi"))
                         + QStringLiteral(": ") + QString::number(out.invalid));
            return;
        default:
            break;
        }
        if (erase) {
            out.eraseTried = true;
            out.erased = zk.ZkClearRecords(t);
            say(out, out.erased ? translate(QStringLiteral("nolu cihazın geçiş kayıtları silindi"))
                                : translate(QStringLiteral("nolu cihazın geçiş kayıtları silinemedi, hata oluştu")));
        }
    }();
    zk.ZkFinish(150);
    zk.ZkClose();
}

} // namespace vt::devices
