// A large report's rows, once let go, leave the process no larger than the
// C library's heap leaves it on its own: the thresholds the database layer
// sets for a writer's pieces keep nothing of them. Each side runs in a
// process of its own (vt_test_reportheap), so neither finds the other's
// heap; the figures are resident sizes compared with a generous margin, not
// times.

#include "replacedheap.h"
#include "schemafixture.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace vt;

namespace {

constexpr int kHolders = 2'000;
constexpr int kRecords = 150'000;
// "A few MiB": what the two heaps may differ by in what they keep.
constexpr qint64 kMarginKiB = 8 * 1024;

struct Resident
{
    qint64 beforeKiB = -1;
    qint64 heldKiB = -1;
    qint64 afterKiB = -1;
    int rows = 0;
};

Resident residentAroundReport(const QString &database, const char *heap)
{
    QProcess child;
    child.start(QStringLiteral(VT_REPORTHEAP), {database, QString::fromLatin1(heap)});
    Resident r;
    if (!child.waitForFinished(240'000)) {
        ADD_FAILURE() << heap << ": the report's process did not end";
        child.kill();
        child.waitForFinished();
        return r;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    EXPECT_EQ(child.exitCode(), 0) << heap << ": " << child.readAllStandardError().toStdString();
    if (figures.size() == 4)
        r = {figures[0].toLongLong(), figures[1].toLongLong(), figures[2].toLongLong(), figures[3].toInt()};
    return r;
}

using ReportHeap = test::SchemaDatabase;

TEST_F(ReportHeap, ALargeReportsRowsLetGoLeaveNoMoreResidentThanTheCLibrarysOwnHeap)
{
    VT_SKIP_UNLESS_C_LIBRARY_HEAP();
    {
        db::Transaction t(db);
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :holders) "
                            "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, TCKimlik, Plaka, Daire, [Kullanici Tipi]) "
                            "SELECT i, 1000000 + i, 'Adı ' || i, 'Soyadı ' || i, 10000000000 + i, '34 AB ' || i, "
                            "i % 90, 0 FROM n"),
             {{QStringLiteral(":holders"), kHolders}});
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :records) "
                            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod, "
                            "[Kullanici Tipi], [Gecis Tipi]) "
                            "SELECT 1 + i % 8, 1 + i % 4, 1 + i % :holders, 1000001 + i % :holders, "
                            "strftime('%Y-%m-%d %H:%M:%S', '2025-01-01', '+' || (i * 60) || ' seconds'), 1, 0, "
                            "i % 2 FROM n"),
             {{QStringLiteral(":records"), kRecords}, {QStringLiteral(":holders"), kHolders}});
        ASSERT_TRUE(t.commit());
    }

    const Resident kept = residentAroundReport(path(), "kept");
    const Resident own = residentAroundReport(path(), "starting");
    ASSERT_EQ(kept.rows, kRecords);
    ASSERT_EQ(own.rows, kRecords);
    ASSERT_GT(kept.heldKiB - kept.beforeKiB, 3 * kMarginKiB) << "the rows are large enough to tell";
    EXPECT_LE(kept.afterKiB, own.afterKiB + kMarginKiB)
        << "resident once the rows were let go: " << kept.afterKiB / 1024 << " MiB with the program's heap, "
        << own.afterKiB / 1024 << " MiB with the C library's (" << kept.heldKiB / 1024 << " and "
        << own.heldKiB / 1024 << " MiB while held)";
}

} // namespace
