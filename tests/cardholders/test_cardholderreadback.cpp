// Reading card holders back ("Tümünü Al", "Seçileni Al") from a fake
// panel's card memory into a real Users table: what is written, what is
// left alone, what the operator is asked, and what stays after a stop.

#include "cardholders/cardholderreadback.h"
#include "cardholders/cardholdersend.h"
#include "panelops_fixture.h"
#include "protocol/cardholdercommands.h"

#include <algorithm>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

using namespace vt;
using namespace vt::cardholders;
using namespace vt::panels;
using vt::test::sentIds;

namespace {

// The panel's own columns of a row, in a fixed order, as text.
const QStringList kPanelColumns = {"Kart ID",           "Sifre",           "Gecis Modu",
                                   "Grup No",           "Grup Takvimi Aktif", "Gecici Grup Aktif",
                                   "Grup Takvimi No",   "Gecici Grup No",  "Gecici Grup Saat",
                                   "Gecici Grup Tarih"};

// Another station's connection to the same file, with a short busy wait:
// a write it makes fails while this station holds a write transaction.
class OtherStation
{
public:
    // Each instance registers its own connection under a fresh UUID name. The 200 ms busy timeout
    // makes a write that meets this station's lock fail after a short wait instead of waiting
    // long.
    explicit OtherStation(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        c.setDatabaseName(path);
        c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
        c.open();
    }
    // The connection is closed and then removed by name; no QSqlDatabase handle of this object is
    // still held at that point.
    ~OtherStation()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The error of one statement; empty when it went through.
    QString exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) ? QString() : q.lastError().text();
    }
    int count(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        // Returns the first column of the first row as an int, or -1 when the statement fails or
        // gives no row.
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

private:
    QString m_name;
};

class ReadbackTest : public test::PanelOpsFixture
{
protected:
    // Each call runs a fresh CardHolderReadback over services(). The focusFirst callback records
    // in *focused whether the readback asked for the focus in the first box; with a null pointer
    // the request is ignored.
    RunOutcome readRange(const QString &first, const QString &last, bool *focused = nullptr)
    {
        IdRangeInput in;
        in.first = first;
        in.last = last;
        in.focusFirst = [focused] {
            if (focused)
                *focused = true;
        };
        return CardHolderReadback(services()).cmdReceiveUser_Click(in);
    }
    RunOutcome readSelected() { return CardHolderReadback(services()).cmdReceiveUserSelected_Click(); }

    // Selects the ten panel columns in the order of kPanelColumns, bracketed because the names
    // hold spaces. NULL comes out as "<null>", so it can be told apart from an empty value. With
    // no row for the ID the list is empty.
    QStringList panelColumns(int id)
    {
        QStringList cols;
        for (const QString &c : kPanelColumns)
            cols << "[" + c + "]";
        auto q = db.select(QStringLiteral("SELECT %1 FROM Users WHERE ID = :id").arg(cols.join(", ")), {{":id", id}});
        QStringList out;
        if (q && q->next())
            for (int i = 0; i < kPanelColumns.size(); ++i)
                out << (q->isNull(i) ? QStringLiteral("<null>") : q->value(i).toString());
        return out;
    }

    // The column name is put into the SQL text as it is, so only known column names are passed.
    QString column(int id, const QString &name)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM Users WHERE ID = :id").arg(name), {{":id", id}}).toString();
    }
    int rowsWithId(int id)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID = :id"), {{":id", id}}).toInt();
    }

    // What "%UC" gives for a card holder the panel holds: the record the
    // send builds for a row with these values.
    static QByteArray record(int id, const QByteArray &card)
    {
        return QByteArray::number(id).rightJustified(5, '0') + card + "1234" + "01" + "0003" + "1" + "0" + "2"
            + "0000" + "1745" + "150725";
    }
};

