#include "devices/cameralookup.h"

namespace vt::devices {

db::Statement cameraOfDoor(int panelNo, int readerNo)
{
    return {QStringLiteral("SELECT [Kamera No] FROM Cameras WHERE [Panel ID] = :panel AND [Kapi ID] = :door "
                           "ORDER BY [Kamera No] LIMIT 1"),
            {{QStringLiteral(":panel"), panelNo}, {QStringLiteral(":door"), readerNo}}};
}

int CheckCamera(const db::Database &db, int TPanelNo, int TReaderNo)
{
    const db::Statement s = cameraOfDoor(TPanelNo, TReaderNo);
    auto v = db.scalar(s.sql, s.bindings);
    if (!v || !v->isValid() || v->isNull())
        return 0;
    bool ok = false;
    const qlonglong n = v->toLongLong(&ok);
    if (!ok || n < -32768 || n > 32767)
        return 0;
    return int(n);
}

} // namespace vt::devices
