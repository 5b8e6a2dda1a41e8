/*
 * Extends the card-holder fixture for the visitor page. SetUp adds two staff members and two
 * visitor cards. The helpers insert visits and group door rights through bound SQL, read visits
 * back by Kayit No, set door names and types in the panels member, and draw small picture files.
 * addVisit returns the key of the row it wrote, which tests then pass to visitValue. All database
 * helpers use the base fixture's db, so they only work after SetUp.
 */
#pragma once

// The card-holder fixture with what the visitor page adds: staff members
// and visitor cards, visits, door rights of access groups and a panel table
// with door names and types.

#include "cardholder_fixture.h"

#include "panels/paneltable.h"

#include <QImage>

namespace vt::test {

class VisitorFixture : public CardHolderFixture
{
public:
    // The base SetUp runs first so that db exists before addUser writes to it. IDs 1 and 2 are
    // staff. IDs 20 and 21 are the visitor cards numbered 9001 and 9002, which the tests reuse as
    // the Kart ID of visits.
    void SetUp() override
    {
        CardHolderFixture::SetUp();
        // Staff members (kind 0) and visitor cards (kind 1).
        addUser(1, 1001, QStringLiteral("Ayşe"), QStringLiteral("Yılmaz"), {{QStringLiteral("Grup No"), 1}});
        addUser(2, 1002, QStringLiteral("Mehmet"), QStringLiteral("Demir"), {{QStringLiteral("Grup No"), 2}});
        addUser(20, 9001, QStringLiteral("Ziyaretçi"), QStringLiteral("Kart 1"),
                {{QStringLiteral("Kullanici Tipi"), 1}, {QStringLiteral("Grup No"), 2}});
        addUser(21, 9002, QStringLiteral("Ziyaretçi"), QStringLiteral("Kart 2"),
                {{QStringLiteral("Kullanici Tipi"), 1}, {QStringLiteral("Grup No"), 2}});
    }

    // A visit; more columns as pairs. Returns its Kayit No.
    qlonglong addVisit(qlonglong card, const QString &name, const QString &surname,
                       const QList<std::pair<QString, QVariant>> &more = {})
    {
        // The three fixed columns take :c0 to :c2, and each extra pair takes the next number, so
        // the first extra column binds as :c3.
        QStringList columns{QStringLiteral("[Kart ID]"), QStringLiteral("[Adi]"), QStringLiteral("[Soyadi]")};
        QStringList values{QStringLiteral(":c0"), QStringLiteral(":c1"), QStringLiteral(":c2")};
        db::Bindings b{{QStringLiteral(":c0"), card}, {QStringLiteral(":c1"), name}, {QStringLiteral(":c2"), surname}};
        for (const auto &[column, value] : more) {
            // b.size() is read before the append, so it is the index the new parameter gets.
            const QString p = QStringLiteral(":c%1").arg(b.size());
            columns << QStringLiteral("[%1]").arg(column);
            values << p;
            b.append({p, value});
        }
        const db::Status s = db.exec(
            QStringLiteral("INSERT INTO Visitors (%1) VALUES (%2)").arg(columns.join(u','), values.join(u',')), b);
        // A failed insert is reported but does not stop the test, and the key returned below is
        // then that of an older row.
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        // The largest Kayit No is taken as the row just written. The tests rely on each insert
        // getting a higher key.
        return db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM Visitors"))->toLongLong();
    }

    QVariant visitValue(qlonglong key, const QString &column)
    {
        // Only the column name is spliced in, inside brackets; the key is bound as :k.
        auto v = db.scalar(QStringLiteral("SELECT [%1] FROM Visitors WHERE [Kayit No] = :k").arg(column),
                           {{QStringLiteral(":k"), key}});
        // A missing row or a failed read gives a null QVariant, which tests check with isNull().
        return v ? v.value() : QVariant();
    }
    int visitCount() { return db.scalar(QStringLiteral("SELECT count(*) FROM Visitors"))->toInt(); }
    QStringList visitNames()
    {
        QStringList names;
        auto q = db.select(QStringLiteral("SELECT Adi FROM Visitors ORDER BY [Kayit No]"));
        // If the select fails, q is empty and the list comes back empty.
        while (q && q->next())
            names << q->value(0).toString();
        return names;
    }

    // One door-rights row of a group on a panel slot.
    void addDoorRights(int group, int panel, int serial, std::array<bool, 4> doors)
    {
        // An allowed door is stored as -1 and a refused one as 0.
        const db::Status s = db.exec(
            QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Panel No], [Seri No], Kapi1, Kapi2, Kapi3, Kapi4) "
                           "VALUES (:g, :p, :s, :d1, :d2, :d3, :d4)"),
            {{QStringLiteral(":g"), group},
             {QStringLiteral(":p"), panel},
             {QStringLiteral(":s"), serial},
             {QStringLiteral(":d1"), doors[0] ? -1 : 0},
             {QStringLiteral(":d2"), doors[1] ? -1 : 0},
             {QStringLiteral(":d3"), doors[2] ? -1 : 0},
             {QStringLiteral(":d4"), doors[3] ? -1 : 0}});
        // ASSERT_TRUE ends only this helper, so the calling test goes on after a failed insert.
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }

    // Door names (padded as the panel table holds them) and types of a slot.
    void nameDoors(int slot, std::array<const char *, 4> names, std::array<int, 4> types)
    {
        // The slot is edited in place through the reference.
        PanelRecord &p = panels.slot(slot);
        for (int d = 0; d < 4; ++d) {
            // Names are padded to kNameWidth by fixedText, so tests compare against the padded
            // form.
            p.kapiAdi[size_t(d)] = fixedText(QString::fromUtf8(names[size_t(d)]), PanelRecord::kNameWidth);
            p.kapiKapiTipi[size_t(d)] = types[size_t(d)];
        }
    }

    QString photosFolder() const { return QDir(dir.path()).filePath(QStringLiteral("Resimler")); }
    QString photoPath(const QString &name) const { return QDir(photosFolder()).filePath(name); }

    // A small picture file; format "BMP" or "JPG".
    static bool drawPicture(const QString &path, const QColor &colour, const char *format = "JPG")
    {
        // A 24 by 16 picture in one colour. The result is what QImage::save reports for the given
        // format.
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(path, format);
    }

    PanelTable panels;
};

} // namespace vt::test
