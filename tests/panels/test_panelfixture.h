#pragma once

// A real SQLite file in a temporary folder holding PanelSettings (every
// column the program reads or writes, with the defaults the start-up
// upgrade gives the later ones) and GlobalZones.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>

namespace vt::test {

inline QStringList panelSettingsColumns()
{
    QStringList c;
    c << "[Sira No] INTEGER" << "[Seri No] INTEGER" << "[Panel ID] INTEGER" << "[Kontrol Modu] INTEGER"
      << "[Kart Sayisi] INTEGER";
    for (int k = 1; k <= 4; ++k)
        c << QStringLiteral("[Panel M%1 Role] INTEGER").arg(k);
    c << "[SingleUart] INTEGER";
    for (const char *base : {"Panel GW", "Panel IP", "Panel Subnet", "Panel Remote IP"})
        for (int k = 1; k <= 4; ++k)
            c << QStringLiteral("[%1%2] INTEGER").arg(QLatin1String(base)).arg(k);
    c << "[Panel TCP Port] INTEGER" << "[Panel Adi] TEXT" << "[Panel Model] INTEGER"
      << "[Status Data Update] INTEGER" << "[Status Data Update Type] INTEGER"
      << "[Status Data Update Time] INTEGER" << "[Panel Same Tag Block] INTEGER"
      << "[Panel Same Tag Block Type] INTEGER" << "[Panel Same Tag Block MinSec] INTEGER"
      << "[Lokal APB] INTEGER" << "[Lokal APB2] INTEGER" << "[Global APB] INTEGER"
      << "[Global APB Grup] INTEGER" << "[Global Access Count Control] INTEGER"
      << "[Global MaxIn Count Control] INTEGER" << "[Global Capacity Control] INTEGER";
    for (int z = 1; z <= 2; ++z)
        c << QStringLiteral("[Panel Local Capacity%1] INTEGER").arg(z)
          << QStringLiteral("[Panel Local Capacity Value%1] INTEGER").arg(z)
          << QStringLiteral("[Panel Local Capacity Clear%1] INTEGER").arg(z);
    c << "[Buton Aktif] INTEGER" << "[Gecici Grup Aktif] INTEGER";
    for (int d = 1; d <= 4; ++d)
        for (const char *s : {" Aktif] INTEGER", " Adi] TEXT", " Role] INTEGER", " Calisma Modu] INTEGER",
                              " Kapi Tipi] INTEGER", " Gecis Modu] INTEGER", " Modeli] INTEGER",
                              " Role Secimi] INTEGER", " Role No] INTEGER"})
            c << QStringLiteral("[Kapi%1").arg(d) + QLatin1String(s);
    // The columns the start-up upgrade adds, with its defaults.
    c << "[Yangin Aktif] INTEGER DEFAULT 0" << "[Yangin Yayin Aktif] INTEGER DEFAULT 0"
      << "[Gece Kapasiteyi Sil] INTEGER DEFAULT 0" << "[Button Loop] INTEGER DEFAULT 0"
      << "[Loop Trigger Time] INTEGER DEFAULT 1";
    for (int d = 1; d <= 8; ++d)
        c << QStringLiteral("[Kapi%1 Button Loop] INTEGER DEFAULT 1").arg(d);
    for (int d = 1; d <= 8; ++d)
        c << QStringLiteral("[Kapi%1 Lokal Bolge] INTEGER DEFAULT 1").arg(d);
    c << "[Panel Global Bolge1] INTEGER DEFAULT 1" << "[Panel Global Bolge2] INTEGER DEFAULT 1";
    return c;
}

class PanelDbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        name = QUuid::createUuid().toString();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(db.open());
        exec(QStringLiteral("CREATE TABLE PanelSettings (%1)").arg(panelSettingsColumns().join(", ")));
        exec("CREATE TABLE GlobalZones ([Global Bolge No] INTEGER, [Global Bolge Adi] TEXT)");
    }

    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // A row with the given columns (names without brackets) and values.
    void insertRow(const QList<QPair<QString, QVariant>> &columns)
    {
        QStringList names, marks;
        QVariantList values;
        for (const auto &[n, v] : columns) {
            names << "[" + n + "]";
            marks << "?";
            values << v;
        }
        exec(QStringLiteral("INSERT INTO PanelSettings (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")),
             values);
    }

    QVariant value(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

    // Column `column` of the row whose [Sira No] is siraNo.
    QVariant cell(int siraNo, const QString &column)
    {
        return value(QStringLiteral("SELECT [%1] FROM PanelSettings WHERE [Sira No] = %2").arg(column).arg(siraNo));
    }

    int rowCount() { return value("SELECT COUNT(*) FROM PanelSettings").toInt(); }

    QTemporaryDir dir;
    QString name;
    QSqlDatabase db;
};

} // namespace vt::test