TEST_F(ReadbackTest, CardHoldersSentAndReadBackKeepTheirValues)
{
    // The values vary with the ID so a read that swaps IDs would show. For example, ID 7 gets Kart
    // ID 9000000259, Sifre 917 and Gecis Modu 2.
    for (int id = 1; id <= 50; ++id) {
        addHolder(id, {{"Kart ID", qlonglong(9000000000LL + id * 37)},
                       {"Sifre", (id * 131) % 10000},
                       {"Gecis Modu", 1 + id % 3},
                       {"Grup No", 1 + id % 40},
                       {"Grup Takvimi Aktif", id % 2 ? -1 : 0},
                       {"Grup Takvimi No", 1 + id % 8},
                       {"Gecici Grup Aktif", id % 3 ? 0 : -1},
                       {"Gecici Grup No", id % 5},
                       {"Gecici Grup Saat", QTime(id % 24, (id * 7) % 60).toString("HH:mm:ss")},
                       {"Gecici Grup Tarih", QDate(2025, 1 + id % 12, 1 + id % 28).toString("yyyy-MM-dd")},
                       {"Resim", QStringLiteral("r%1.jpg").arg(id)},
                       {"Plaka", QStringLiteral("34 AB %1").arg(id)}});
    }
    fake::FakePanel &p = addPanel(1);
    p.keepCards();
    // The single yes answers the send's question, so all 50 reach the panel first.
    messages.answerNext(true);
    ASSERT_EQ(CardHolderSend(services()).cmdSendUserAll_Click({}), RunOutcome::Completed);
    ASSERT_EQ(p.cards().size(), 50);
    EXPECT_EQ(p.cardCount(), 50);

    // What the send put on the panel is taken from the table, before the table is blanked, so it
    // can be compared after the read.
    std::map<int, QStringList> sent;
    for (int id = 1; id <= 50; ++id)
        sent[id] = panelColumns(id);
    const QStringList before = usersDump();
    // The ten panel columns are blanked so only the read can bring them back; the photo, plate and
    // name columns are left as they were.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE Users SET [Kart ID] = 0, Sifre = NULL, [Gecis Modu] = 0, [Grup No] = 0, "
                                       "[Grup Takvimi Aktif] = 0, [Gecici Grup Aktif] = 0, [Grup Takvimi No] = 0, "
                                       "[Gecici Grup No] = 0, [Gecici Grup Saat] = NULL, [Gecici Grup Tarih] = NULL"))
                    .ok());
    // Clearing the records keeps the send's messages, progress and frames out of the checks below.
    clearRecords();
    messages.answerNext(true);

    EXPECT_EQ(readRange("1", "50"), RunOutcome::Completed);

    for (int id = 1; id <= 50; ++id)
        EXPECT_EQ(panelColumns(id), sent[id]) << "ID " << id;
    // The whole table equals the dump taken before the blanking, so the read wrote the same values
    // back and nothing more.
    EXPECT_EQ(usersDump(), before) << "names, photos and every other column as they were";
    EXPECT_EQ(messages.texts(),
              (QStringList{"1 - 50 arasındaki kullanıcıları almak istiyor musunuz?\r\nÖnemli Not: Mevcut kullanıcı "
                           "listesi güncellenecek!",
                           "Tüm işlemler tamamlandı!"}));
    EXPECT_EQ(refreshes, 1);
    // The progress window is shown for 50 IDs; entry 50, the last step after "show 50", is 50.
    EXPECT_EQ(progress.events.first(), "show 50");
    EXPECT_EQ(progress.events.at(50), "50");
    EXPECT_EQ(sentIds(p, "UC").size(), 50);
    expectClosedAndIdle();
}

