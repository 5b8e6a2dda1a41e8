/*
 * Builds the 52-character "%TN" access-group record from a GroupsDetail row and the caller's
 * values and sends it, or erases every access group with "%TE". FieldWriter collects the fields in
 * record order, and finish checks the total length. A record that cannot be built returns -1 with
 * its reason before any exchange is run.
 */
#include "protocol/accessgroupcommands.h"

#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"

namespace vt::protocol {

using rowfields::FieldWriter;

namespace {

bool inZoneRange(int zone)
{
    return zone >= 1 && zone <= 99;
}

} // namespace

RecordBuild AccessGroupRecord(const QSqlRecord &row, const AccessGroupValues &v)
{
    FieldWriter w;
    w.column(row, QStringLiteral("Grup No"), 4, FieldWriter::IfBlank::Fail);
    // The editor keeps doors 1..4; doors 5..8 exist only as columns, and
    // may not exist at all in an older database.
    for (int n = 1; n <= kAccessGroupDoors; ++n)
        w.column(row, QStringLiteral("Kapi%1 Zaman Grup No").arg(n), 3, FieldWriter::IfBlank::Zero);

    // Counts and zones out of range are replaced, not refused. A passage count of 300 goes out as
    // 0, an inside count of 12000 as 0, and a zone of 0 or 100 as 1.
    w.argument(QStringLiteral("passage count"), v.passCount > 255 ? 0 : v.passCount, 3);
    w.argument(QStringLiteral("passage count zone"), inZoneRange(v.passCountZone) ? v.passCountZone : 1, 2);
    w.argument(QStringLiteral("inside count"), v.maxInCount > 9999 ? 0 : v.maxInCount, 4);
    w.argument(QStringLiteral("inside count zone"), inZoneRange(v.maxInZone) ? v.maxInZone : 1, 2);
    w.argument(QStringLiteral("daily approval"), v.dailyApproval, 1);
    // Only doors 1..4 have on/off flags, read from the Kapi1..Kapi4 columns. Four fixed "0"
    // characters follow them.
    for (int n = 1; n <= 4; ++n)
        w.append(legacy::YesNo(rowfields::value(row, QStringLiteral("Kapi%1").arg(n))) ? "1" : "0");
    w.append("0000");
    w.argument(QStringLiteral("same-tag blocking off"), v.sameTagBlockOff, 1);
    w.argument(QStringLiteral("local capacity off"), v.localCapacityOff, 1);
    w.argument(QStringLiteral("clear inside count at night"), v.clearInsideAtNight, 1);
    w.argument(QStringLiteral("anti-passback off"), v.antiPassbackOff, 1);
    return w.finish(kAccessGroupRecordLength);
}

CommandOutcome SendAccessGroup(CommandChannel &channel, const PanelAddress &to, const QSqlRecord &row,
                               const AccessGroupValues &values)
{
    const RecordBuild record = AccessGroupRecord(row, values);
    if (!record.ok())
        return {-1, record.reason};
    const CommandSpec &spec = command("TN");
    return outcomeOf(spec, channel.RunCommandExchange(spec, to, [&record] { return record.text; }));
}

int EraseAllAccessGroups(CommandChannel &channel, const PanelAddress &to)
{
    return runConfirmation(channel, "TE", to);
}

} // namespace vt::protocol
