// The global zones' rows on a real database file: zone order after every
// read, an edit written when its row is left or stored, and a number the
// table refuses kept pending for correction; beside another station's
// editor on the same file, only what this one's operator edited is written.

#include "brokentable.h"
#include "panelsettings/globalzones.h"
#include "schemafixture.h"
#include "zoneseditorpeer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;
using vt::panelsettings::GlobalZonesEditor;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class GlobalZones : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = test::copySchemaDatabase(dir.filePath(QStringLiteral("main.db")));
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM GlobalZones")));
    }
    void insert(int no, const QString &name)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO GlobalZones VALUES (:n, :a)"),
                            {{QStringLiteral(":n"), no}, {QStringLiteral(":a"), name}}));
    }
    QStringList stored()
    {
        QStringList out;
        auto q = db.select(QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]"));
        while (q && q->next())
            out << q->value(0).toString() + QLatin1Char('=') + q->value(1).toString();
        return out;
    }
    static QStringList shown(const GlobalZonesEditor &z)
    {
        QStringList out;
        for (int r = 0; r < z.rowCount(); ++r)
            out << z.number(r) + QLatin1Char('=') + z.name(r);
        return out;
    }

    QTemporaryDir dir;
    db::Database db;
};

} // namespace

TEST_F(GlobalZones, AnEmptyTableReadsEmptyAndEditsNothing)
{
    GlobalZonesEditor z(db);
    ASSERT_TRUE(z.read());
    EXPECT_EQ(z.rowCount(), 0);
    EXPECT_EQ(z.currentRow(), -1);
    z.setName(QStringLiteral("x"));
    EXPECT_FALSE(z.hasPending());
    EXPECT_TRUE(z.store());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(GlobalZones, EditsAreWrittenOnLeavingTheRowAndOnStoreInZoneOrder)
{
    insert(3, QStringLiteral("Depo"));
    insert(1, QStringLiteral("Bina"));
    insert(2, QStringLiteral("Otopark"));
    GlobalZonesEditor z(db);
    ASSERT_TRUE(z.read());
    EXPECT_EQ(shown(z), (QStringList{"1=Bina", "2=Otopark", "3=Depo"}));

    // A rename is pending until the row is left.
    z.setName(QStringLiteral("Ana Bina"));
    EXPECT_EQ(z.name(0), QStringLiteral("Ana Bina"));
    EXPECT_EQ(stored().first(), QStringLiteral("1=Bina"));
    ASSERT_TRUE(z.moveToRow(1));
    EXPECT_EQ(stored().first(), QStringLiteral("1=Ana Bina"));

    // A renumbered zone goes to its place by the store's re-read, and the
    // editor stays on it.
    z.setNumber(QStringLiteral("9"));
    ASSERT_TRUE(z.store());
    EXPECT_EQ(shown(z), (QStringList{"1=Ana Bina", "3=Depo", "9=Otopark"}));
    EXPECT_EQ(z.currentRow(), 2);
    EXPECT_EQ(stored(), shown(z));
}

TEST_F(GlobalZones, ARefusedNumberIsReportedAndKeptForCorrection)
{
    insert(1, QStringLiteral("Bina"));
    insert(2, QStringLiteral("Otopark"));
    const struct
    {
        const char *typed;
        bool duplicate;
    } cases[] = {{"2", true}, {"", false}, {"  ", false}, {"abc", false}, {"1.5", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        GlobalZonesEditor z(db);
        ASSERT_TRUE(z.read());
        z.setNumber(QString::fromUtf8(c.typed));
        z.setName(QStringLiteral("Yeni"));
        const db::Status moved = z.moveToRow(1);
        EXPECT_FALSE(moved);
        EXPECT_EQ(moved.kind() == db::ErrorKind::DuplicateKey, c.duplicate);
        EXPECT_EQ(z.currentRow(), 0);
        EXPECT_TRUE(z.hasPending());
        EXPECT_EQ(z.name(0), QStringLiteral("Yeni"));
        EXPECT_FALSE(z.store());
        EXPECT_EQ(stored(), (QStringList{"1=Bina", "2=Otopark"}));
        // Corrected, it is written.
        z.setNumber(QStringLiteral("5"));
        EXPECT_TRUE(z.store());
        EXPECT_EQ(stored(), (QStringList{"2=Otopark", "5=Yeni"}));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE GlobalZones SET [Global Bolge No] = 1, [Global Bolge Adi] = 'Bina' "
                                           "WHERE [Global Bolge No] = 5")));
    }
}

