// The report data environment against a real main database and a backup
// file: what it points at and what it refuses, and the seven commands'
// column contracts as the print checks a window's rows against them.

#include "database/schema.h"
#include "reports/reportdata.h"
#include "reports/reportprint.h"
#include "reports/reportstatement.h"
#include "schemafixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace vt;
using vt::reports::PrintWindow;
using vt::reports::ReportPrinter;

namespace {

// A statement giving exactly the contract's columns, one row per access
// record of a panel, each column filled from the record's card number so
// the test can tell which file answered.
db::Statement statementFor(const ReportCommandContract &contract)
{
    QStringList select;
    for (const QString &column : contract.columns)
        select << QStringLiteral("a.[Kart ID] AS [%1]").arg(column);
    return {QStringLiteral("SELECT %1 FROM AccessDatas a WHERE a.[Panel ID] = :panel ORDER BY a.[Kayit No]")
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

TEST_F(ReportDataTest, PointsAtTheMainDatabaseAndAtABackup)
{
    ReportDataEnvironment env(mainPath + QStringLiteral(";"));
    ASSERT_TRUE(env.pointAtMainDatabase().ok());
    EXPECT_TRUE(env.isOpen());
    EXPECT_EQ(env.dataSource(), mainPath);
    const db::Status pointed = env.pointAtBackup(QStringLiteral(" ") + backupPath);
    ASSERT_TRUE(pointed.ok()) << pointed.error().toStdString();
    EXPECT_TRUE(env.isOpen());
    EXPECT_EQ(env.dataSource(), backupPath);
    ASSERT_TRUE(env.pointAtMainDatabase().ok());
    EXPECT_EQ(env.dataSource(), mainPath);
}

// The rows a window reads and holds print with its command's form when
// they carry every column the form binds to, on the main database and on a
// backup alike.
TEST_F(ReportDataTest, EachWindowsRowsPrintWhenTheyCarryItsCommandsColumns)
{
    ASSERT_EQ(ReportDataEnvironment::contracts().size(), 7);
    auto copy = db::Database::openBackupCopy(backupPath, ReportDataEnvironment::requiredTables(), mainPath);
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    for (PrintWindow window : {PrintWindow::CardHolder, PrintWindow::Visitor, PrintWindow::OtherEvents,
                               PrintWindow::PersonList, PrintWindow::FirstInLastOut, PrintWindow::UserInOut,
                               PrintWindow::VisitorsInOut}) {
        const ReportCommandContract *contract = nullptr;
        for (const ReportCommandContract &c : ReportDataEnvironment::contracts())
            if (QLatin1String(c.name) == reports::printCommand(window))
                contract = &c;
        ASSERT_NE(contract, nullptr) << int(window);
        SCOPED_TRACE(contract->name);
        const std::pair<const db::Database *, QList<int>> sources[] = {{&*mainDb, {1001, 1002}}, {&*copy, {2001}}};
        for (const auto &[from, cards] : sources) {
            db::RowSet rows;
            const db::Status read = reports::readReport(*from, statementFor(*contract), rows);
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            EXPECT_EQ(rows.columns(), contract->columns);
            EXPECT_EQ(firstColumn(&rows), cards);
            EXPECT_EQ(ReportPrinter::fits(window, rows), ReportPrinter::Fit::Fits);
        }
    }
}

// The staff list's form takes the plate under the attendance lists' name
// too (Plaka); a column missing under every name the form knows makes the
// rows another kind of report. The passage reports call the company
// Sirket, the staff lists Şirket.
TEST_F(ReportDataTest, RowsWithoutABoundColumnAreAnotherKindOfReport)
{
    const struct
    {
        PrintWindow window;
        const char *column, *as;
        ReportPrinter::Fit fit;
    } cases[] = {
        {PrintWindow::PersonList, "Plaka_Sicil", "Plaka", ReportPrinter::Fit::Fits},
        {PrintWindow::PersonList, "Plaka_Sicil", "Plaka_No", ReportPrinter::Fit::OtherKind},
        {PrintWindow::CardHolder, "Plaka_Sicil", "Plaka", ReportPrinter::Fit::OtherKind},
        {PrintWindow::PersonList, "Şirket", "Sirket", ReportPrinter::Fit::OtherKind},
        {PrintWindow::CardHolder, "Sirket", "Şirket", ReportPrinter::Fit::OtherKind},
        {PrintWindow::FirstInLastOut, "Son Kayıt", "Son", ReportPrinter::Fit::OtherKind},
    };
    for (const auto &c : cases) {
        const QString command = reports::printCommand(c.window);
        SCOPED_TRACE(testing::Message() << command.toStdString() << " " << c.column << " as " << c.as);
        for (const ReportCommandContract &contract : ReportDataEnvironment::contracts()) {
            if (QLatin1String(contract.name) != command)
                continue;
            db::Statement st = statementFor(contract);
            const QString bound = QStringLiteral("AS [%1]").arg(QString::fromUtf8(c.column));
            ASSERT_TRUE(st.sql.contains(bound));
            st.sql.replace(bound, QStringLiteral("AS [%1]").arg(QString::fromUtf8(c.as)));
            db::RowSet rows;
            ASSERT_TRUE(reports::readReport(*mainDb, st, rows).ok());
            EXPECT_EQ(ReportPrinter::fits(c.window, rows), c.fit);
        }
    }
}

// The window opens a chosen backup as a copy only read: nothing a
// statement asks of it is written.
TEST_F(ReportDataTest, TheBackupIsOnlyRead)
{
    ReportDataEnvironment env(mainPath);
    ASSERT_TRUE(env.pointAtBackup(backupPath).ok());
    {
        auto copy = db::Database::openBackupCopy(backupPath, ReportDataEnvironment::requiredTables(), mainPath);
        ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
        EXPECT_TRUE(copy->isReadOnly());
        db::RowSet rows;
        EXPECT_FALSE(reports::readReport(*copy,
                                         {QStringLiteral("DELETE FROM AccessDatas RETURNING [ID], [Panel ID], "
                                                         "[Kapi ID], [Gecis Tipi] AS [Gecis], [Kod] AS [Operasyon], "
                                                         "[Tarih]"),
                                          {}},
                                         rows)
                         .ok());
        EXPECT_FALSE(copy->exec(QStringLiteral("DELETE FROM AccessDatas")).ok());
    }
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
    ASSERT_TRUE(env.pointAtMainDatabase().ok());

    const QStringList before = folderContents();
    const QString missing = dir.filePath(QStringLiteral("Yedek/yok.db"));
    for (const QString &path : {missing, textFile, emptyFile, foreign, dir.path(), QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(env.pointAtBackup(path).ok());
        // The report cannot quietly go on with the file it read before.
        EXPECT_FALSE(env.isOpen());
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
