// A large buffer taken, touched and freed again and again (a camera
// frame's, a report's rows) is served from memory the process already has,
// and stays so after a deletion has run its pieces: the deletion leaves no
// setting of the C library's heap behind that gives such a buffer back to
// the system at every free, to be taken again page by page at the next use.
//
// Counted in the thread's own minor page faults, not in time.

#include "replacedheap.h"
#include "schemafixture.h"

#include "records/accessrecorddeletion.h"
#include "records/backup.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace vt;

namespace {

constexpr size_t kBufferBytes = 4 << 20;
constexpr size_t kPageBytes = 4096;
// Uses before the count begins: the first takes the memory from the system.
constexpr int kWarmUses = 3;
constexpr int kCountedUses = 8;
// Less than a quarter of one buffer: a buffer given back at every free
// faults in all its pages at each of the counted uses.
constexpr long kSlackFaults = long(kBufferBytes / kPageBytes / 4);

long threadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The minor faults of kCountedUses uses of a large buffer, after kWarmUses.
long faultsOfLargeBuffers()
{
    const auto use = [] {
        char *buffer = static_cast<char *>(std::malloc(kBufferBytes));
        EXPECT_NE(buffer, nullptr);
        if (!buffer)
            return;
        std::memset(buffer, 0x5A, kBufferBytes);
        // The stores are seen: the buffer is neither left out nor elided.
        asm volatile("" : : "r"(buffer) : "memory");
        std::free(buffer);
    };
    for (int i = 0; i < kWarmUses; ++i)
        use();
    const long before = threadMinorFaults();
    for (int i = 0; i < kCountedUses; ++i)
        use();
    return threadMinorFaults() - before;
}

// Records of yesterday and of today.
void addRecords(db::Database &db, int old, int today)
{
    const QString insert = QStringLiteral(
        "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], [Tarih], [Kod], [Kullanici Tipi]) "
        "VALUES (1, 1, 7, 107, :t, 1, 0)");
    const QDateTime midnight(QDate(2025, 3, 17), QTime(0, 0));
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < old + today; ++i) {
        const QDateTime at = i < old ? midnight.addSecs(-1 - i) : midnight.addSecs(i - old);
        ASSERT_TRUE(db.exec(insert, {{QStringLiteral(":t"), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}}));
    }
    ASSERT_TRUE(db.commit());
}

TEST(KeptHeap, LargeBuffersCostNoMoreFaultsAfterADeletionsPieces)
{
    VT_SKIP_UNLESS_C_LIBRARY_HEAP();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("VT480_DB200.db"));
    db::Database db = test::copySchemaDatabase(path);
    ASSERT_TRUE(db.isOpen());
    const QDate today(2025, 3, 17);
    const auto noPause = [](int) { return true; };

    // Each deletion runs pieces that keep their memory between them.
    const struct
    {
        const char *name;
        std::function<void()> run;
    } deletions[] = {
        {"every access record deleted",
         [&] {
             addRecords(db, 1500, 2000);
             const records::DeletionResult r = records::deleteAllAccessRecords(db, noPause);
             ASSERT_TRUE(r.ok) << r.error.toStdString();
             ASSERT_GT(r.zeroedPages, 0) << "the freed pages were zeroed in pieces";
         }},
        {"\"Yedekle\" deleting the older records one by one",
         [&] {
             addRecords(db, 1500, 2000);
             const records::BackupCopy copy = records::copyForBackup(path, dir.filePath(QStringLiteral("Yedek")),
                                                                     QDateTime(today, QTime(10, 0)));
             ASSERT_TRUE(copy.ok) << copy.error.toStdString();
             const records::BackupResult r = records::finishBackup(db, copy, today,
                                                                   records::BackupStamp::KeepLastBackupDate, noPause);
             ASSERT_TRUE(r.ok()) << r.error.toStdString();
             ASSERT_EQ(r.deletedRecords, 1500);
         }},
    };
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Yedek"))));

    const long before = faultsOfLargeBuffers();
    for (const auto &deletion : deletions) {
        SCOPED_TRACE(deletion.name);
        deletion.run();
        if (HasFatalFailure())
            return;
        const long after = faultsOfLargeBuffers();
        EXPECT_LE(after, before + kSlackFaults)
            << "minor faults of " << kCountedUses << " uses of " << (kBufferBytes >> 20) << " MiB: " << before
            << " before any deletion, " << after << " after it";
    }
}

} // namespace
