// A card holder as a panel gives it back: the "$UC" reply read field by
// field without a panel, and its write into a real Users table.

#include "cardholders/cardholderreply.h"
#include "database/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::cardholders;

namespace {

// Builds a card holder reply out of fixed-width text fields and checks what parseCardHolderReply
// makes of it, then what writeCardHolder stores. The first test edits one or two fields of a
// default Record per case and expects each field either converted or left empty on its own, so one
// bad field never fails the whole parse. The second checks that parsing starts at the "$UC" mark
// and gives nothing for text without it or cut short. The CardHolderWrite fixture creates the main
// database in a temporary directory and seeds a Users row with ID 42 whose panel columns differ
// from every Record default, so each written column shows whether it changed.
struct Record
{
    // Five digits; the default parses to ID 42.
    QByteArray id = "00042";
    // Ten characters, the widest field; the cases below show that a blank may stand in it and that
    // only the digits after the blank are read.
    QByteArray card = "0001234567";
    QByteArray pin = "0042";
    QByteArray mode = "03";
    QByteArray group = "0017";
    // The two flags and the calendar number take one character each.
    QByteArray calendarActive = "1";
    QByteArray tempActive = "0";
    QByteArray calendarNo = "5";
    QByteArray tempGroup = "0009";
    // Four digits, hours then minutes: "0930" reads as 09:30.
    QByteArray time = "0930";
    // Six digits, day, month and two-digit year: "311225" reads as 31 December 2025.
    QByteArray date = "311225";

