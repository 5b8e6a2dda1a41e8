#pragma once

// The station's main database as other stations share it, for tests that
// check the program keeps its locks on the file: the real schema in a
// folder of the test's own, the main connection in the rollback journal,
// and other processes (vt_test_dbpeer) that look at the file meanwhile.
//
// In the rollback journal an idle connection holds no lock. The program
// holds one while it reads (the file's shared lock) and while it writes
// (its reserved lock, with the -journal file beside the database), so the
// checks run inside a read and inside a write of the main connection:
//
//     SharedStation s(folder);
//     s.begin(SharedStation::Hold::Write);
//     ... whatever may open the file ...
//     s.expectLockKept();
//     s.endAndExpectRowsShared();
//
// A process that opens and closes the file with a plain descriptor loses
// every POSIX lock it holds on it, SQLite's included. Another station then
// takes the journal of the program's write for a crashed writer's, rolls it
// back and deletes it, or commits under the program's read.

#include "database/database.h"
#include "dbpeerprocess.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

namespace vt::test {


// The inode of path, 0 when there is no such file (a stat: opens nothing).
ino_t inodeOf(const QString &path);

class SharedStation
{
public:
    enum class Hold { Read, Write };

    // The main database in folder (made when missing), opened in the
    // rollback journal.
    explicit SharedStation(const QString &folder);

    // One access record through the main connection; how many the program
    // has written.
    int addRecord();

    // Begins a read (the file's shared lock held to its end) or a write (a
    // record written, the journal on disk) on the main connection.
    void begin(Hold hold);
    // What another station must see meanwhile: the program holds its lock;
    // in a write, another process's open and close leaves the journal; in
    // a read, another process cannot commit.
    void expectLockKept();
    // Ends what begin() began, writes one more record and asks a third
    // process how many the file holds.
    void endAndExpectRowsShared();

    QString journal() const { return mainPath + QStringLiteral("-journal"); }

    QString folder;
    QString mainPath;
    std::optional<db::Database> main;
    int records = 0;

private:
    std::optional<Hold> m_hold;
    ino_t m_journal = 0;
};

inline const char *holdName(SharedStation::Hold hold)
{
    return hold == SharedStation::Hold::Read ? "while the program reads" : "while the program writes";
}

} // namespace vt::test
