#pragma once

// A new main database in a temporary folder with a few card holders and
// helpers to add access records, for the tests of the record lists.

#include "database/schema.h"
#include "database/database.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace vt::test {

struct AccessRecord
{
    int panel = 1;
    int door = 1;
    int id = 7;          // user number, or the operation code of a door event
    qint64 card = 1234;
    QDateTime when{};
    int direction = 0;   // 0 entry, 1 exit
    int kod = 1;
    QVariant snapshot{}; // [Canli Resim]
};

class AccessDatasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        for (const char *sql : {
                 "INSERT INTO Sirketler (Adi) VALUES ('Acme')",
                 "INSERT INTO Departmanlar (Adi) VALUES ('Bilgi Islem')",
                 "INSERT INTO Bloklar (Adi) VALUES ('A Blok')",
                 "INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')",
                 "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Departman No], [Blok No], [Grup No], "
                 "Daire, Plaka, Resim, TCKimlik) VALUES (7, 1234, 'Ali', 'Veli', 1, 1, 1, 1, 5, '34 AB 12', "
                 "'ali.jpg', '11111111111')",
                 "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (8, 5678, 'Zeynep', 'Kaya', 1)",
             })
            exec(QString::fromUtf8(sql));
    }

    void exec(const QString &sql, const db::Bindings &bindings = {})
    {
        const auto s = db.exec(sql, bindings);
        ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
    }

    // Adds the record; its [Kayit No].
    qint64 add(const AccessRecord &r)
    {
        const QDateTime when = r.when.isValid() ? r.when : base.addSecs(++m_clock * 60);
        exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
                            "[Canli Resim]) VALUES (:p, :d, :id, :card, :t, :dir, :kod, :snap)"),
             {{QStringLiteral(":p"), r.panel},
              {QStringLiteral(":d"), r.door},
              {QStringLiteral(":id"), r.id},
              {QStringLiteral(":card"), r.card},
              {QStringLiteral(":t"), db::dateTimeValue(when)},
              {QStringLiteral(":dir"), r.direction},
              {QStringLiteral(":kod"), r.kod},
              {QStringLiteral(":snap"), r.snapshot.isValid() ? r.snapshot : QVariant(QMetaType::fromType<QString>())}});
        auto v = db.scalar(QStringLiteral("SELECT max([Kayit No]) FROM AccessDatas"));
        return v ? v->toLongLong() : -1;
    }

    // The time the next record added without one gets.
    QDateTime nextTime() const { return base.addSecs((m_clock + 1) * 60); }

    const QDateTime base{QDate(2024, 5, 1), QTime(8, 0)};
    QTemporaryDir dir;
    db::Database db;

private:
    int m_clock = 0;
};

} // namespace vt::test
