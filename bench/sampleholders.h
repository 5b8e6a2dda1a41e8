#pragma once

// The card holder the sending benchmarks send: every column a "%NC" record
// reads, varied by ID so no two frames are alike.

#include <QSqlField>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <utility>

namespace vt::bench {

inline QSqlRecord sampleHolder(int id)
{
    const std::pair<const char *, QVariant> cols[] = {
        {"ID", id},
        {"Kart ID", qlonglong(3000000000LL + id)},
        {"Sifre", id % 10000},
        {"Gecis Modu", 1},
        {"Grup No", 1 + id % 50},
        {"Grup Takvimi Aktif", 0},
        {"Gecici Grup Aktif", 0},
        {"Grup Takvimi No", 1},
        {"Gecici Grup No", 0},
        {"Gecici Grup Saat", QVariant()},
        {"Gecici Grup Tarih", QStringLiteral("2025-06-30")},
    };
    QSqlRecord r;
    for (const auto &[name, value] : cols) {
        QSqlField f(QString::fromLatin1(name), value.isValid() ? value.metaType() : QMetaType::fromType<QString>());
        f.setValue(value);
        r.append(f);
    }
    return r;
}

} // namespace vt::bench