TEST_F(GlobalZones, AStoreWritesOnlyTheBoxEditedOverAnotherStationsStore)
{
    // This editor reads zone 2 first; another station's editor then stores
    // one box of it, and this one stores the other box.
    const struct
    {
        const char *theirBox;
        const char *theirText;
        const char *ourBox;
        const char *ourText;
        bool nameTypedBack; // our name box typed into and back to what it read
        QStringList after;
    } cases[] = {
        // Their rename stays under our number.
        {"name", "Kapali Otopark", "number", "70", false, {"1=Bina", "3=Depo", "70=Kapali Otopark"}},
        // A box that shows what it read again is not an edit.
        {"name", "Kapali Otopark", "number", "70", true, {"1=Bina", "3=Depo", "70=Kapali Otopark"}},
        // Their renumber left no zone 2: our rename writes nothing, and the
        // store's re-read shows the zone where it now is.
        {"number", "71", "name", "Yeni Ad", false, {"1=Bina", "3=Depo", "71=Otopark"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.theirBox) + " then " + c.ourBox + (c.nameTypedBack ? ", name typed back" : ""));
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM GlobalZones")));
        insert(1, QStringLiteral("Bina"));
        insert(2, QStringLiteral("Otopark"));
        insert(3, QStringLiteral("Depo"));
        GlobalZonesEditor z(db);
        ASSERT_TRUE(z.read());
        ASSERT_TRUE(z.moveToRow(1));

        const test::ZonesPeerAnswer theirs = test::storeOnOtherStation(
            dir.filePath(QStringLiteral("main.db")), 2, QString::fromUtf8(c.theirBox), QString::fromUtf8(c.theirText));
        ASSERT_EQ(theirs.exitCode, 0) << theirs.err.toStdString();

        if (c.nameTypedBack) {
            z.setName(QStringLiteral("Otopar"));
            z.setName(QStringLiteral("Otopark"));
        }
        if (QByteArray(c.ourBox) == "number")
            z.setNumber(QString::fromUtf8(c.ourText));
        else
            z.setName(QString::fromUtf8(c.ourText));
        EXPECT_TRUE(z.store());
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(shown(z), c.after);
        EXPECT_FALSE(z.hasPending());
    }
}

// A zone that cannot be read (a damaged page) ends the read part way: the
// rows before it are no list of the zones. The read fails, and the editor
// keeps the rows, the current row and its edit it showed.
TEST_F(GlobalZones, AReadThatFailsPartWayKeepsTheRowsShown)
{
    insert(1, QStringLiteral("Bina"));
    insert(2, QStringLiteral("Otopark"));
    insert(3, QStringLiteral("Depo"));
    GlobalZonesEditor z(db);
    ASSERT_TRUE(z.read());
    ASSERT_TRUE(z.moveToRow(2));
    z.setName(QStringLiteral("Ambar"));

    test::breakColumn(db.connection(), QStringLiteral("GlobalZones"), QStringLiteral("Global Bolge Adi"),
                      QStringLiteral("[Global Bolge No] = 2"));
    // Read in zone order a row at a time: zone 1 comes before the failure.
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE INDEX GlobalZonesRowsOrder ON GlobalZones_rows ([Global Bolge No])")));
    const db::Status read = z.read();
    EXPECT_FALSE(read);
    EXPECT_NE(read.kind(), db::ErrorKind::None);
    EXPECT_EQ(shown(z), (QStringList{"1=Bina", "2=Otopark", "3=Ambar"}));
    EXPECT_EQ(z.currentRow(), 2);
    EXPECT_TRUE(z.hasPending());

    test::mendColumn(db.connection(), QStringLiteral("GlobalZones"));
    ASSERT_TRUE(z.read());
    EXPECT_EQ(shown(z), (QStringList{"1=Bina", "2=Otopark", "3=Depo"}));
    EXPECT_FALSE(z.hasPending());
}
