#pragma once

// The starting file of the benchmarks that run the program's large writes
// and reads on a station's main database, and the writes themselves as the
// program runs them:
//
// `rows` access records (1,000,000 and 2,000,000) spread over the year
// before today plus today's first records, 20,000 card holders (every
// twentieth a visitor's card, with its visit) and 20,000 staged card
// holders, in the rollback journal. The file is made once per size for the
// whole run; each measured operation gets a fresh copy of it.

#include "database/database.h"
#include "database/schema.h"
#include "downloadrecords.h"
#include "protocol/offlinerecords.h"
#include "records/backup.h"
#include "runtempdir.h"
#include "startingfile.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <vector>

namespace vt::bench::station {

constexpr int kHolders = 20'000;
constexpr int kToday = 2'000;
constexpr int kDownload = 10'000;
inline const QDateTime kNow(QDate(2025, 3, 17), QTime(14, 5, 9));

inline bool isVisitorCard(int id) { return id % 20 == 0; }
inline qint64 cardOf(int id) { return 3'000'000'000LL + id; }

struct Prepared
{
    RunTempDir dir;
    QString templatePath;
    QString error;
};

inline bool fill(db::Database &db, int rows, QString &error)
{
    QSqlQuery q(db.connection());
    // Filling only: a large cache makes the starting file quicker to build.
    q.exec(QStringLiteral("PRAGMA cache_size = -262144"));
    db.beginTransaction();
    q.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Kullanici Tipi]) "
                             "VALUES (?, ?, ?, ?, 1, ?)"));
    for (int id = 1; id <= kHolders; ++id) {
        q.addBindValue(id);
        q.addBindValue(cardOf(id));
        q.addBindValue(QStringLiteral("Ad%1").arg(id));
        q.addBindValue(QStringLiteral("Soyad%1").arg(id));
        q.addBindValue(isVisitorCard(id) ? 1 : 0);
        if (!q.exec()) {
            error = q.lastError().text();
            return false;
        }
    }
    q.prepare(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (?, ?)"));
    for (int id = 20; id <= kHolders; id += 20) {
        q.addBindValue(cardOf(id));
        q.addBindValue(db::dateValue(kNow.date()));
        q.exec();
    }
    // The staged card holders of the import: the same IDs, other names.
    q.prepare(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], "
                             "[Departman No]) VALUES (?, ?, ?, ?, 1, ?, 1, 1)"));
    for (int id = 1; id <= kHolders; ++id) {
        q.addBindValue(id);
        q.addBindValue(2'000'000 + id);
        q.addBindValue(QStringLiteral("Yeni%1").arg(id));
        q.addBindValue(QStringLiteral("Soyad%1").arg(id));
        q.addBindValue(QStringLiteral("34 AB %1").arg(id));
        if (!q.exec()) {
            error = q.lastError().text();
            return false;
        }
    }
    if (!insertSampleYearFrom(q, QDateTime(kNow.date(), QTime(0, 0)).addDays(-365), rows, kHolders, error))
        return false;
    // Today's first records, which stay after a backup.
    SampleSequence random;
    for (int i = 0; i < kToday; ++i) {
        const QDateTime when = QDateTime(kNow.date(), QTime(6, 0)).addSecs(i);
        if (!insertSampleRecord(q, drawSampleRecord(random, kHolders, db::dateTimeValue(when)))) {
            error = q.lastError().text();
            return false;
        }
    }
    return commitStartingFile(db, error);
}

// The starting file of `rows` records, made on the first call for that size.
inline Prepared &prepared(int rows)
{
    static std::map<int, Prepared *> files;
    Prepared *&p = files[rows];
    if (p)
        return *p;
    p = new Prepared;
    p->templatePath = p->dir.filePath(QStringLiteral("template.db"));
    auto created = schema::createMainDatabase(p->templatePath, rollbackJournal());
    if (!created)
        p->error = created.error();
    else
        fill(created.value(), rows, p->error);
    return *p;
}

// A download of kDownload records from panel 1, today from 10:00.
inline protocol::OfflineRecordBuffer &downloaded()
{
    static protocol::OfflineRecordBuffer *buffer = [] {
        auto *b = new protocol::OfflineRecordBuffer;
        std::vector<protocol::OfflineAccessRecord> records;
        for (int i = 0; i < kDownload; ++i)
            records.push_back(sampleDownloadRecord(i, kHolders, QDateTime(kNow.date(), QTime(10, 0)), 1));
        b->replaceFront(std::move(records));
        return b;
    }();
    return *buffer;
}

inline qint64 count(const db::Database &db, const QString &sql)
{
    auto n = db.scalar(sql);
    return n ? n->toLongLong() : -1;
}

// The backup's deletion of the records before today, after a copy of the
// whole file; false when it did not do all its work.
inline bool deleteBefore(db::Database &db, const QDate &today, const QString &folder)
{
    records::BackupCopy copy;
    copy.ok = true;
    copy.file = folder + QStringLiteral("/copy.db");
    copy.copiedRecords = count(db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    copy.lastCopied = count(db, QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"));
    const QString olderSql = QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE Tarih < '")
        + today.toString(Qt::ISODate) + QStringLiteral("'");
    const qint64 older = count(db, olderSql);
    const records::BackupResult r = records::finishBackup(db, copy, today, records::BackupStamp::KeepLastBackupDate);
    return r.ok() && r.deletedRecords == older && count(db, olderSql) == 0;
}

} // namespace vt::bench::station
