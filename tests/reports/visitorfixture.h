#pragma once

// Visits and the passages of their visitor cards, each record tagged by its
// card number, beside the staff passages of the report fixture (which
// holds one visitor record of its own, tag 110, whose visit row never
// existed).

#include "reportfixture.h"

namespace vt::test {

struct VisitorRecord
{
    int tag;
    int panel;
    int door;
    const char *when;
    int direction;
    int kod;
    int visit;    // AccessDatas.[Visitor No]
};

inline const QList<VisitorRecord> &visitorRecords()
{
    static const QList<VisitorRecord> records{
        {201, 1, 1, "2024-05-01 08:00:00", 0, 1, 5},
        {202, 1, 2, "2024-05-01 12:00:00", 1, 1, 5},
        {203, 3, 1, "2024-05-02 09:00:00", 0, 0, 57},
        {204, 3, 4, "2024-05-02 19:00:00", 1, 2, 57},
        {205, 70, 1, "2024-05-03 10:00:00", 0, 1, 57},   // another maker's terminal
        {206, 5, 3, "2024-05-03 11:00:00", 0, 4, 5},
        {207, 2, 1, "2024-05-04 10:00:00", 0, 7, 5},     // a door operation's code
        {208, 2, 2, "2024-05-04 10:30:00", 0, 10, 9},    // visit 9 was deleted
        {209, 9, 2, "2024-05-05 08:30:00", 1, 1, 9},
    };
    return records;
}

// Visits 5 (Ali Veli, group 1, host 1) and 57 (Zeynep Kaya, group 4, host
// 2), a visitor card among the card holders, and the records above.
inline void insertVisitorData(db::Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, TCKimlik, [Ziyaret Sebebi], "
                           "[Grup No], Resim, ID) VALUES "
                           "(5, 201, 'Ali', 'Veli', '111', 'Toplanti', 1, 'ali.jpg', 1), "
                           "(57, 203, 'Zeynep', 'Kaya', '222', 'Teslimat', 4, NULL, 2)"));
    db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Kullanici Tipi]) "
                           "VALUES (500, 900, 'Ziyaretci', 'Karti', 1)"));
    for (const VisitorRecord &r : visitorRecords()) {
        insertTaggedRecord(db, {r.tag, r.panel, r.door, 0, r.when, r.direction, r.kod, 1});
        db.exec(QStringLiteral("UPDATE AccessDatas SET [Visitor No] = :v WHERE [Kart ID] = :t"),
                {{QStringLiteral(":v"), r.visit}, {QStringLiteral(":t"), r.tag}});
    }
}

} // namespace vt::test