TEST_F(ReadbackTest, AnEmptySlotIsLeftAloneAndAnUnknownIdIsAddedOnce)
{
    // Holder 2 has card 222 in the table, but the panel holds cards only in slots 1 and 3, so slot
    // 2 is empty.
    addHolder(2, {{"Kart ID", 222}});
    fake::FakePanel &p = addPanel(1);
    p.keepCards();
    p.setCard(1, record(1, "0000004444"));
    p.setCard(3, record(3, "0000005555"));
    addHolder(1, {{"Kart ID", 1}});
    // The first row of the dump is kept here and compared again after both reads.
    const QString row2 = usersDump().first();

    // The second pass reads ID 3 again after the first pass added it, so it must update that row
    // instead of adding another.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        clearRecords();
        messages.answerNext(true);
        EXPECT_EQ(readRange("1", "3"), RunOutcome::Completed);
        // Only the confirmation and the closing message are shown in each pass.
        EXPECT_EQ(messages.texts().size(), 2) << "no question for the empty slot";
    }

    EXPECT_EQ(usersDump().first(), row2) << "ID 2's slot is empty on the panel: its row stays";
    EXPECT_EQ(column(1, "Kart ID"), "4444");
    EXPECT_EQ(rowsWithId(3), 1) << "added once, however often it is read";
    EXPECT_EQ(column(3, "Kart ID"), "5555");
    EXPECT_EQ(column(3, "Gecici Grup Saat"), "17:45:00");
    EXPECT_EQ(column(3, "Gecici Grup Tarih"), "2025-07-15");
    // The row added for ID 3 has an empty name.
    EXPECT_TRUE(column(3, "Adi").isEmpty());
}

TEST_F(ReadbackTest, FailedIdsAskAndAreNeverWritten)
{
    // The table starts with cards 10, 20, 30 and 40 for IDs 1 to 4.
    for (int id = 1; id <= 4; ++id)
        addHolder(id, {{"Kart ID", id * 10}});
    fake::FakePanel &p = addPanel(1);
    p.keepCards();
    p.setCard(1, record(1, "0000000101"));
    p.setCard(2, record(2, "12345A7890")); // Val reads it as a card; it is no number
    p.setCard(3, record(3, "0000000303"));
    p.setCard(4, record(4, "0000000404"));
    p.setCard(5, record(5, "0000000000")); // a card below 1 writes nothing and asks nothing
    // The database refuses the write of ID 3.
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse3 BEFORE UPDATE ON Users WHEN NEW.ID = 3 "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                    .ok());
    // Three yes answers: one to the confirmation and one each to the go-on questions for IDs 2 and
    // 3.
    messages.answerNext({true, true, true});

    EXPECT_EQ(readRange("1", "5"), RunOutcome::Completed);

    EXPECT_EQ(messages.texts(),
              (QStringList{"1 - 5 arasındaki kullanıcıları almak istiyor musunuz?\r\nÖnemli Not: Mevcut kullanıcı "
                           "listesi güncellenecek!",
                           "2 nolu kullanıcının bilgileri alınamadı, Devam etmek istiyoru musunuz?",
                           "3 nolu kullanıcının bilgileri alınamadı, Devam etmek istiyoru musunuz?",
                           "Tüm işlemler tamamlandı!"}));
    EXPECT_EQ(column(1, "Kart ID"), "101");
    // ID 2's card did not parse and ID 3's write was refused, so both keep their old cards, 20 and
    // 30.
    EXPECT_EQ(column(2, "Kart ID"), "20") << "never the previous ID's card";
    EXPECT_EQ(column(3, "Kart ID"), "30");
    EXPECT_EQ(column(4, "Kart ID"), "404");
    // The zero card of ID 5 adds no row.
    EXPECT_EQ(rowsWithId(5), 0);
}

