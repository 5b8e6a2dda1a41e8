#pragma once

// A main database with the real schema whose PanelSettings and GlobalZones
// start empty, so each test stores just the rows it is about.

#include "schemafixture.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

namespace vt::test {

class PanelDbFixture : public SchemaDatabase
{
protected:
    void SetUp() override
    {
        SchemaDatabase::SetUp();
        exec(QStringLiteral("DELETE FROM PanelSettings"));
        exec(QStringLiteral("DELETE FROM GlobalZones"));
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        db::Bindings bindings;
        QString text = sql;
        // Positional values become named ones, in order.
        for (int i = 0; i < values.size(); ++i) {
            const QString name = QStringLiteral(":v%1").arg(i);
            const qsizetype at = text.indexOf(u'?');
            ASSERT_GE(at, 0) << sql.toStdString();
            text.replace(at, 1, name);
            bindings.append({name, values.at(i)});
        }
        SchemaDatabase::exec(text, bindings);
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

    QVariant value(const QString &sql) { return SchemaDatabase::value(sql); }

    // Column `column` of the row whose [Sira No] is siraNo.
    QVariant cell(int siraNo, const QString &column)
    {
        return value(QStringLiteral("SELECT [%1] FROM PanelSettings WHERE [Sira No] = %2").arg(column).arg(siraNo));
    }

    int rowCount() { return count(QStringLiteral("PanelSettings")); }

    db::Database &database = db;
};

} // namespace vt::test
