/*
 * Runs a panel's inside-count commands for access groups: erase the highlighted group's count,
 * read it, or erase the counts of all groups. Each handler builds a CounterCommand (an owner name,
 * the checks to pass first and a send callback) or a read callback. It hands that, with the shared
 * PanelRunServices, to runCounterCommand or readCounter. The current group is fetched through the
 * CurrentAccessGroup callback at each click, so a handler sees the row selected at that moment.
 */
#include "records/groupinsidecounts.h"

#include "platform/legacynumbers.h"
#include "protocol/countercommands.h"

namespace vt::records {

using namespace panels;

namespace {

// A count read from a panel's digits, written as a number.
QString numberText(double v)
{
    // Prints up to 15 significant digits with no trailing zeros, so a count of 42 comes out as
    // "42", not "42.000000".
    return QString::number(v, 'g', 15);
}

} // namespace

QString insideCountText(const QString &reply)
{
    return numberText(legacy::Val(reply));
}

GroupInsideCounts::GroupInsideCounts(const panels::PanelRunServices &services, CurrentAccessGroup currentGroup)
    : m_s(services), m_current(std::move(currentGroup))
{
}

std::optional<AccessGroupRef> GroupInsideCounts::currentGroup() const
{
    // An empty callback counts the same as an empty group list.
    return m_current ? m_current() : std::nullopt;
}

RunOutcome GroupInsideCounts::cmdEraseAllMaxIn_Click()
{
    CounterCommand c;
    c.owner = QStringLiteral("erase all inside counts");
    c.checks = {RunCheck::question(
                    Msg("Tüm geçiş grupları için içerdeki kullanıcı sayısını silmek istediğinizden emin misiniz?")),
                RunCheck::supervisor()};
    c.send = [](protocol::CommandChannel &ch, const protocol::PanelAddress &to, int) {
        return protocol::EraseAllMaxIn(ch, to);
    };
    return runCounterCommand(m_s, c);
}

RunOutcome GroupInsideCounts::cmdEraseMaxIn_Click()
{
    const std::optional<AccessGroupRef> group = currentGroup();
    if (!group) {
        m_s.messages.inform(Msg("Geçiş grup listesi boş!"));
        return RunOutcome::NothingToDo;
    }
    CounterCommand c;
    c.owner = QStringLiteral("erase an inside count");
    c.checks = {RunCheck::question(QStringLiteral("'") + group->name + QStringLiteral("' ")
                                   + Msg("geçiş grubu için içerdeki kullanıcı sayısını silmek istediğinizden emin misiniz?")),
                RunCheck::supervisor()};
    // The number is copied into the send callback, so the command does not refer back to the list
    // row.
    const int groupNo = group->groupNo;
    c.send = [groupNo](protocol::CommandChannel &ch, const protocol::PanelAddress &to, int) {
        return protocol::EraseMaxIn(ch, to, groupNo).value;
    };
    return runCounterCommand(m_s, c);
}

RunOutcome GroupInsideCounts::cmdReadMaxIn_Click()
{
    const std::optional<AccessGroupRef> group = currentGroup();
    if (!group) {
        m_s.messages.inform(Msg("Geçiş grup listesi boş!"));
        return RunOutcome::NothingToDo;
    }
    const int groupNo = group->groupNo;
    const CounterRead r = readCounter(m_s, QStringLiteral("read an inside count"), {},
                                      [groupNo](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
                                          return protocol::ReadMaxIn(ch, to, groupNo).text;
                                      });
    // When no reply was read, the outcome readCounter gave is returned as it is.
    if (!r.read())
        return r.outcome;
    // The panel's error reply is not a count: it is told as a failed operation, and the run ends
    // as Stopped.
    if (r.reply == QLatin1String(protocol::kCounterError)) {
        m_s.messages.inform(Msg("Hata, İşlem tamamlanamadı!"));
        return RunOutcome::Stopped;
    }
    m_s.messages.inform(QStringLiteral("'") + group->name + QStringLiteral("' ")
                         + Msg("grubuna ait içerdeki kullanıcı sayısı:") + " " + insideCountText(r.reply));
    return RunOutcome::Completed;
}

} // namespace vt::records
