/*
 * Runs card-holder counter commands on panels. These reset anti-passback for all holders or the
 * current one, erase access counters for all or the current one, and read one holder's counter
 * from the selected panel. Each command click fills a CounterCommand and passes it to
 * runCounterCommand. The CounterCommand holds the confirmation question and the supervisor check,
 * the scope, a send lambda per panel and the question shown when a panel fails. The read goes
 * through readCounter, then looks up the holder group's pass limit to decode the reply. The
 * current holder comes from the m_current callback, read at the click and again for each panel.
 */
#include "records/accesscounters.h"

#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/countercommands.h"

#include <QSqlQuery>

namespace vt::records {

using namespace panels;

namespace {

Msg continueQuestion(const QString &panelNo, const Msg &text)
{
    // The panel number, a space, then the message text.
    return panelNo + Msg::raw(QStringLiteral(" ")) + text;
}

} // namespace

AccessCounterValues accessCounterValues(const QString &reply, int groupPassLimit)
{
    // Three characters hold at most 999 (an exponent such as "1e9" reads
    // no count at all).
    const int v = legacy::CInt(legacy::Val(reply.left(3))).value_or(0);
    AccessCounterValues out;
    out.passesUsed = v;
    // Example: reply "021" with a group limit of 20 gives v = 21 and remaining = -1, so remaining
    // can be negative.
    out.remaining = groupPassLimit - v;
    // The same count is also read as bits: 21 = 16 + 4 + 1 gives meal time 1 = 21 & 3 = 1, meal
    // time 2 = (21 & 12) / 4 = 1, meal time 3 = (21 & 16) / 16 = 1.
    out.mealTime1 = v & 3;
    out.mealTime2 = (v & 12) / 4;
    out.mealTime3 = (v & 16) / 16;
    return out;
}

Msg accessCounterMessage(int id, const AccessCounterValues &v)
{
    const QString crlf = QStringLiteral("\r\n");
    // remaining goes through signedNumber, so a negative value keeps its sign. Each part starts on
    // its own CRLF line.
    return QString::number(id) + Msg::raw(QStringLiteral(" ")) + Msg("nolu kullanıcı geçiş sayaç değerleri") + "; "
           + crlf + Msg("Standart Geçiş Sınırlama Tipi") + " >> " + Msg("Kalan") + ":" + signedNumber(v.remaining)
           + crlf + Msg("Yemekhane Geçiş Sınırlama Tipi") + " >> " + Msg("Saat") + " 1: "
           + QString::number(v.mealTime1) + " ,  " + Msg("Saat") + " 2: " + QString::number(v.mealTime2) + " ,  "
           + Msg("Saat") + " 3: " + QString::number(v.mealTime3);
}

AccessCounters::AccessCounters(const panels::PanelRunServices &services, CurrentCardHolder currentCardHolder)
    : m_s(services), m_current(std::move(currentCardHolder))
{
}

std::optional<int> AccessCounters::currentId() const
{
    // No callback, no holder or an ID below 1 all give nullopt, which the per-panel senders turn
    // into -1 without sending.
    if (!m_current)
        return std::nullopt;
    const std::optional<CardHolderRef> holder = m_current();
    if (!holder || holder->id < 1)
        return std::nullopt;
    return holder->id;
}

bool AccessCounters::refusesHolder(const std::optional<CardHolderRef> &holder) const
{
    // Each refusal informs the operator before returning true; the caller only decides the
    // outcome.
    if (!holder) {
        m_s.messages.inform(Msg("Kullanıcı listesi boş!"));
        return true;
    }
    // A card holder not saved yet has no ID, and a panel knows nobody
    // below 1: such a frame would address card holder 00000.
    if (holder->id < 1) {
        m_s.messages.inform(Msg("Kullanıcı ID, 1-20000 arasında bir sayı olmalıdır!"));
        return true;
    }
    return false;
}

RunOutcome AccessCounters::cmdAPBAllUser_Click(RunScope scope)
{
    CounterCommand c;
    c.owner = QStringLiteral("reset all anti-passback states");
    c.checks = {RunCheck::question(Msg("Tüm kullanıcıların Antipassback sayaçlarını silmek istediğinizden emin misiniz?")),
                RunCheck::supervisor()};
    c.scope = scope;
    c.showsProgress = true;
    // The third argument is not used, because the command needs only the panel's address.
    c.send = [](protocol::CommandChannel &ch, const protocol::PanelAddress &to, int) {
        return protocol::ResetAllAntiPassback(ch, to);
    };
    // The question names the failing slot's panel ID, not the slot number.
    c.failureQuestion = [this](int slot) {
        return continueQuestion(
            signedNumber(m_s.selection.panels().slot(slot).panelId),
            Msg("nolu panelde tüm kullanıcıların Antipassback sayaç hafızası silinemedi! Devam etmek istiyor musunuz?"));
    };
    return runCounterCommand(m_s, c);
}

RunOutcome AccessCounters::cmdDeleteAllAccessCounters_Click(RunScope scope)
{
    CounterCommand c;
    c.owner = QStringLiteral("erase all access counters");
    c.checks = {RunCheck::question(Msg("Tüm geçiş sayaç hafızasını silmek istediğinizden emin misiniz?") + "\r\n"
                                   + Msg("(Not: Bu işlem her bir panel için yaklaşık 5 saniye sürecektir!)")),
                RunCheck::supervisor()};
    c.scope = scope;
    c.showsProgress = true;
    c.send = [](protocol::CommandChannel &ch, const protocol::PanelAddress &to, int) {
        return protocol::EraseAllAccessCounters(ch, to);
    };
    c.failureQuestion = [this](int slot) {
        return continueQuestion(signedNumber(m_s.selection.panels().slot(slot).panelId),
                                Msg("nolu panelde hata oluştu. İşlem tamamlanamadı! Devam etmek istiyor musunuz?"));
    };
    return runCounterCommand(m_s, c);
}

RunOutcome AccessCounters::cmdAPBSelectedUser_Click(RunScope scope)
{
    const std::optional<CardHolderRef> holder = m_current ? m_current() : std::nullopt;
    if (refusesHolder(holder))
        return holder ? RunOutcome::Declined : RunOutcome::NothingToDo;
    const int id = holder->id;
    CounterCommand c;
    c.owner = QStringLiteral("reset a card holder's anti-passback state");
    c.checks = {RunCheck::question(QString::number(id) + Msg::raw(QStringLiteral(" "))
                                   + Msg("nolu kullanıcının Antipassback sayaç hafızasını silmek istediğinizden emin misiniz?")),
                RunCheck::supervisor()};
    c.scope = scope;
    // The ID is read from the current row again for every panel.
    c.send = [this](protocol::CommandChannel &ch, const protocol::PanelAddress &to, int) {
        const std::optional<int> now = currentId();
        return now ? protocol::ResetUserAntiPassback(ch, to, *now).value : -1;
    };
    c.failureQuestion = [this](int slot) {
        return continueQuestion(signedNumber(m_s.selection.panels().slot(slot).panelId),
                                Msg("nolu panelde hata oluştu. İşlem tamamlanamadı! Devam etmek istiyor musunuz?"));
    };
    return runCounterCommand(m_s, c);
}

RunOutcome AccessCounters::cmdDeleteSingleAccessCounters_Click(RunScope scope)
{
    const std::optional<CardHolderRef> holder = m_current ? m_current() : std::nullopt;
    if (refusesHolder(holder))
        return holder ? RunOutcome::Declined : RunOutcome::NothingToDo;
    const int id = holder->id;
    CounterCommand c;
    c.owner = QStringLiteral("erase a card holder's access counter");
    c.checks = {RunCheck::question(QString::number(id) + Msg::raw(QStringLiteral(" "))
                                   + Msg("nolu kullanıcının geçiş sayaç hafızasını silmek istediğinizden emin misiniz?")),
                RunCheck::supervisor()};
    c.scope = scope;
    c.send = [this](protocol::CommandChannel &ch, const protocol::PanelAddress &to, int) {
        const std::optional<int> now = currentId();
        return now ? protocol::EraseUserAccessCounter(ch, to, *now).value : -1;
    };
    // The card holder and the slot (not its panel number), each number
    // with its sign position.
    c.failureQuestion = [this](int slot) {
        // The ID is read when the question is asked, and 0 is shown when there is no current
        // holder.
        const QString user = QString::number(currentId().value_or(0));
        return user + Msg::raw(QStringLiteral(" ")) + Msg("nolu kullanıcının") + " " + signedNumber(slot) + " "
               + Msg("nolu paneldeki geçiş sayaç hafızası silinemedi!") + "\r\n" + Msg("Devam etmek istiyor musunuz?");
    };
    return runCounterCommand(m_s, c);
}

RunOutcome AccessCounters::cmdReadSingleAccessCounter_Click(bool allPanelsChosen,
                                                            const std::function<void()> &chooseSelectedPanel)
{
    // When all panels are chosen, the operator must agree to read from the selected one only. The
    // callback then switches the choice before the read.
    if (allPanelsChosen) {
        if (!m_s.messages.ask(Msg("Bu işlem sadece seçilen panel için yapılacak, Devam etmek istiyor musunuz?")))
            return RunOutcome::Declined;
        if (chooseSelectedPanel)
            chooseSelectedPanel();
    }
    const std::optional<CardHolderRef> holder = m_current ? m_current() : std::nullopt;
    if (refusesHolder(holder))
        return holder ? RunOutcome::Declined : RunOutcome::NothingToDo;

    const int id = holder->id;
    // Unlike the send lambdas, this read captures the ID from the click, and no further checks run
    // before it.
    const CounterRead r = readCounter(m_s, QStringLiteral("read a card holder's access counter"), {},
                                      [id](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
                                          return protocol::ReadUserAccessCounter(ch, to, id).text;
                                      });
    // When nothing was read, readCounter's own outcome is returned unchanged.
    if (!r.read())
        return r.outcome;
    // The panel's error reply is reported and stops the run, and no counter is shown.
    if (r.reply == QLatin1String(protocol::kCounterError)) {
        m_s.messages.inform(Msg("Hata, İşlem tamamlanamadı!"));
        return RunOutcome::Stopped;
    }

    // The card holder's group: its pass limit. A group without a row shows
    // nothing at all.
    if (!m_s.db.isOpen())
        return RunOutcome::Completed;
    // The holder's group number is bound as :group; a closed database or a missing group row ends
    // the run as Completed without a message.
    auto q = m_s.db.select(QStringLiteral("SELECT [Grup Gecis Sayisi] FROM GroupsMaster GD WHERE GD.[Grup No] = :group "
                                           "ORDER BY GD.[Grup No]"),
                            {{QStringLiteral(":group"), holder->groupNo}});
    if (!q || !q->next())
        return RunOutcome::Completed;
    // An unreadable limit becomes 0, so remaining then shows the negative of the passes used.
    const int limit = legacy::ToInt16(q->value(0), 0);
    // The result set is released before the message is shown.
    q->finish();
    m_s.messages.inform(accessCounterMessage(id, accessCounterValues(r.reply, limit)));
    return RunOutcome::Completed;
}

} // namespace vt::records
