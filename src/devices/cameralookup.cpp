#include "devices/cameralookup.h"

namespace vt::devices {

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
    if (!v->isValid() || v->isNull())
        return 0;
    bool ok = false;
    const qlonglong n = v->toLongLong(&ok);
    if (!ok || n < -32768 || n > 32767)
        return 0;
    return int(n);
}

int CheckCamera(const db::Database &db, int TPanelNo, int TReaderNo)
{
    const db::Result<int> n = cameraNumberOfDoor(db, TPanelNo, TReaderNo);
    return n ? n.value() : 0;
}

} // namespace vt::devices
