// The report data environment against a real main database and a backup
// file: the seven commands, their column contracts, and what is refused.

#include "database/schema.h"
#include "reports/reportdata.h"
#include "schemafixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace vt;

namespace {

// A statement giving exactly the contract's columns, one row per access
// record of a panel, each column filled from the record's card number so
// the test can tell which file answered.
db::Statement statementFor(const ReportCommandContract &contract)
{
    QStringList select;
    for (const QString &column : contract.columns)
        select << QStringLiteral("a.[Kart ID] AS [%1]").arg(column);
    return {QStringLiteral("SELECT %1 FROM AccessDatas a WHERE a.[Panel ID] = :panel ORDER BY a.[Kayit No];")
                .arg(select.join(QStringLiteral(", "))),
            {{QStringLiteral(":panel"), 1}}};
}

class ReportDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        mainPath = dir.filePath(QStringLiteral("VT480_DB200.db"));
        mainDb.emplace(test::copySchemaDatabase(mainPath));
        ASSERT_TRUE(mainDb->isOpen());
        for (int card : {1001, 1002})
            insertRecord(*mainDb, card);

        QDir().mkpath(dir.filePath(QStringLiteral("Yedek")));
        backupPath = dir.filePath(QStringLiteral("Yedek/Yedek-01_01_2024 - 120000.db"));
        db::OpenOptions rollback;
        rollback.journal = db::JournalMode::Rollback;
        db::Database backup = test::copySchemaDatabase(backupPath, rollback);
        ASSERT_TRUE(backup.isOpen());
        insertRecord(backup, 2001);
    }

    static void insertRecord(db::Database &db, int card)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [Kart ID], [Tarih]) "
                                           "VALUES (1, 1, :card, '2024-01-01 08:00:00')"),
                            {{QStringLiteral(":card"), card}})
                        .ok());
    }

    static QList<int> firstColumn(const db::RowSet *rs)
    {
        QList<int> values;
        for (int r = 0; rs && r < rs->rowCount(); ++r)
            values << rs->value(r, 0).toInt();
        return values;
    }

    QStringList folderContents() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString mainPath;
    QString backupPath;
    std::optional<db::Database> mainDb;
};

TEST_F(ReportDataTest, InitialisationTakesTheMainPathWithoutBlanksOrSemicolon)
{
    ReportDataEnvironment env(QStringLiteral("  ") + mainPath + QStringLiteral(";  "));
    EXPECT_EQ(env.dataSource(), mainPath);
    EXPECT_FALSE(env.isOpen()); // nothing is opened yet
    EXPECT_TRUE(env.pointAtMainDatabase().ok());
    EXPECT_TRUE(env.isOpen());
}

TEST_F(ReportDataTest, EveryCommandRunsOnTheMainDatabaseAndOnABackup)
{
    ASSERT_EQ(ReportDataEnvironment::contracts().size(), 7);
    ReportDataEnvironment env(mainPath + QStringLiteral(";"));
    for (const ReportCommandContract &contract : ReportDataEnvironment::contracts()) {
        const QString name = QString::fromLatin1(contract.name);
        SCOPED_TRACE(contract.name);
        ASSERT_TRUE(env.setCommand(name, statementFor(contract)).ok());

        ASSERT_TRUE(env.pointAtMainDatabase().ok());
        const db::Status onMain = env.run(name);
        ASSERT_TRUE(onMain.ok()) << onMain.error().toStdString();
        const db::RowSet *rs = env.recordset(name);
        ASSERT_NE(rs, nullptr);
        for (int i = 0; i < contract.columns.size(); ++i)
            EXPECT_EQ(rs->columns().value(i), contract.columns.at(i));
        EXPECT_EQ(firstColumn(rs), (QList<int>{1001, 1002}));

        const db::Status pointed = env.pointAtBackup(backupPath);
        ASSERT_TRUE(pointed.ok()) << pointed.error().toStdString();
        EXPECT_FALSE(env.isRecordsetOpen(name)); // re-pointing closes the recordsets
        ASSERT_TRUE(env.run(name).ok());
        EXPECT_EQ(firstColumn(env.recordset(name)), QList<int>{2001});
    }
}

TEST_F(ReportDataTest, TheStaffListCommandTakesThePlateUnderEitherName)
{
    ReportDataEnvironment env(mainPath);
    ASSERT_TRUE(env.pointAtMainDatabase().ok());
    // The attendance lists call the plate Plaka; only the staff list
    // command accepts that for Plaka_Sicil.
    const struct { const char *command, *as; bool accepted; } cases[] = {
        {"repPersonelListesi", "Plaka", true},
        {"repPersonelListesi", "Plaka_No", false},
        {"repGenel", "Plaka", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.as);
        const QString name = QString::fromLatin1(c.command);
        for (const ReportCommandContract &contract : ReportDataEnvironment::contracts()) {
            if (QLatin1String(contract.name) != name)
                continue;
            db::Statement st = statementFor(contract);
            st.sql.replace(QStringLiteral("AS [Plaka_Sicil]"), QStringLiteral("AS [%1]").arg(QLatin1String(c.as)));
            ASSERT_TRUE(env.setCommand(name, st).ok());
        }
        EXPECT_EQ(env.run(name).ok(), c.accepted);
        EXPECT_EQ(env.isRecordsetOpen(name), c.accepted);
    }
}