    QByteArray text() const
    {
        // Joined with no separators, so positions alone mark the fields: 5+10+4+2+4+1+1+1+4+4+6
        // gives 42 characters.
        return id + card + pin + mode + group + calendarActive + tempActive + calendarNo + tempGroup + time + date;
    }
    // The same prefix and "**" trailer wrap every reply built here, so only the 42-character body
    // varies between cases.
    QByteArray reply() const { return "$UC4C01001" + text() + "**"; }
};

TEST(CardHolderReply, ReadsEachFieldOrLeavesItWhenItDoesNotConvert)
{
    struct Case
    {
        const char *what;
        std::function<void(Record &)> change;
        std::function<void(const CardHolderReply &)> check;
    };
    // Card cases: a leading blank leaves nine digits to read; a blank after two characters drops
    // those two, so "12 3456789" gives 3456789; "9999999999" is past 32 bits and must still come
    // back whole. A calendar digit of 0 or 9 reads as 1, a flag other than "1" reads as false, a
    // non-digit leaves the flag empty, and "2575" has minute 75, so no time.
    const Case cases[] = {
        {"every field as it stands", [](Record &) {},
         [](const CardHolderReply &r) {
             EXPECT_EQ(r.id, 42);
             EXPECT_EQ(r.cardId, 1234567);
             EXPECT_EQ(r.pin, 42) << "the number the digits spell";
             EXPECT_EQ(r.passMode, 3);
             EXPECT_EQ(r.groupNo, 17);
             EXPECT_EQ(r.calendarActive, true);
             EXPECT_EQ(r.tempGroupActive, false);
             EXPECT_EQ(r.calendarNo, 5);
             EXPECT_EQ(r.tempGroupNo, 9);
             EXPECT_EQ(r.tempGroupTime, QTime(9, 30, 0));
             EXPECT_EQ(r.tempGroupDate, QDate(2025, 12, 31));
         }},
        {"card: a blank and nine digits", [](Record &r) { r.card = " 123456789"; },
         [](const CardHolderReply &r) { EXPECT_EQ(r.cardId, 123456789); }},
        {"card: a blank after its second character", [](Record &r) { r.card = "12 3456789"; },
         [](const CardHolderReply &r) { EXPECT_EQ(r.cardId, 3456789); }},
        {"card: ten digits beyond 32 bits, read whole", [](Record &r) { r.card = "9999999999"; },
         [](const CardHolderReply &r) { EXPECT_EQ(r.cardId, 9999999999LL); }},
        {"card: a letter in it is no number", [](Record &r) { r.card = "12345A7890"; },
         [](const CardHolderReply &r) {
             EXPECT_FALSE(r.cardId.has_value());
             EXPECT_EQ(r.groupNo, 17) << "the other fields are still read";
         }},
        {"card: only blanks after the blank", [](Record &r) { r.card = "123456789 "; },
         [](const CardHolderReply &r) { EXPECT_FALSE(r.cardId.has_value()); }},
        {"card: zeros", [](Record &r) { r.card = "0000000000"; },
         [](const CardHolderReply &r) { EXPECT_EQ(r.cardId, 0); }},
        {"calendar digit 0 gives 1", [](Record &r) { r.calendarNo = "0"; },
         [](const CardHolderReply &r) { EXPECT_EQ(r.calendarNo, 1); }},
        {"calendar digit 9 gives 1", [](Record &r) { r.calendarNo = "9"; },
         [](const CardHolderReply &r) { EXPECT_EQ(r.calendarNo, 1); }},
        {"calendar: no digit", [](Record &r) { r.calendarNo = "x"; },
         [](const CardHolderReply &r) { EXPECT_FALSE(r.calendarNo.has_value()); }},
        {"flags: another digit is clear, no digit is left", [](Record &r) { r.calendarActive = "2"; r.tempActive = "-"; },
         [](const CardHolderReply &r) {
             EXPECT_EQ(r.calendarActive, false);
             EXPECT_FALSE(r.tempGroupActive.has_value());
         }},
        {"a time that is none", [](Record &r) { r.time = "2575"; },
         [](const CardHolderReply &r) { EXPECT_FALSE(r.tempGroupTime.has_value()); }},
        {"a date that is none", [](Record &r) { r.date = "310225"; },
         [](const CardHolderReply &r) {
             // "310225" is 31 February, so the date stays empty while the time next to it is still
             // read.
             EXPECT_FALSE(r.tempGroupDate.has_value());
             EXPECT_EQ(r.tempGroupTime, QTime(9, 30, 0));
         }},
        {"a PIN with a letter", [](Record &r) { r.pin = "00A2"; },
         [](const CardHolderReply &r) {
             EXPECT_FALSE(r.pin.has_value());
             EXPECT_EQ(r.cardId, 1234567);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh default Record, so one case's edits never reach the next.
        Record r;
        c.change(r);
        const auto parsed = parseCardHolderReply(r.reply());
        // Only the parse as a whole must succeed; each field-level failure above is expected
        // inside a parsed reply.
        ASSERT_TRUE(parsed.has_value());
        c.check(*parsed);
    }
}

TEST(CardHolderReply, IsReadFromItsOwnMarkWhateverCameAheadOfIt)
{
    Record r;
    // A late reply of another command, then noise that holds a '$'.
    const QByteArray text = "$NC4C01001O**x$Z" + r.reply();
    const auto parsed = parseCardHolderReply(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->id, 42);
    EXPECT_EQ(parsed->cardId, 1234567);

    // The bare 42-character body, without its prefix, gives nothing.
    EXPECT_FALSE(parseCardHolderReply(r.text()).has_value()) << "no \"$UC\" at all";
    // Thirty of the 42 body characters leave the later fields short, and the result is no reply at
    // all rather than a partial one.
    EXPECT_FALSE(parseCardHolderReply("$UC4C01001" + r.text().left(30) + "**").has_value()) << "cut short";
}

class CardHolderWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The database file lives in the temporary directory, so each test starts from a newly
        // created schema.
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("w.db")));
        ASSERT_TRUE(created.ok());
        db = std::move(created.value());
        // The seed differs from the Record defaults in every panel column (card 77, group 2, flags
        // 0 and -1, time 07:15, date 2024-01-02) and also fills Adi and Resim, which no reply
        // carries.
        ASSERT_TRUE(db.exec(QStringLiteral(
                                "INSERT INTO Users (ID, [Kart ID], Adi, Resim, Sifre, [Gecis Modu], [Grup No], "
                                "[Grup Takvimi Aktif], [Grup Takvimi No], [Gecici Grup Aktif], [Gecici Grup No], "
                                "[Gecici Grup Saat], [Gecici Grup Tarih]) VALUES (42, 77, 'Ayşe', 'a.jpg', 1111, 1, 2, "
                                "0, 3, -1, 4, '07:15:00', '2024-01-02')"))
                        .ok());
    }

    QVariantMap row(int id)
    {
        QVariantMap m;
        // The map stays empty when the query fails or no row has that ID, so lookups on it then
        // give null values.
        auto q = db.select(QStringLiteral("SELECT * FROM Users WHERE ID = :id"), {{":id", id}});
        if (q && q->next()) {
            const QSqlRecord r = q->record();
            for (int i = 0; i < r.count(); ++i)
                m[r.fieldName(i)] = r.value(i);
        }
        return m;
    }

    int rowsWithId(int id)
    {
        auto v = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID = :id"), {{":id", id}});
        // -1 marks a failed query, kept apart from a real count of 0.
        return v ? v->toInt() : -1;
    }

    QTemporaryDir dir;
    db::Database db;
};