TEST_F(ReadbackTest, ASilentPanelAsksPerIdAndNoRefreshesWithoutTheClosingMessage)
{
    addHolder(1);
    fake::FakePanel &p = addPanel(1);
    p.silent("UC");
    const QStringList before = usersDump();
    // Yes to the confirmation, yes after ID 1 fails, then no after ID 2 fails. The run stops
    // there, so ID 3 is never sent.
    messages.answerNext({true, true, false});

    EXPECT_EQ(readRange("1", "3"), RunOutcome::Stopped);

    EXPECT_EQ(sentIds(p, "UC"), (QList<int>{1, 2}));
    EXPECT_EQ(messages.texts(),
              (QStringList{"1 - 3 arasındaki kullanıcıları almak istiyor musunuz?\r\nÖnemli Not: Mevcut kullanıcı "
                           "listesi güncellenecek!",
                           "1 nolu kullanıcının bilgileri alınamadı, Devam etmek istiyoru musunuz?",
                           "2 nolu kullanıcının bilgileri alınamadı, Devam etmek istiyoru musunuz?"}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(progress.events, (QStringList{"show 3", "1", "hide"}));
    // The silent panel gave nothing to write, so the table is unchanged.
    EXPECT_EQ(usersDump(), before);
    expectClosedAndIdle();
}

TEST_F(ReadbackTest, TheRangeIsCheckedBeforeTheConfirmation)
{
    struct Case
    {
        const char *first;
        const char *last;
        bool passes;
    };
    // The cases show that 1 to 20000 is the largest range accepted. A 0 start, a last ID over
    // 20000, a reversed range, text and an empty box are all refused.
    const Case cases[] = {
        {"1", "20000", true}, {"5", "5", true}, {"0", "5", false},   {"1", "20001", false},
        {"9", "3", false},    {"abc", "5", false}, {"", "5", false},
    };
    fake::FakePanel &p = addPanel(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " - " + c.last);
        clearRecords();
        bool focused = false;
        // A no is queued for the confirmation, so an accepted range also ends Declined; only the
        // one message shown tells the two paths apart.
        messages.answerNext(false); // No to the confirmation, if it comes

        EXPECT_EQ(readRange(c.first, c.last, &focused), RunOutcome::Declined);

        ASSERT_EQ(messages.texts().size(), 1);
        if (c.passes) {
            EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("%1 - %2 arasındaki").arg(c.first, c.last)));
            EXPECT_FALSE(focused);
        } else {
            EXPECT_EQ(messages.texts()[0],
                      "İlk ID veya Son ID değerleri hatalı! Lütfen kontrol ediniz!\r\nİlk ID ve Son ID değerleri "
                      "20.000'den büyük olamaz. İlk ID değeri Son ID değerinden küçük olmalıdır.");
            // A refused range is shown as a plain message, not as a question, and it asks for the
            // focus in the first box.
            EXPECT_EQ(messages.shown()[0].kind, ScriptedMessages::Kind::Message);
            EXPECT_TRUE(focused);
        }
        // No connection is made in either path, so the range check and the confirmation both come
        // before any panel contact.
        EXPECT_EQ(p.connectionCount(), 0);
    }
}

TEST_F(ReadbackTest, AllPanelsBecomesTheSelectedPanelAfterTheScopeQuestion)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        fakes.clear();
        fake::FakePanel &other = addPanel(1);
        fake::FakePanel &current = addPanel(2);
        current.keepCards();
        current.setCard(5, record(5, "0000000555"));
        // Panel 2 is the current panel and scope index 1 is selected, the "all panels" scope named
        // by the test.
        table.setCurrentPanel(2);
        scope.select(1);
        clearRecords();
        const QStringList before = usersDump();
        // The first answer goes to the scope question and the second to the confirmation.
        messages.answerNext({yes, true});

        EXPECT_EQ(readRange("5", "5"), yes ? RunOutcome::Completed : RunOutcome::Declined);

        EXPECT_EQ(messages.texts().first(),
                  "Bu işlem sadece seçilen panel için yapılacak, Devam etmek istiyor musunuz?");
        // A yes moves the scope to index 0 and reads only the current panel; a no leaves the scope
        // at 1 and ends the run.
        EXPECT_EQ(scope.index(), yes ? 0 : 1);
        // The other panel is never contacted, whatever the answer.
        EXPECT_EQ(other.connectionCount(), 0);
        if (yes) {
            EXPECT_EQ(column(5, "Kart ID"), "555");
        } else {
            EXPECT_EQ(messages.texts().size(), 1);
            EXPECT_EQ(current.connectionCount(), 0);
            EXPECT_EQ(usersDump(), before);
        }
    }
}

