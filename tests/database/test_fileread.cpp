// The read of a database file ahead of a transaction, through the
// connection's own file handle: what it tells it read is what it read,
// also where the file turned out shorter than it was when the read began.

#include "database/database.h"
#include "database/fileread.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace vt::db;

namespace {

// Files of random sizes cut to a random length after the read began
// (another station's vacuum), read in steps of random sizes: the bytes
// counted are the file's bytes, to the last one before the new end.
TEST(ConnectionFileRead, AFileFoundShorterCountsTheBytesReadUpToItsNewEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(20250317);
    for (int i = 0; i < 24; ++i) {
        const int blobBytes = std::uniform_int_distribution<int>(1 << 20, 4 << 20)(random);
        const QString path = dir.filePath(QStringLiteral("cut%1.db").arg(i));
        auto db = Database::create(path, {QStringLiteral("CREATE TABLE t (b BLOB)"),
                                          QStringLiteral("INSERT INTO t VALUES (zeroblob(%1))").arg(blobBytes)});
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ConnectionFileRead read(*db);
        ASSERT_TRUE(read.usable());
        ASSERT_EQ(read.size(), QFileInfo(path).size());

        const qint64 cut = std::uniform_int_distribution<qint64>(1, read.size() - 1)(random);
        const qint64 step = std::uniform_int_distribution<qint64>(4 << 10, 3 << 20)(random);
        SCOPED_TRACE(testing::Message() << "file " << read.size() << " bytes cut to " << cut << ", steps of "
                                        << step);
        // By its path: no descriptor of the file is opened and closed.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), cut), 0);

        while (!read.finished()) {
            const Status s = read.readNext(step);
            ASSERT_TRUE(s.ok()) << s.error().toStdString();
        }
        EXPECT_EQ(read.done(), cut);
        EXPECT_EQ(read.size(), cut);
        EXPECT_EQ(read.percent(), 100);
    }
}

} // namespace
