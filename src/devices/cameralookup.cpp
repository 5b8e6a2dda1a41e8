#include "devices/cameralookup.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace vt::devices {

namespace {

// A stored camera number as the board and the live view take it: a number
// outside the 16-bit range, or none, is no camera.
int cameraNumber(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = stored.toLongLong(&ok);
    if (!ok || n < -32768 || n > 32767)
        return 0;
    return int(n);
}

// A key column's value as the bound number of cameraOfDoor compares with
// it: only a stored whole number equals one.
std::optional<qint64> wholeNumber(const QVariant &stored)
{
    if (stored.isNull() || (stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Int))
        return std::nullopt;
    return stored.toLongLong();
}

} // namespace

db::Statement cameraOfDoor(int panelNo, int readerNo)
{
    return {QStringLiteral("SELECT [Kamera No] FROM Cameras WHERE [Panel ID] = :panel AND [Kapi ID] = :door "
                           "ORDER BY [Kamera No] LIMIT 1"),
            {{QStringLiteral(":panel"), panelNo}, {QStringLiteral(":door"), readerNo}}};
}

db::Result<int> cameraNumberOfDoor(const db::Database &db, int panelNo, int readerNo)
{
    const db::Statement s = cameraOfDoor(panelNo, readerNo);
    auto v = db.scalar(s.sql, s.bindings);
    if (!v)
        return db::Result<int>::failure(v.status());
    return cameraNumber(*v);
}

int CheckCamera(const db::Database &db, int TPanelNo, int TReaderNo)
{
    const db::Result<int> n = cameraNumberOfDoor(db, TPanelNo, TReaderNo);
    return n ? n.value() : 0;
}

db::Result<DoorCameras> camerasOfDoors(const db::Database &db)
{
    // Each door's rows in camera-number order: its first row is the one
    // cameraOfDoor takes.
    auto q = db.select(QStringLiteral("SELECT [Panel ID], [Kapi ID], [Kamera No] FROM Cameras "
                                      "ORDER BY [Panel ID], [Kapi ID], [Kamera No]"));
    if (!q)
        return db::Result<DoorCameras>::failure(q.status());
    DoorCameras cameras;
    while (q->next()) {
        const std::optional<qint64> panel = wholeNumber(q->value(0));
        const std::optional<qint64> door = wholeNumber(q->value(1));
        if (panel && door)
            cameras.add(*panel, *door, cameraNumber(q->value(2)));
    }
    // A step that failed part-way ends the loop as the last row does.
    if (q->lastError().isValid())
        return db::Result<DoorCameras>::failure(db::Status::failure(q->lastError()));
    return cameras;
}

} // namespace vt::devices
