/*
 * Reads and writes the three live-event options held in ProgInit. readStoredLiveOptions maps the
 * first row's columns through legacy::YesNo and reports query errors. readLiveOptions turns any
 * failure into default options. saveLiveOptions builds an UPDATE naming only the fields set in a
 * LiveOptionsChange, each bound as a named parameter.
 */
#include "monitoring/liveoptions.h"

#include "platform/legacynumbers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace vt::monitoring {

db::Result<LiveOptions> readStoredLiveOptions(const db::Database &db)
{
    LiveOptions o;
    auto q = db.select(QStringLiteral("SELECT LiveAPBInvalid, LiveDeniedInvalid, LiveUnknownInvalid FROM ProgInit "
                                      "LIMIT 1"));
    if (!q)
        return db::Result<LiveOptions>::failure(q.status());
    // A missing row is a failure only when stepping the query left an error; an empty table yields
    // default-constructed options.
    if (!q->next()) {
        if (q->lastError().isValid())
            return db::Result<LiveOptions>::failure(db::Status::failure(q->lastError()));
        return o;
    }
    o.noAntipassback = legacy::YesNo(q->value(0));
    o.noDenied = legacy::YesNo(q->value(1));
    o.noUnknown = legacy::YesNo(q->value(2));
    return o;
}

LiveOptions readLiveOptions(const db::Database &db)
{
    const db::Result<LiveOptions> stored = readStoredLiveOptions(db);
    return stored ? stored.value() : LiveOptions{};
}

db::Status saveLiveOptions(db::Database &db, const LiveOptionsChange &changed)
{
    QStringList columns;
    db::Bindings values;
    const auto add = [&](const std::optional<bool> &value, const QString &column, const QString &name) {
        if (!value)
            return;
        // Each set field adds "Column = :name" and its binding, so with only noDenied set the
        // statement is "UPDATE ProgInit SET LiveDeniedInvalid = :denied".
        columns << column + QStringLiteral(" = ") + name;
        values.append({name, legacy::YesNoValue(*value)});
    };
    add(changed.noAntipassback, QStringLiteral("LiveAPBInvalid"), QStringLiteral(":apb"));
    add(changed.noDenied, QStringLiteral("LiveDeniedInvalid"), QStringLiteral(":denied"));
    add(changed.noUnknown, QStringLiteral("LiveUnknownInvalid"), QStringLiteral(":unknown"));
    if (columns.isEmpty())
        return db::Status::success();
    // The statement has no WHERE clause, so it writes every row ProgInit holds.
    return db.exec(QStringLiteral("UPDATE ProgInit SET ") + columns.join(QStringLiteral(", ")), values);
}

} // namespace vt::monitoring
