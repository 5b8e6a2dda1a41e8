// A downloaded record stream stored into AccessDatas, as the record
// download does it: every record becomes at most one row, a record already
// there (or earlier in the same download) is counted present, and storing
// the same download again adds nothing. Each row takes its door's zones
// from the panel slot and its direction from the record.
//
// Input: byte 0 sets the doors' local zones (two bits a door), byte 1 the
// panel's global zones; the rest is the stream as it was received.

#include "fuzzsupport.h"

#include "database/database.h"
#include "database/schema.h"
#include "protocol/offlinerecords.h"
#include "protocol/panelrecord.h"
#include "records/recordstore.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QSqlQuery>

using namespace vt;
using namespace vt::protocol;

namespace {

db::Database &storeDatabase()
{
    static db::Database database;
    return database;
}

int count(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    FUZZ_CHECK(q.exec(sql) && q.next());
    return q.value(0).toInt();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir folder;
    auto created = db::Database::create(folder.filePath(QStringLiteral("store.db")), schema::baseSchemaStatements());
    FUZZ_CHECK(bool(created));
    storeDatabase() = std::move(*created);
    QSqlDatabase db = storeDatabase().connection();
    QSqlQuery q(db);
    // Card 5 is a visitor's, with a visit on one day.
    FUZZ_CHECK(q.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (1, 5, 1)")));
    FUZZ_CHECK(q.exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (5, '2024-03-05 10:00:00')")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    const uint8_t locals = in.byte();
    const uint8_t globals = in.byte();
    const QByteArrayView stream = in.rest();

    PanelRecord slot;
    for (int d = 0; d < 4; ++d)
        slot.kapiLokalBolge[size_t(d)] = (locals >> (2 * d)) & 3;
    slot.panelGlobalBolge = {int(globals) * 4 - 8, 1000 - int(globals)};

    // The records the download keeps: readable, with a card holder.
    std::vector<OfflineAccessRecord> records;
    QSet<QString> distinct;
    for (const QByteArrayView m : splitOfflineRecordStream(stream).messages) {
        std::optional<OfflineAccessRecord> r = parseOfflineRecordReply(m);
        if (!r || r->userId == 0)
            continue;
        r->card = r->userId % 7 == 0 ? 5 : r->userId;
        records.push_back(*r);
        distinct.insert(QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(r->userId)
                            .arg(r->panel)
                            .arg(r->door)
                            .arg(r->eventCode)
                            .arg(r->date.toString(Qt::ISODate)));
    }
    const int n = int(records.size());

    for (int door = 0; door <= 9; ++door) {
        const records::DoorZones z = records::doorZones(slot, door);
        FUZZ_CHECK(z.local == 1 || z.local == 2);
        FUZZ_CHECK(z.global >= 1 && z.global <= 999);
        const int asked = door >= 1 && door <= 4 ? slot.kapiLokalBolge[size_t(door - 1)] : 0;
        FUZZ_CHECK(z.local == (asked == 2 ? 2 : 1));
    }

    OfflineRecordBuffer buffer;
    buffer.replaceFront(records);
    QSqlDatabase db = storeDatabase().connection();
    records::OfflineRecordStore store(storeDatabase());

    const records::StoreResult first = store.storeDownload(buffer, n, slot);
    FUZZ_CHECK(first.ok() && first.failed == 0);
    FUZZ_CHECK(first.stored + first.present == n);
    FUZZ_CHECK(first.stored == int(distinct.size()));
    FUZZ_CHECK(count(db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas")) == first.stored);
    FUZZ_CHECK(count(db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Lokal Bolge No] NOT IN (1, 2) "
                                        "OR [Global Bolge No] NOT BETWEEN 1 AND 999 OR [Gecis Tipi] NOT IN (0, 1)"))
               == 0);

    // The same download again, as after a failed erase: nothing new.
    const records::StoreResult again = store.storeDownload(buffer, n, slot);
    FUZZ_CHECK(again.ok() && again.stored == 0 && again.present == n);

    QSqlQuery q(db);
    FUZZ_CHECK(q.exec(QStringLiteral("DELETE FROM AccessDatas")));
    return 0;
}