TEST_F(CardHolderWrite, UpdatesThePanelColumnsAndLeavesTheRest)
{
    Record r;
    // A card number past 32 bits must reach the Kart ID column whole.
    r.card = "9999999999";
    r.time = "2575"; // no time: the stored one stays
    ASSERT_TRUE(writeCardHolder(db, 42, *parseCardHolderReply(r.reply())).ok());

    const QVariantMap m = row(42);
    EXPECT_EQ(m["Kart ID"].toLongLong(), 9999999999LL);
    EXPECT_EQ(m["Sifre"].toInt(), 42);
    EXPECT_EQ(m["Gecis Modu"].toInt(), 3);
    EXPECT_EQ(m["Grup No"].toInt(), 17);
    // A true flag is stored as -1 and false as 0; the seeded -1 of Gecici Grup Aktif turning 0
    // shows that flag was written.
    EXPECT_EQ(m["Grup Takvimi Aktif"].toInt(), -1);
    EXPECT_EQ(m["Gecici Grup Aktif"].toInt(), 0);
    EXPECT_EQ(m["Grup Takvimi No"].toInt(), 5);
    EXPECT_EQ(m["Gecici Grup No"].toInt(), 9);
    // Still the seeded time, because the reply's unreadable time parsed as empty and left the
    // column alone.
    EXPECT_EQ(m["Gecici Grup Saat"].toString(), "07:15:00");
    EXPECT_EQ(m["Gecici Grup Tarih"].toString(), "2025-12-31");
    // Columns the reply has no field for keep their seeded values, and the row is updated in
    // place, not duplicated.
    EXPECT_EQ(m["Adi"].toString(), "Ayşe");
    EXPECT_EQ(m["Resim"].toString(), "a.jpg");
    EXPECT_EQ(rowsWithId(42), 1);
}

TEST_F(CardHolderWrite, AddsOneRowForAnIdNobodyHolds)
{
    Record r;
    r.id = "00043";
    // The second write for ID 43 must find the row the first one inserted and update it, so one
    // row remains.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(writeCardHolder(db, 43, *parseCardHolderReply(r.reply())).ok());

    EXPECT_EQ(rowsWithId(43), 1);
    const QVariantMap m = row(43);
    EXPECT_EQ(m["Kart ID"].toLongLong(), 1234567);
    EXPECT_TRUE(m["Adi"].isNull()) << "only the ID and the panel's columns";
    EXPECT_EQ(m["Kullanici Tipi"].toInt(), 0) << "the table's default";
}

TEST_F(CardHolderWrite, ACardThatIsNoNumberWritesNothing)
{
    Record r;
    r.card = "12345A7890";
    // The write fails as a whole: card and group keep the seeded 77 and 2, although the reply's
    // group 17 parsed fine.
    EXPECT_FALSE(writeCardHolder(db, 42, *parseCardHolderReply(r.reply())).ok());
    EXPECT_EQ(row(42)["Kart ID"].toLongLong(), 77);
    EXPECT_EQ(row(42)["Grup No"].toInt(), 2);
}

} // namespace