TEST_F(ReadbackTest, TheSelectedRead)
{
    struct Case
    {
        const char *what;
        bool emptyList;          // the editor has no row: ID 1 is asked for
        QByteArray card;         // what the panel holds for the ID ("": nothing)
        bool silent;
        QStringList texts;       // after the confirmation
        QString cardAfter;       // Kart ID of the ID afterwards ("-": no row)
        int refreshes;
    };
    const QString ok = QStringLiteral("İşlem başarı ile tamamlandı!");
    const QString failed = QStringLiteral("Hata, İşlem tamamlanamadı!");
    const Case cases[] = {
        {"an empty list reads ID 1 and adds it", true, "0000000777", false, {ok}, "777", 1},
        {"the editor's card holder", false, "0000000888", false, {ok}, "888", 1},
        {"an empty slot: nothing, quietly", false, "", false, {}, "11", 0},
        {"a card of zeros: nothing, quietly", false, "0000000000", false, {}, "11", 0},
        {"a card that is no number", false, "12345A7890", false, {failed}, "11", 0},
        {"no reply", false, "0000000888", true, {failed}, "11", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        // Each case starts from an empty table and an empty editor.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM Users")).ok());
        editor.rows = 0;
        editor.shown.reset();
        // With the list empty, ID 1 is asked for; otherwise holder 4, with card 11, is shown.
        const int id = c.emptyList ? 1 : 4;
        if (!c.emptyList) {
            addHolder(4, {{"Kart ID", 11}});
            showHolder(4);
        }
        fake::FakePanel &p = addPanel(1);
        p.keepCards();
        // An empty card leaves the slot unset, so the panel holds nothing for the ID.
        if (!c.card.isEmpty())
            p.setCard(id, record(id, c.card));
        if (c.silent)
            p.silent("UC");
        clearRecords();
        messages.answerNext(true);

        readSelected();

        EXPECT_EQ(sentIds(p, "UC"), QList<int>{id});
        // mid(1) drops the confirmation, leaving only what the read said after it.
        EXPECT_EQ(messages.texts().mid(1), c.texts);
        EXPECT_EQ(c.cardAfter == "-" ? QString("-") : column(id, "Kart ID"), c.cardAfter);
        EXPECT_EQ(refreshes, c.refreshes);
        // Only a read that refreshed shows the ID again afterwards.
        EXPECT_EQ(shownAfterRead, c.refreshes ? QList<int>{id} : QList<int>{});
        EXPECT_EQ(logInDialogs, 0) << "no administrator gate";
        EXPECT_EQ(rowsWithId(id), c.cardAfter == "-" ? 0 : 1);
        expectClosedAndIdle();
    }
}

TEST_F(ReadbackTest, WhatWasReadBeforeAStopStays)
{
    for (int id = 1; id <= 5; ++id)
        addHolder(id, {{"Kart ID", id}});
    fake::FakePanel &p = addPanel(1);
    p.keepCards();
    // The panel holds cards 501 to 505 against the table's 1 to 5, so each row shows whether it
    // was read.
    for (int id = 1; id <= 5; ++id)
        p.setCard(id, record(id, QByteArray::number(500 + id).rightJustified(10, '0')));
    // When the third UC frame arrives, the cancel flag is set to -1, so the run stops after ID 3.
    QObject::connect(&p, &fake::FakePanel::frameReceived, &p, [&](const fake::ReceivedFrame &f) {
        if (f.code == "UC" && p.framesWithCode("UC").size() == 3)
            cancel = -1; // "İptal" in the daily job's window, meanwhile
    });
    messages.answerNext(true);

    EXPECT_EQ(readRange("1", "5"), RunOutcome::Cancelled);

    EXPECT_EQ(messages.texts().size(), 1) << "a cancel says nothing";
    EXPECT_EQ(refreshes, 0);
    // Another connection sees the first three: they were committed.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(db.path());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID, [Kart ID] FROM Users ORDER BY ID")));
        QStringList seen;
        while (q.next())
            seen << q.value(0).toString() + ":" + q.value(1).toString();
        EXPECT_EQ(seen, (QStringList{"1:501", "2:502", "3:503", "4:4", "5:5"}));
    }
    // The connection is removed after the scope above ends, so neither the handle nor the query is
    // still alive.
    QSqlDatabase::removeDatabase(name);
    // beginTransaction only succeeds when no transaction is open; the rollback then ends the
    // test's own transaction.
    EXPECT_TRUE(db.beginTransaction().ok()) << "no transaction was left open";
    db.rollback();
    expectClosedAndIdle();
}