TEST_F(ReportDataTest, AResultWithoutTheBoundColumnsIsRefused)
{
    ReportDataEnvironment env(mainPath);
    ASSERT_TRUE(env.pointAtMainDatabase().ok());
    // The passage reports call the company Sirket, the staff lists Şirket;
    // letter case counts too.
    const struct { const char *command, *column, *wrong; } cases[] = {
        {"repPersonelListesi", "Şirket", "Sirket"},
        {"repGenel", "Sirket", "Şirket"},
        {"repUserInOut", "Adi", "adi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const QString name = QString::fromLatin1(c.command);
        for (const ReportCommandContract &contract : ReportDataEnvironment::contracts()) {
            if (QLatin1String(contract.name) != name)
                continue;
            db::Statement st = statementFor(contract);
            st.sql.replace(QStringLiteral("AS [%1]").arg(QString::fromUtf8(c.column)),
                           QStringLiteral("AS [%1]").arg(QString::fromUtf8(c.wrong)));
            ASSERT_TRUE(env.setCommand(name, st).ok());
        }
        EXPECT_FALSE(env.run(name).ok());
        EXPECT_FALSE(env.isRecordsetOpen(name));
    }
}

TEST_F(ReportDataTest, SortsAnOpenRecordsetByOneOfItsColumns)
{
    ReportDataEnvironment env(mainPath);
    ASSERT_TRUE(env.pointAtMainDatabase().ok());
    ASSERT_TRUE(env.setCommand(QStringLiteral("repOther"),
                               {QStringLiteral("SELECT [Kart ID] AS [ID], [Panel ID], [Kapi ID], [Gecis Tipi] AS "
                                               "[Gecis], 'x' AS [Operasyon], [Tarih], -[Kart ID] AS [Ters] "
                                               "FROM AccessDatas"), {}})
                    .ok());
    ASSERT_TRUE(env.run(QStringLiteral("repOther")).ok());
    EXPECT_EQ(firstColumn(env.recordset(QStringLiteral("repOther"))), (QList<int>{1001, 1002}));
    ASSERT_TRUE(env.setSort(QStringLiteral("repOther"), QStringLiteral("Ters")).ok());
    EXPECT_EQ(firstColumn(env.recordset(QStringLiteral("repOther"))), (QList<int>{1002, 1001}));
    // Only a column of the result can order it.
    EXPECT_FALSE(env.setSort(QStringLiteral("repOther"), QStringLiteral("Ters] DESC; DROP TABLE Users; --")).ok());
    EXPECT_TRUE(mainDb->hasTable(QStringLiteral("Users")));
    env.closeRecordset(QStringLiteral("repOther"));
    EXPECT_FALSE(env.isRecordsetOpen(QStringLiteral("repOther")));
    EXPECT_FALSE(env.setSort(QStringLiteral("repOther"), QStringLiteral("ID")).ok());
}

TEST_F(ReportDataTest, UnknownCommandsAreRefused)
{
    ReportDataEnvironment env(mainPath);
    ASSERT_TRUE(env.pointAtMainDatabase().ok());
    EXPECT_FALSE(env.setCommand(QStringLiteral("repYok"), {QStringLiteral("SELECT 1"), {}}).ok());
    EXPECT_FALSE(env.run(QStringLiteral("repYok")).ok());
    EXPECT_FALSE(env.run(QStringLiteral("repGenel")).ok()); // no statement set yet
}

TEST_F(ReportDataTest, TheBackupIsOnlyRead)
{
    ReportDataEnvironment env(mainPath);
    ASSERT_TRUE(env.pointAtBackup(backupPath).ok());
    ASSERT_TRUE(env.setCommand(QStringLiteral("repOther"),
                               {QStringLiteral("DELETE FROM AccessDatas RETURNING [ID], [Panel ID], [Kapi ID], "
                                               "[Gecis Tipi] AS [Gecis], [Kod] AS [Operasyon], [Tarih]"), {}})
                    .ok());
    EXPECT_FALSE(env.run(QStringLiteral("repOther")).ok());
    auto check = db::Database::openReadOnly(backupPath, {});
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check->scalar(QStringLiteral("SELECT count(*) FROM AccessDatas"))->toInt(), 1);
}

