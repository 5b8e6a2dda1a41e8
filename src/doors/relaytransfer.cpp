/*
 * Builds the panel-run plans that send one panel number's stored weekly relay schedule to a panel
 * or read it back, and parses one received schedule slot. Each click handler creates a shared Week
 * and passes it to commonPlan. That plan's select step fills the Week from ProgRelay2, and the
 * per-row command and failure steps capture the same Week, so selection and every step index one
 * row set by the same row number. Sending turns each row into a RelayScheduleRecord. Receiving
 * parses each reply and writes it straight into the row with that Kayit No. panels::runWith drives
 * both plans.
 */
#include "doors/relaytransfer.h"

#include "database/database.h"
#include "database/rowset.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/panelcommand.h"
#include "protocol/relaycommands.h"

#include <QSqlField>
#include <QSqlRecord>
#include <memory>

namespace vt::doors {

namespace {

using panels::PanelOperationPlan;
using panels::RunCheck;
using panels::RunFailure;
using panels::RunOutcome;
using panels::RunScope;
using panels::StepResult;

// The week of one panel number, each row with its own weekday and slot. A
// row outside the week (a weekday or slot no panel has) is left out rather
// than sent in another slot's place.
db::Statement weekRows(int panelNo)
{
    // The BETWEEN bounds drop rows whose weekday or slot lies outside 1..7 or 1..16. Ordering by
    // weekday, then slot, fixes the row order that the step index r refers to.
    return {QStringLiteral("SELECT * FROM ProgRelay2 WHERE [Panel No] = :panelNo "
                           "AND [Haftanin Gunu] BETWEEN 1 AND 7 AND [Zaman Dilimi] BETWEEN 1 AND 16 "
                           "ORDER BY [Haftanin Gunu], [Zaman Dilimi]"),
            {{QStringLiteral(":panelNo"), panelNo}}};
}

// Returns the value of an ASCII decimal digit, or -1 for any other byte, so a caller rejects a
// whole field with one sign test.
int digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// hh and mm as a time of day; nothing for anything else.
std::optional<QTime> timeAt(QByteArrayView r, int at)
{
    // Reads the four bytes at..at+3 as hh and mm. The caller has already checked that the slice is
    // long enough to hold them.
    const int h1 = digit(r.at(at)), h2 = digit(r.at(at + 1)), m1 = digit(r.at(at + 2)), m2 = digit(r.at(at + 3));
    if (h1 < 0 || h2 < 0 || m1 < 0 || m2 < 0)
        return std::nullopt;
    // QTime rejects an hour above 23 or a minute above 59, so "2599" gives nothing while "0930"
    // gives 09:30.
    const QTime t(h1 * 10 + h2, m1 * 10 + m2);
    return t.isValid() ? std::optional(t) : std::nullopt;
}

// The rows of the run, read when it selects them; the plan's steps share them.
struct Week
{
    // This is filled by the plan's select step. The command and failure steps index it by the row
    // number r that the run hands them.
    db::RowSet rows;
    int day(int r) const { return rows.value(r, QStringLiteral("Haftanin Gunu")).toInt(); }
    int slot(int r) const { return rows.value(r, QStringLiteral("Zaman Dilimi")).toInt(); }
    // Rebuilds row r as a QSqlRecord. Each field keeps its column's name and metadata from the row
    // set and takes row r's value; RelayScheduleRecord::fromRow needs that form.
    QSqlRecord record(int r) const
    {
        QSqlRecord rec;
        for (int c = 0; c < rows.columnCount(); ++c) {
            QSqlField f(rows.columns().at(c));
            f.setValue(rows.value(r, c));
            rec.append(f);
        }
        return rec;
    }
};

// Holds the settings that send and receive share: the question and supervisor checks, the
// selected-panel scope, per-record progress, and the closing order. The services are captured by
// reference, so they must outlive the run.
PanelOperationPlan commonPlan(const panels::PanelRunServices &s, const std::shared_ptr<Week> &week,
                              const QString &owner, const Msg &question, std::optional<ShownWeek> shown)
{
    PanelOperationPlan op;
    op.owner = owner;
    op.checks = {RunCheck::question(question), RunCheck::supervisor()};
    op.scope = RunScope::SelectedPanel;
    // With a shown week, the commands go to that week's slot instead of the plan's default.
    if (shown)
        op.slot = shown->slot;
    // Runs when the plan selects its records and returns the number of steps. A failed query gives
    // 0, the same as an empty week.
    op.select = [&s, week, shown] {
        const PanelTable &panels = s.selection.panels();
        // Without a shown week, the panel number is read at selection time from the current
        // panel's Panel ID.
        const int panelNo = shown ? shown->panelNo : panels.current().panelId;
        if (!week->rows.query(s.db, weekRows(panelNo)))
            return 0;
        return week->rows.rowCount();
    };
    op.progress = PanelOperationPlan::Progress::PerRecord;
    op.doneSelected = Msg("Tüm işlemler tamamlandı!");
    op.finalMessage = PanelOperationPlan::FinalMessage::WhileBusy;
    op.closing = PanelOperationPlan::Closing::SocketThenBusy;
    return op;
}

} // namespace

// Finds the "ZR" reply inside the given bytes and requires the whole record after it. It then
// reads the flags and both times from fixed positions in that slice. Each flag is true only for
// the byte '1'; any other byte reads as false.
std::optional<ReceivedRelaySlot> parseReceivedRelaySlot(QByteArrayView reply)
{
    const qsizetype at = protocol::findReply(reply, "ZR");
    // "$ZR", serial (4), panel (3), "O", then the 28 places of the record.
    constexpr int kRecordEnd = protocol::kDataOffset + 1 + protocol::RelayScheduleRecord::kWidth;
    // A missing reply, or one cut short before the record ends, gives nothing.
    if (at < 0 || reply.size() - at < kRecordEnd)
        return std::nullopt;
    // From here on, every position is counted from the start of the match, not from the start of
    // the reply.
    const QByteArrayView r = reply.sliced(at, kRecordEnd);
    // A reply is taken as accepted only when it has 'O' at the data offset.
    if (r.at(protocol::kDataOffset) != 'O')
        return std::nullopt;
    ReceivedRelaySlot out;
    out.active = r.at(14) == '1';
    // A time is absent when its four bytes are not a valid hh mm. The caller then leaves the
    // stored time alone.
    out.time1 = timeAt(r, 15);
    out.time2 = timeAt(r, 19);
    for (int i = 0; i < 4; ++i) {
        out.devices[size_t(i)] = r.at(23 + i) == '1';
        out.relays[size_t(i)] = r.at(31 + i) == '1';
    }
    return out;
}

panels::RunOutcome cmdSendCalendar_Click(const panels::PanelRunServices &s, std::optional<ShownWeek> shown)
{
    auto week = std::make_shared<Week>();
    PanelOperationPlan op = commonPlan(s, week, QStringLiteral("send relay schedule"),
                                       Msg("Programlı kapı işlemlerini seçilen panele göndermek istiyor musunuz?"),
                                       shown);
    op.emptyText = Msg::raw(QStringLiteral("Programlanmış işlemler tablosu boş"));
    // Runs once per row r. The row's own weekday and slot go into the record, so a week with
    // missing rows sends only the rows it has. The frame address is built from the slot twice.
    op.command = [&s, week](protocol::CommandChannel &ch, int slot, int r) {
        const auto record = protocol::RelayScheduleRecord::fromRow(week->record(r), week->day(r), week->slot(r));
        return panels::stepResult(
            protocol::SendRelaySchedule(ch, s.selection.panels().address(slot, slot), record).value);
    };
    // When a row fails, this asks whether to go on, naming that row's weekday.
    op.recordFailure = [week](int r, int, RunScope) {
        return RunFailure::ask(Msg::raw(QString::number(week->day(r)) + QLatin1Char(' '))
                               + Msg("gününe ilişkin programlanmış işlemler gönderilemedi, Devam etmek istiyor musunuz?"));
    };
    return panels::runWith(s, op);
}

panels::RunOutcome cmdReceiveCalendar_Click(const panels::PanelRunServices &s,
                                            const std::function<void()> &rereadShownDay,
                                            std::optional<ShownWeek> shown)
{
    auto week = std::make_shared<Week>();
    PanelOperationPlan op = commonPlan(s, week, QStringLiteral("receive relay schedule"),
                                       Msg("Seçilen panel için programlanmış işlemleri almak istiyor musunuz?"),
                                       shown);
    op.emptyText = Msg("Programlanmış işlemler tablosu boş");
    // Reads one slot per row, using the row's weekday and slot. The reply text is converted to
    // Latin-1 bytes before parsing, and a reply that cannot be parsed fails the step.
    op.command = [&s, week](protocol::CommandChannel &ch, int slot, int r) {
        const protocol::ReadOutcome read =
            protocol::ReadRelaySchedule(ch, s.selection.panels().address(slot, slot), week->day(r), week->slot(r));
        const std::optional<ReceivedRelaySlot> got = parseReceivedRelaySlot(read.text.toLatin1());
        if (!got)
            return StepResult::Failed;
        // Stored at once, one statement: what arrived is kept even when a
        // later slot stops the run.
        QString sql = QStringLiteral("UPDATE ProgRelay2 SET [Aktif] = :a");
        // The statement grows one assignment at a time: first Aktif, then Cihaz i and Role i for i
        // = 1..4, for example ", [Cihaz 1] = :c1, [Role 1] = :r1". Every flag is stored through
        // legacy::YesNoValue.
        db::Bindings b{{QStringLiteral(":a"), legacy::YesNoValue(got->active)}};
        for (int i = 0; i < 4; ++i) {
            sql += QStringLiteral(", [Cihaz %1] = :c%1, [Role %1] = :r%1").arg(i + 1);
            b.append({QStringLiteral(":c%1").arg(i + 1), legacy::YesNoValue(got->devices[size_t(i)])});
            b.append({QStringLiteral(":r%1").arg(i + 1), legacy::YesNoValue(got->relays[size_t(i)])});
        }
        const std::array<std::optional<QTime>, 2> times{got->time1, got->time2};
        // An absent time adds no assignment, so its Saat column keeps the stored value. A present
        // time is written as "HH:mm:00"; for example, 09:30 becomes "09:30:00".
        for (int i = 0; i < 2; ++i) {
            if (!times[size_t(i)])
                continue;
            sql += QStringLiteral(", [Saat %1] = :t%1").arg(i + 1);
            b.append({QStringLiteral(":t%1").arg(i + 1), times[size_t(i)]->toString(QStringLiteral("HH:mm")) + QStringLiteral(":00")});
        }
        sql += QStringLiteral(" WHERE [Kayit No] = :key");
        // The update matches the row by the Kayit No of the week row that produced this request.
        b.append({QStringLiteral(":key"), week->rows.value(r, QStringLiteral("Kayit No"))});
        return s.db.exec(sql, b) ? StepResult::Accepted : StepResult::Failed;
    };
    op.recordFailure = [week](int r, int, RunScope) {
        return RunFailure::ask(Msg::raw(QString::number(week->day(r))
                                        + QStringLiteral(" gününe ilişkin programlanmış işlemler alınamadı, Devam "
                                                         "etmek istiyor musunuz?")));
    };
    // The shown day follows what was received, before the closing message.
    op.followUp = [rereadShownDay](protocol::CommandChannel &, int) {
        // The callback is checked for null. The step always returns Accepted, so a missing
        // callback never fails the run.
        if (rereadShownDay)
            rereadShownDay();
        return StepResult::Accepted;
    };
    const RunOutcome out = panels::runWith(s, op);
    // Only a Stopped outcome rereads here, after the run has returned. A completed run has already
    // reread through followUp.
    if (out == RunOutcome::Stopped && rereadShownDay)
        rereadShownDay();
    return out;
}

} // namespace vt::doors