// While "Tümünü Al" asks whether to go on after a failed ID, the file is
// free: another station's save goes through, and sees what was read before
// the question.
TEST_F(ReadbackTest, AnotherStationWritesWhileTheRangeAsks)
{
    for (int id = 1; id <= 4; ++id)
        addHolder(id, {{"Kart ID", id}});
    fake::FakePanel &p = addPanel(1);
    p.keepCards();
    for (int id = 1; id <= 4; ++id)
        p.setCard(id, record(id, QByteArray::number(500 + id).rightJustified(10, '0')));
    // The script leaves ID 3 unanswered, so the go-on question comes after IDs 1 and 2; the other
    // IDs get their stored records.
    p.setScript("UC", [&p](const fake::ReceivedFrame &f) {
        const int id = f.body.left(5).toInt();
        if (id == 3)
            return fake::Answer{}; // no answer: the question comes
        return fake::Answer{fake::FakePanel::reply(f, p.cards().value(id))};
    });
    OtherStation other(db.path());
    QString writeAtQuestion = QStringLiteral("never asked");
    int readBeforeQuestion = -1;
    // The hook runs while the go-on question is on screen. There the other station writes to ID 4
    // and counts the rows that already hold a read card, which is any card above 500.
    messages.onShown = [&](const ScriptedMessages::Shown &shown) {
        if (shown.kind != ScriptedMessages::Kind::Question || !shown.text.contains(QStringLiteral("alınamadı")))
            return;
        writeAtQuestion = other.exec(QStringLiteral("UPDATE Users SET Adi = 'Başka' WHERE ID = 4"));
        readBeforeQuestion = other.count(QStringLiteral("SELECT COUNT(*) FROM Users WHERE [Kart ID] > 500"));
    };
    messages.answerNext({true, true});

    EXPECT_EQ(readRange("1", "4"), RunOutcome::Completed);

    // An empty error means the other station's write went through within its 200 ms busy wait.
    EXPECT_EQ(writeAtQuestion, QString());
    EXPECT_EQ(readBeforeQuestion, 2) << "IDs 1 and 2 were committed before the question";
    // ID 4 keeps the other station's name and also gets the card read later, 504.
    EXPECT_EQ(column(4, "Adi"), QStringLiteral("Başka"));
    EXPECT_EQ(column(4, "Kart ID"), QStringLiteral("504"));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Tüm işlemler tamamlandı!"));
    expectClosedAndIdle();
}

// A long range commits as it goes: another station sees every full batch
// read so far, never a part of the one being read.
TEST_F(ReadbackTest, ALongRangeCommitsInBatches)
{
    // The range is two full batches plus 100 more IDs, and the table starts empty, so every row
    // counted is one the read added.
    const int last = 2 * kReadbackCommitEvery + 100;
    fake::FakePanel &p = addPanel(1);
    p.keepCards();
    for (int id = 1; id <= last; ++id)
        p.setCard(id, record(id, QByteArray::number(700000 + id).rightJustified(10, '0')));
    OtherStation other(db.path());
    std::map<int, int> seenAt; // UC frame of ID -> rows another station sees
    // Each probe runs when the UC frame for that ID arrives, before its reply is written. At ID
    // kReadbackCommitEvery no batch is committed yet; two IDs later the first batch is visible;
    // midway through the last part both full batches are visible.
    const int probes[] = {kReadbackCommitEvery, kReadbackCommitEvery + 2, 2 * kReadbackCommitEvery + 50};
    QObject::connect(&p, &fake::FakePanel::frameReceived, &p, [&](const fake::ReceivedFrame &f) {
        const int id = f.body.left(5).toInt();
        if (f.code == "UC" && std::find(std::begin(probes), std::end(probes), id) != std::end(probes))
            seenAt[id] = other.count(QStringLiteral("SELECT COUNT(*) FROM Users"));
    });
    messages.answerNext(true);

    EXPECT_EQ(readRange("1", QString::number(last)), RunOutcome::Completed);

    EXPECT_EQ(seenAt[kReadbackCommitEvery], 0);
    EXPECT_EQ(seenAt[kReadbackCommitEvery + 2], kReadbackCommitEvery);
    EXPECT_EQ(seenAt[2 * kReadbackCommitEvery + 50], 2 * kReadbackCommitEvery);
    // After the run, every ID of the range is in the table.
    EXPECT_EQ(other.count(QStringLiteral("SELECT COUNT(*) FROM Users")), last);
    expectClosedAndIdle();
}

