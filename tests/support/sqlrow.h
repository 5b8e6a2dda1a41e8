#pragma once

// A database row built by hand, as the record builders read it: columns in
// order, then `changes` applied by column name. An invalid QVariant stands
// for Null, typed as nullType.

#include <QList>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace vt::test {

using Columns = QList<std::pair<QString, QVariant>>;

// Names in changes that match no column are listed in *unknown.
inline QSqlRecord makeRow(Columns cols, const Columns &changes = {},
                          QMetaType nullType = QMetaType::fromType<QString>(),
                          QStringList *unknown = nullptr)
{
    for (const auto &[name, value] : changes) {
        bool found = false;
        for (auto &c : cols)
            if (c.first == name) {
                c.second = value;
                found = true;
            }
        if (!found && unknown)
            unknown->append(name);
    }
    QSqlRecord r;
    for (const auto &[name, value] : cols) {
        QSqlField f(name, value.isValid() ? value.metaType() : nullType);
        f.setValue(value);
        r.append(f);
    }
    return r;
}

} // namespace vt::test