// The chosen backup is one of the files the program holds while a report
// reads it: nothing the operator names (a PDF, a picture) may be written
// over it or read from it meanwhile. Let go, it is an ordinary file again.
TEST_F(ReportDataTest, TheChosenBackupIsKnownAsAnOpenDatabaseWhileTheReportHoldsIt)
{
    {
        ReportDataEnvironment env(mainPath);
        ASSERT_FALSE(db::isFileOfOpenDatabase(backupPath));
        ASSERT_TRUE(env.pointAtBackup(backupPath).ok());
        EXPECT_TRUE(db::isFileOfOpenDatabase(backupPath));
        EXPECT_FALSE(db::isFileWrittenHere(backupPath));
        ASSERT_TRUE(env.pointAtMainDatabase().ok());
        EXPECT_FALSE(db::isFileOfOpenDatabase(backupPath));
        ASSERT_TRUE(env.pointAtBackup(backupPath).ok());
    }
    EXPECT_FALSE(db::isFileOfOpenDatabase(backupPath));
}

// The main database picked as the backup is read as the live file it is:
// the report counts what its log holds and what is committed meanwhile.
TEST_F(ReportDataTest, TheMainDatabasePickedAsTheBackupIsReadLive)
{
    const ReportCommandContract &contract = ReportDataEnvironment::contracts().at(2);
    const QString command = QString::fromLatin1(contract.name);
    const std::pair<const char *, db::JournalMode> modes[] = {{"delete", db::JournalMode::Rollback},
                                                              {"wal", db::JournalMode::Wal}};
    for (const auto &[mode, journal] : modes) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(mainDb->scalar(QStringLiteral("PRAGMA journal_mode=") + QLatin1String(mode))->toString(),
                  QLatin1String(mode));
        ASSERT_TRUE(mainDb->exec(QStringLiteral("DELETE FROM AccessDatas WHERE [Kart ID] > 1002")).ok());
        insertRecord(*mainDb, 1003);   // in WAL mode, in the log only

        ReportDataEnvironment env(mainPath, QStringLiteral("live-backup"));
        ASSERT_TRUE(env.setCommand(command, statementFor(contract)).ok());
        const db::Status pointed = env.pointAtBackup(QStringLiteral(" ") + mainPath);
        ASSERT_TRUE(pointed.ok()) << pointed.error().toStdString();
        ASSERT_TRUE(env.run(command).ok());
        EXPECT_EQ(firstColumn(env.recordset(command)), (QList<int>{1001, 1002, 1003}));
        {
            db::OpenOptions options;
            options.journal = journal;
            auto another = db::Database::open(mainPath, options);
            ASSERT_TRUE(another.ok()) << another.error().toStdString();
            insertRecord(*another, 1004);
        }
        ASSERT_TRUE(env.run(command).ok());
        EXPECT_EQ(firstColumn(env.recordset(command)), (QList<int>{1001, 1002, 1003, 1004}))
            << "a row another connection committed";
    }
}

TEST_F(ReportDataTest, FilesThatAreNotOurDatabasesAreRefusedAndNothingIsCreated)
{
    const QString textFile = dir.filePath(QStringLiteral("notes.db"));
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database\n");
    }
    // SQLite would take an empty file for an empty database.
    const QString emptyFile = dir.filePath(QStringLiteral("empty.db"));
    {
        QFile f(emptyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString foreign = dir.filePath(QStringLiteral("foreign.db"));
    ASSERT_TRUE(db::Database::create(foreign, {QStringLiteral("CREATE TABLE Other (x INTEGER)")}).ok());

    ReportDataEnvironment env(mainPath);
    ASSERT_TRUE(env.setCommand(QStringLiteral("repOther"), statementFor(ReportDataEnvironment::contracts().at(2))).ok());
    ASSERT_TRUE(env.pointAtMainDatabase().ok());
    ASSERT_TRUE(env.run(QStringLiteral("repOther")).ok());

    const QStringList before = folderContents();
    const QString missing = dir.filePath(QStringLiteral("Yedek/yok.db"));
    for (const QString &path : {missing, textFile, emptyFile, foreign, dir.path(), QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(env.pointAtBackup(path).ok());
        // The report cannot quietly go on with the file it read before.
        EXPECT_FALSE(env.isOpen());
        EXPECT_FALSE(env.isRecordsetOpen(QStringLiteral("repOther")));
        EXPECT_FALSE(env.run(QStringLiteral("repOther")).ok());
    }
    // The operator learns why, whether the report reads a backup or the
    // main database.
    for (const QString &path : {textFile, emptyFile}) {
        SCOPED_TRACE(path.toStdString());
        const QString why = QStringLiteral("Not a database file: ") + path;
        EXPECT_EQ(env.pointAtBackup(path).error(), why);
        EXPECT_EQ(ReportDataEnvironment(path, QStringLiteral("other")).pointAtMainDatabase().error(), why);
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(folderContents(), before);
    QFile f(textFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database\n"));
    EXPECT_EQ(QFileInfo(emptyFile).size(), 0);

    ReportDataEnvironment noPath(QStringLiteral("   "));
    EXPECT_FALSE(noPath.pointAtMainDatabase().ok());
}

} // namespace
