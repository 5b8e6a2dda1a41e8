#include "monitoring/liveoptions.h"

#include "platform/legacynumbers.h"

#include <QSqlQuery>
#include <QVariant>

namespace vt::monitoring {

LiveOptions readLiveOptions(const db::Database &db)
{
    LiveOptions o;
    auto q = db.select(QStringLiteral("SELECT LiveAPBInvalid, LiveDeniedInvalid, LiveUnknownInvalid FROM ProgInit "
                                      "LIMIT 1"));
    if (!q || !q->next())
        return o;
    o.noAntipassback = legacy::YesNo(q->value(0));
    o.noDenied = legacy::YesNo(q->value(1));
    o.noUnknown = legacy::YesNo(q->value(2));
    return o;
}

db::Status saveLiveOptions(db::Database &db, const LiveOptions &options)
{
    return db.exec(QStringLiteral("UPDATE ProgInit SET LiveAPBInvalid = :apb, LiveDeniedInvalid = :denied, "
                                  "LiveUnknownInvalid = :unknown"),
                   {{QStringLiteral(":apb"), legacy::YesNoValue(options.noAntipassback)},
                    {QStringLiteral(":denied"), legacy::YesNoValue(options.noDenied)},
                    {QStringLiteral(":unknown"), legacy::YesNoValue(options.noUnknown)}});
}

} // namespace vt::monitoring
