// The quick start's data folder: a fresh folder gets a main database whose
// slot 1 is the fake panel and whose sample card holders "Tümünü Gönder"
// sends there; a database that is already there is never touched.

#include "database/schema.h"
#include "mainwindow/datafolder.h"
#include "panelops_fixture.h"

#include "cardholders/cardholdersend.h"
#include "panels/panelloader.h"
#include "protocol/offlinerecords.h"
#include "samplerecords.h"

#include <QDir>
#include <QImage>

using namespace vt;
using namespace vt::mainwindow;
using vt::test::sentCounts;
using vt::test::sentIds;

namespace {

class SeedLoopbackFolder : public test::PanelOpsFixture
{
protected:
    // Each test seeds folders under its own names inside dir, so several can sit side by side.
    QString folderPath(const QString &name = QStringLiteral("station")) const { return dir.filePath(name); }

    // On failure it records a non-fatal failure and returns a default-constructed Database, so the
    // test continues.
    db::Database openSeeded(const QString &name = QStringLiteral("station"))
    {
        auto opened = db::Database::open(DataFolder(folderPath(name)).mainDatabase());
        EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
        return opened ? std::move(opened.value()) : db::Database();
    }

    // Each row becomes its cells joined by '|', e.g. "5|Elif|Şahin|1|0". A failed select returns a
    // one-item list holding the error text, so the comparison shows it.
    QStringList rows(db::Database &from, const QString &sql)
    {
        QStringList out;
        auto q = from.select(sql);
        if (!q)
            return {q.error()};
        while (q->next()) {
            QStringList cells;
            for (int c = 0; c < q->record().count(); ++c)
                cells << q->value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(SeedLoopbackFolder, AFreshFolderSendsItsSampleCardHoldersToTheFakePanel)
{
    fake::FakePanel panel;
    // Port 0 lets the system pick a free port; panel.port() hands the chosen one to the seed.
    ASSERT_TRUE(panel.listen(QHostAddress::LocalHost, 0));
    SeedOptions options;
    options.fakePanelPort = panel.port();
    const SeedReport report = seedLoopbackFolder(DataFolder(folderPath()), options);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_TRUE(report.made.contains(DataFolder(folderPath()).mainDatabase()));

    // The station's own database, as the main window loads it.
    db = openSeeded();
    EXPECT_EQ(rows(db, QStringLiteral("SELECT ID, Adi, Soyadi, [Grup No], [Kullanici Tipi] FROM Users ORDER BY ID")),
              (QStringList{"1|Ayşe|Yılmaz|1|0", "2|Mehmet|Demir|1|0", "3|Zeynep|Kaya|1|0", "4|Ali|Çelik|1|0",
                           "5|Elif|Şahin|1|0"}));
    EXPECT_EQ(rows(db, QStringLiteral("SELECT [Grup No], [Grup Adi] FROM GroupsMaster")), QStringList{"1|Genel"});
    // One row per slot, 1 to 64, for group 1.
    EXPECT_EQ(rows(db, QStringLiteral("SELECT COUNT(*), MIN([Panel No]), MAX([Panel No]) FROM GroupsDetail "
                                      "WHERE [Grup No] = 1")),
              QStringList{"64|1|64"})
        << "the group has its door-rights row on every slot, as the group editor writes a new one";
    EXPECT_EQ(rows(db, QStringLiteral("SELECT [Seri No] FROM GroupsDetail WHERE [Panel No] = 1")),
              QStringList{QString::number(0x1A2B)});
    ASSERT_TRUE(panels::loadPanelTable(db, table).opened);
    editor.rows = 5;
    // The next question the send asks is answered yes.
    messages.answerNext(true);

    EXPECT_EQ(cardholders::CardHolderSend(services()).cmdSendUserAll_Click({}), panels::RunOutcome::Completed);

    // All five sample card holders reach the panel, in ID order and in one batch of five.
    EXPECT_EQ(sentIds(panel), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sentCounts(panel), QList<int>{5});
    for (const fake::ReceivedFrame &f : panel.frames())
        EXPECT_EQ(f.address, protocol::headerAddress(0x1A, 0x2B, 1));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!"));
    expectClosedAndIdle();
}

// The fake panel program's sample access records name the fresh folder's
// card holders: every record's card holder is a Users row (whose card
// number the download stores with it), and every sample card holder
// appears among them.
TEST_F(SeedLoopbackFolder, TheFakePanelsSampleRecordsNameTheFreshFoldersCardHolders)
{
    SeedOptions options;
    // No panel listens here; this test only reads the seeded database and builds the record stream
    // itself.
    options.fakePanelPort = 5600;
    ASSERT_TRUE(seedLoopbackFolder(DataFolder(folderPath()), options).ok);
    db = openSeeded();

    // 300 sample records are packed under slot 1's address and split back into messages. Each one
    // is parsed and its user ID looked up in Users.
    const QByteArray stream = fake::FakePanel::recordStream(protocol::headerAddress(0x1A, 0x2B, 1),
                                                            fake::sampleRecords(300, QDateTime::currentDateTime()));
    const protocol::OfflineStreamSplit split = protocol::splitOfflineRecordStream(stream);
    ASSERT_EQ(split.messages.size(), 300u);
    QMap<qint64, int> perHolder;
    for (QByteArrayView message : split.messages) {
        const std::optional<protocol::OfflineAccessRecord> r = protocol::parseOfflineRecordReply(message);
        ASSERT_TRUE(r.has_value()) << message.toByteArray().toStdString();
        auto card = db.scalar(QStringLiteral("SELECT [Kart ID] FROM Users WHERE ID = :id"),
                              {{QStringLiteral(":id"), r->userId}});
        // A user ID with no Users row gives 0 here, which fails the greater-than check.
        EXPECT_GT(card ? card.value().toLongLong() : 0, 0) << "record of card holder " << r->userId << " names nobody";
        ++perHolder[r->userId];
    }
    // QMap keys come out sorted, so this demands that exactly IDs 1 to 5 appear, each at least
    // once.
    EXPECT_EQ(perHolder.keys(), (QList<qint64>{1, 2, 3, 4, 5}));
}

TEST_F(SeedLoopbackFolder, OnlyADatabaseTheSeedCreatesGetsTheSamples)
{
    SeedOptions options;
    options.fakePanelPort = 0;

    // A station's own database, already there: left as it is.
    const DataFolder own(folderPath(QStringLiteral("own")));
    ASSERT_TRUE(QDir().mkpath(own.path()));
    {
        // The database is created with the schema and given user 77 before seeding. The seed must
        // report success without listing it as made.
        auto created = schema::createMainDatabase(own.mainDatabase());
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        ASSERT_TRUE(created.value().exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (77, 5, 'Kendi')")));
    }
    const SeedReport report = seedLoopbackFolder(own, options);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_FALSE(report.made.contains(own.mainDatabase()));
    {
        db::Database stored = openSeeded(QStringLiteral("own"));
        EXPECT_EQ(rows(stored, QStringLiteral("SELECT ID, Adi FROM Users")), QStringList{"77|Kendi"});
        EXPECT_EQ(rows(stored, QStringLiteral("SELECT COUNT(*) FROM GroupsMaster")), QStringList{"0"});
        EXPECT_EQ(rows(stored, QStringLiteral("SELECT COUNT(*) FROM GroupsDetail")), QStringList{"0"});
    }

    // A seeded folder the newcomer changed: a second start brings nothing back.
    const DataFolder changed(folderPath(QStringLiteral("changed")));
    // Seeded once, then user 3 is deleted. A second seed must neither bring user 3 back nor add a
    // second group or more detail rows.
    ASSERT_TRUE(seedLoopbackFolder(changed, options).ok);
    {
        db::Database seeded = openSeeded(QStringLiteral("changed"));
        ASSERT_TRUE(seeded.exec(QStringLiteral("DELETE FROM Users WHERE ID = 3")));
    }
    ASSERT_TRUE(seedLoopbackFolder(changed, options).ok);
    {
        db::Database seeded = openSeeded(QStringLiteral("changed"));
        EXPECT_EQ(rows(seeded, QStringLiteral("SELECT ID FROM Users ORDER BY ID")), (QStringList{"1", "2", "4", "5"}));
        EXPECT_EQ(rows(seeded, QStringLiteral("SELECT COUNT(*) FROM GroupsMaster")), QStringList{"1"});
        EXPECT_EQ(rows(seeded, QStringLiteral("SELECT COUNT(*) FROM GroupsDetail")), QStringList{"64"});
    }

    // Without samples (the screenshot tools bring their own).
    const DataFolder bare(folderPath(QStringLiteral("bare")));
    // With sample card holders off, the folder gets neither users nor the group.
    options.sampleCardHolders = false;
    ASSERT_TRUE(seedLoopbackFolder(bare, options).ok);
    {
        db::Database stored = openSeeded(QStringLiteral("bare"));
        EXPECT_EQ(rows(stored, QStringLiteral("SELECT COUNT(*) FROM Users")), QStringList{"0"});
        EXPECT_EQ(rows(stored, QStringLiteral("SELECT COUNT(*) FROM GroupsMaster")), QStringList{"0"});
    }
}

// A fresh folder gets the language database, copied whole.
TEST_F(SeedLoopbackFolder, AFreshFolderGetsACopyOfTheLanguageDatabase)
{
    SeedOptions options;
    // The source is a small language database with the ChLS and ChPO tables and one row. The copy
    // is opened read-only, naming both tables, and must hold that same row.
    options.languageDatabaseSource = dir.filePath(QStringLiteral("source-lang.db"));
    ASSERT_TRUE(db::Database::create(options.languageDatabaseSource,
                                     {QStringLiteral("CREATE TABLE ChLS (Turkce TEXT, Ingilizce TEXT)"),
                                      QStringLiteral("CREATE TABLE ChPO (FName TEXT, OName TEXT, Turkce TEXT)"),
                                      QStringLiteral("INSERT INTO ChLS VALUES ('Kapı', 'Door')")})
                    .ok());

    const DataFolder fresh(folderPath());
    const SeedReport report = seedLoopbackFolder(fresh, options);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_TRUE(report.made.contains(fresh.languageDatabase()));
    auto copy = db::Database::openReadOnly(fresh.languageDatabase(), {QStringLiteral("ChLS"), QStringLiteral("ChPO")});
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    EXPECT_EQ(rows(copy.value(), QStringLiteral("SELECT Turkce, Ingilizce FROM ChLS")), QStringList{"Kapı|Door"});
}

} // namespace
