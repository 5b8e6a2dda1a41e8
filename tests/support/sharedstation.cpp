/*
 * Puts a copy of the schema template in a test's folder and opens it as the program's main
 * connection. Other processes, started through runDbPeer, then look at the same file. Calls go in
 * order: begin, expectLockKept, then endAndExpectRowsShared. m_hold records what begin took and
 * blocks a second begin. m_journal keeps the journal's inode, so a journal that was deleted and
 * made again shows up as a change.
 */
#include "sharedstation.h"

#include "database/schema.h"
#include "schemafixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vt::test {

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

SharedStation::SharedStation(const QString &folder)
    : folder(folder), mainPath(QDir(folder).filePath(QString::fromLatin1(schema::kMainDatabaseFileName)))
{
    QDir().mkpath(folder);
    db::OpenOptions options;
    options.journal = db::JournalMode::Rollback;
    options.connectionName = QStringLiteral("station-main");
    main.emplace(copySchemaDatabase(mainPath, options));
    EXPECT_TRUE(main->isOpen());
    // In delete mode the -journal file exists only while a write is open, so its presence marks
    // the program's write.
    EXPECT_EQ(main->journalMode().toStdString(), "delete");
}

int SharedStation::addRecord()
{
    const db::Status st =
        main->exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [Kart ID], [Tarih]) "
                                  "VALUES (1, 1, :card, '2024-01-01 08:00:00')"),
                   {{QStringLiteral(":card"), 1000 + records + 1}});
    EXPECT_TRUE(st.ok()) << st.error().toStdString();
    // Card numbers follow the count: with records at 0 the card is 1001 and the result is 1. A
    // failed insert leaves the count as it was.
    return st.ok() ? ++records : records;
}

void SharedStation::begin(Hold hold)
{
    ASSERT_FALSE(m_hold.has_value());
    const db::Status begun = main->beginTransaction();
    ASSERT_TRUE(begun.ok()) << begun.error().toStdString();
    m_hold = hold;
    if (hold == Hold::Read) {
        const auto count = main->scalar(QStringLiteral("SELECT count(*) FROM AccessDatas"));
        ASSERT_TRUE(count.ok()) << count.error().toStdString();
        // This read keeps the transaction in a read, and its count must match the records written
        // so far.
        EXPECT_EQ(count.value().toInt(), records);
        return;
    }
    addRecord();
    // The write has just created the journal. Its inode is kept because a journal that another
    // process deleted and made again has a different inode.
    m_journal = inodeOf(journal());
    ASSERT_NE(m_journal, ino_t(0)) << "a write in the rollback journal keeps its journal on disk";
}

void SharedStation::expectLockKept()
{
    ASSERT_TRUE(m_hold.has_value());
    const PeerAnswer holder = runDbPeer({QStringLiteral("holder"), mainPath});
    ASSERT_TRUE(holder.ok) << holder.err.toStdString();
    // The holder peer prints the pid that holds the lock, and that pid must be this process's own.
    EXPECT_EQ(holder.out.toStdString(), std::to_string(QCoreApplication::applicationPid()))
        << "the program no longer holds its lock on its own database";

    if (*m_hold == Hold::Write) {
        // Another station's visit: it rolls back and deletes a journal whose
        // writer holds no lock.
        const PeerAnswer visit =
            runDbPeer({QStringLiteral("query"), mainPath, QStringLiteral("SELECT count(*) FROM sqlite_master")});
        ASSERT_TRUE(visit.ok) << visit.err.toStdString();
        EXPECT_EQ(inodeOf(journal()), m_journal) << "the journal was taken from under the program's write";
        return;
    }
    // Another station's write cannot commit while the program reads.
    const PeerAnswer write = runDbPeer(
        {QStringLiteral("query"), mainPath,
         QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [Kart ID], [Tarih]) "
                        "VALUES (9, 9, 9, '2024-01-01 09:00:00')"),
         QStringLiteral("300")});
    EXPECT_FALSE(write.ok) << "another process committed under the program's read";
    // The peer must fail, and its error must name the lock as the reason.
    EXPECT_TRUE(write.err.contains(QStringLiteral("locked"))) << write.err.toStdString();
}

void SharedStation::endAndExpectRowsShared()
{
    ASSERT_TRUE(m_hold.has_value());
    const db::Status ended = main->commit();
    EXPECT_TRUE(ended.ok()) << ended.error().toStdString();
    m_hold.reset();
    // One more record after the commit. A separate process must then count every record, which
    // shows nothing was rolled back.
    const int written = addRecord();
    const PeerAnswer seen =
        runDbPeer({QStringLiteral("query"), mainPath, QStringLiteral("SELECT count(*) FROM AccessDatas")});
    ASSERT_TRUE(seen.ok) << seen.err.toStdString();
    EXPECT_EQ(seen.out.toStdString(), std::to_string(written)) << "rows the program wrote are lost to other stations";
    const PeerAnswer sound =
        runDbPeer({QStringLiteral("query"), mainPath, QStringLiteral("PRAGMA integrity_check")});
    ASSERT_TRUE(sound.ok) << sound.err.toStdString();
    EXPECT_EQ(sound.out.toStdString(), "ok");
}

} // namespace vt::test