// A commit the database refuses is told once and ends the run; nothing of
// that batch stays and no further question is asked.
TEST_F(ReadbackTest, ARefusedCommitIsToldAndEndsTheRun)
{
    struct Case
    {
        const char *what;
        int last;       // the range is 1..last
        int silentId;   // the panel does not answer this ID (0: none)
        int lastAsked;  // the last ID sent for
    };
    const Case cases[] = {
        {"before the question after a failed ID", 5, 4, 4},
        {"when a batch is full", kReadbackCommitEvery + 2, 0, kReadbackCommitEvery},
        {"at the end of the range", 5, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        clearRecords();
        // Each case starts from an empty table, so any row left afterwards would come from a batch
        // that stayed.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM Users")).ok());
        // The commit of any batch that adds card holder 3 breaks a
        // deferred reference, which only the commit checks.
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA foreign_keys = ON")).ok());
        // The tables and the trigger use IF NOT EXISTS because the loop runs over the same
        // database. Inserting ID 3 adds an Orphans row, 999, that no Parents row matches, and the
        // deferred check fails only at commit.
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Parents (y INTEGER PRIMARY KEY)")).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Orphans "
                                           "(x INTEGER REFERENCES Parents(y) DEFERRABLE INITIALLY DEFERRED)"))
                        .ok());
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS orphan3 AFTER INSERT ON Users "
                                           "WHEN NEW.ID = 3 BEGIN INSERT INTO Orphans VALUES (999); END"))
                        .ok());
        fake::FakePanel &p = addPanel(1);
        p.keepCards();
        for (int id = 1; id <= 5; ++id)
            p.setCard(id, record(id, QByteArray::number(500 + id).rightJustified(10, '0')));
        // In the first case ID 4 gets no answer, so the commit made before the go-on question is
        // the one refused.
        if (c.silentId) {
            p.setScript("UC", [&p, silent = c.silentId](const fake::ReceivedFrame &f) {
                const int id = f.body.left(5).toInt();
                if (id == silent)
                    return fake::Answer{};
                // IDs without a stored card are answered with the panel's empty record.
                return fake::Answer{fake::FakePanel::reply(f, p.cards().value(id, fake::FakePanel::emptyCardRecord(id)))};
            });
        }
        // The second yes answers a go-on question if one comes; the refused commit ends the run
        // before any does.
        messages.answerNext({true, true});

        EXPECT_EQ(readRange("1", QString::number(c.last)), RunOutcome::Stopped);

        const QList<int> asked = sentIds(p, "UC");
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.last(), c.lastAsked);
        // Only the confirmation and the error are shown.
        EXPECT_EQ(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts().value(1), QStringLiteral("Hata, İşlem tamamlanamadı!"));
        // The refused batch held ID 3 and every ID before it, so nothing is left in the table.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 0) << "the refused batch is gone";
        EXPECT_EQ(refreshes, 1);
        EXPECT_TRUE(db.beginTransaction().ok()) << "no transaction was left open";
        db.rollback();
        expectClosedAndIdle();
    }
    // The foreign-key check turned on in the loop is turned off again.
    ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA foreign_keys = OFF")).ok());
}

} // namespace
