#pragma once

// A main database with the real schema and a small month of staff
// passages, each record tagged by its card number, for the report tests.

#include "database/rowset.h"
#include "panels/paneltable.h"
#include "reports/reportdatabasechoice.h"
#include "schemafixture.h"
#include "settings/configrecord.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt::test {

struct TaggedRecord
{
    int tag;          // [Kart ID]
    int panel;
    int door;
    int id;
    const char *when;
    int direction;
    int kod;
    int kind = 0;     // [Kullanici Tipi]
};

inline const QList<TaggedRecord> &reportRecords()
{
    static const QList<TaggedRecord> records{
        {101, 1, 1, 1, "2024-05-01 08:00:00", 0, 1},
        {102, 1, 2, 1, "2024-05-01 09:00:00", 1, 1},
        {103, 3, 1, 2, "2024-05-01 10:00:00", 0, 1},
        {104, 3, 3, 2, "2024-05-02 03:00:00", 0, 0},
        {105, 2, 1, 1, "2024-05-02 12:00:00", 0, 2},
        {106, 4, 3, 2, "2024-05-03 18:30:00", 1, 1},
        {107, 5, 4, 99, "2024-05-03 07:00:00", 0, 4},
        {108, 70, 1, 1, "2024-05-04 08:00:00", 0, 1},
        {109, 2, 3, 2, "2024-05-04 08:00:01", 0, 1},
        {110, 1, 1, 1, "2024-05-04 09:00:00", 0, 1, 1},   // a visitor's passage
        // The same card at the same door in the same second, once granted
        // and once denied: equal in every reported column.
        {111, 6, 2, 2, "2024-05-05 11:00:00", 0, 1},
        {111, 6, 2, 2, "2024-05-05 11:00:00", 0, 0},
    };
    return records;
}

// A SERVER station's settings; a CLIENT's watching the given panels.
inline ConfigRecord server()
{
    ConfigRecord c;
    c.StationMode = 1;
    return c;
}

inline ConfigRecord client(std::initializer_list<int> watched)
{
    ConfigRecord c;
    c.StationMode = 0;
    for (int n : watched)
        c.setWatchPanel(n, 1);
    return c;
}

// One passage row as the panels store it.
inline db::Status insertTaggedRecord(db::Database &db, const TaggedRecord &r)
{
    return db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                  "Kod, [Kullanici Tipi]) VALUES (:p, :d, :id, :tag, :t, :dir, :kod, :kind)"),
                   {{QStringLiteral(":p"), r.panel},
                    {QStringLiteral(":d"), r.door},
                    {QStringLiteral(":id"), r.id},
                    {QStringLiteral(":tag"), r.tag},
                    {QStringLiteral(":t"), QString::fromLatin1(r.when)},
                    {QStringLiteral(":dir"), r.direction},
                    {QStringLiteral(":kod"), r.kod},
                    {QStringLiteral(":kind"), r.kind}});
}

// The tags of rows without a card column, each row known by its moment
// (Tarih) among the records; -1 for a moment none of them has.
inline QList<int> tagsByMoment(const db::RowSet &rows, const QList<TaggedRecord> &records)
{
    QHash<QString, int> byMoment;
    for (const TaggedRecord &r : records)
        byMoment.insert(QString::fromLatin1(r.when), r.tag);
    QList<int> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << byMoment.value(rows.value(r, QStringLiteral("Tarih")).toString(), -1);
    return out;
}

// Lets queued signals and repaints of an offscreen window run.
inline void settleEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The open-file dialog answering what the test sets, without asking anyone.
class ScriptedBackupDialog : public reports::BackupFileDialog
{
public:
    std::optional<QString> getOpenFileName(const QString &, const QString &, const QString &) override
    {
        return answer;
    }
    std::optional<QString> answer;
};

class ReportDatabase : public SchemaDatabase
{
protected:
    void SetUp() override
    {
        SchemaDatabase::SetUp();
        exec(QStringLiteral("INSERT INTO Sirketler ([Sirket No], Adi) VALUES (1, 'Acme'), (2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departmanlar ([Departman No], Adi) VALUES (1, 'Muhasebe'), (2, 'Depo')"));
        exec(QStringLiteral("INSERT INTO Bloklar ([Blok No], Adi) VALUES (1, 'A Blok'), (2, 'B Blok')"));
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (4, 'Yonetim')"));
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], [Departman No], "
                            "[Blok No], Plaka, Daire) VALUES (1, 101, 'Ayse', 'Yilmaz', 4, 1, 1, 1, :plate, 5)"),
             {{QStringLiteral(":plate"), QStringLiteral("34 O'NEIL 1")}});
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], [Departman No], "
                            "[Blok No], Plaka, Daire) VALUES (2, 103, 'Mehmet', 'Demir', 1, 2, 2, 2, '06 AB 7', 7)"));
        for (const TaggedRecord &r : reportRecords()) {
            const db::Status st = insertTaggedRecord(db, r);
            ASSERT_TRUE(st.ok()) << st.error().toStdString();
        }
    }

    // The tags of a row set, in its order.
    static QList<int> tags(const db::RowSet &rows)
    {
        QList<int> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, QStringLiteral("Kart ID")).toInt();
        return out;
    }
    static QList<int> sorted(QList<int> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

public:
    // A configured panel in slot n with its number, zones and door zones.
    static void configure(PanelTable &table, int slot, int panelId, std::array<int, 2> zones,
                          std::array<int, 4> doorZones)
    {
        PanelRecord &p = table.slot(slot);
        p.panelId = panelId;
        p.connectPort = 5600;
        p.ipText = QStringLiteral("127.0.0.%1").arg(slot);
        p.serialHigh = 0x12;
        p.serialLow = slot;
        p.panelGlobalBolge = zones;
        p.kapiLokalBolge = doorZones;
    }
};

// Every row of a report as text, each value with its type, so a value
// read back another way (a number as text, a Null as an empty text) shows.
inline QStringList dumpRows(const db::RowSet &rows)
{
    QStringList out{rows.columns().join(u'|')};
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList values;
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QVariant v = rows.value(r, c);
            values << QStringLiteral("%1:%2").arg(QString::fromLatin1(v.metaType().name()),
                                                  v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        out << values.join(u'|');
    }
    return out;
}

// A main database in the rollback journal, as stations share it, in dir.
inline db::Database rollbackDatabase(const QTemporaryDir &dir)
{
    db::OpenOptions options;
    options.journal = db::JournalMode::Rollback;
    db::Database db = copySchemaDatabase(dir.filePath(QStringLiteral("main.db")), options);
    EXPECT_EQ(db.journalMode(), QStringLiteral("delete"));
    return db;
}

} // namespace vt::test
