#pragma once

// Which camera watches a door: the first camera of the Cameras table bound
// to a panel's door, by camera number.

#include "database/database.h"

#include <QHash>
#include <QPair>

namespace vt::devices {

// The query, with panel and door bound.
db::Statement cameraOfDoor(int panelNo, int readerNo);

// [Kamera No] of the first camera bound to door readerNo of panel panelNo;
// 0 when there is none or the query fails. Reads only.
int CheckCamera(const db::Database &db, int TPanelNo, int TReaderNo);
// The same, with a query that fails told as a failure, not as no camera.
db::Result<int> cameraNumberOfDoor(const db::Database &db, int panelNo, int readerNo);

// The camera of every door at once: what cameraNumberOfDoor finds for each
// door, from one read of the Cameras table (a whole board's doors cost one
// read, and one wait where another station holds the file).
class DoorCameras
{
public:
    // 0 for a door no camera is bound to.
    int cameraOf(int panelNo, int readerNo) const { return m_cameras.value({panelNo, readerNo}, 0); }
    // A door's camera, taken in camera-number order: the first one given
    // for a door stays.
    void add(qint64 panelNo, qint64 readerNo, int camera)
    {
        if (!m_cameras.contains({panelNo, readerNo}))
            m_cameras.insert({panelNo, readerNo}, camera);
    }

private:
    QHash<QPair<qint64, qint64>, int> m_cameras;
};

db::Result<DoorCameras> camerasOfDoors(const db::Database &db);

} // namespace vt::devices
