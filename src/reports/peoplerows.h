#pragma once

// The rows of the people reports (attendance, staff list, inside/outside)
// as their windows use them. Without widgets.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vt::db {
class RowSet;
}

namespace vt::reports {

// The stored name of the zone column the attendance and staff lists carry:
// a placeholder in the database, the report's zone on screen.
inline const QString kPeopleZoneColumn = QStringLiteral("Global Bolge Adi");

// The row's value of key; none for a row outside the set, a column the
// rows lack, or an empty value.
std::optional<QVariant> keyAt(const db::RowSet &rows, int row, const QString &key);

// The zone's name on every row, in the rows on show only (the stored
// placeholder column is never written); rows without the column stay.
void nameZoneOnRows(db::RowSet &rows, const QString &zoneName);

// The columns the field list offers: every one, but the zone column only
// for a report about one zone.
QStringList listedColumns(const db::RowSet &rows, bool allZones);

} // namespace vt::reports
