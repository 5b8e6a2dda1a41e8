#include "cardholders/cardholderreadback.h"

#include "cardholders/cardholderrange.h"
#include "cardholders/cardholderreply.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "database/database.h"
#include "protocol/cardholdercommands.h"
#include "protocol/recordfields.h"
#include "settings/messageservice.h"

namespace vt::cardholders {

using namespace panels;

namespace {

// The writes of one run: one transaction, begun at the first ID and
// committed at the end or at any stop. When no transaction could be begun
// (one is open already), each write stands on its own.
class WriteBatch
{
public:
    explicit WriteBatch(db::Database &db) : m_db(db) {}
    ~WriteBatch() { commit(); }

    void begin()
    {
        if (!m_tx)
            m_tx.emplace(m_db);
    }
    // False when the database refused the commit: nothing of the run stays.
    bool commit()
    {
        if (!m_tx)
            return true;
        const bool ok = !m_tx->begun().ok() || m_tx->commit().ok();
        m_tx.reset();
        return ok;
    }

private:
    db::Database &m_db;
    std::optional<db::Transaction> m_tx;
};

enum class Read {
    Written,
    Nothing, // an empty slot, or a card below 1
    Failed,  // no or a wrong reply, a card that is no number, a refused write
};

Read readOne(CardHolderWriter &writer, protocol::CommandChannel &ch, const protocol::PanelAddress &to, int id)
{
    const protocol::ReadOutcome r = protocol::ReadUserRecord(ch, to, id);
    if (r.text == QLatin1String("INVALID"))
        return Read::Nothing;
    if (r.text.isEmpty() || r.text == QLatin1String("ERROR") || r.text == QLatin1String("TIMEOUT"))
        return Read::Failed;
    const std::optional<CardHolderReply> reply = parseCardHolderReply(r.text.toLatin1());
    if (!reply || !reply->cardId)
        return Read::Failed;
    if (*reply->cardId < 1)
        return Read::Nothing;
    return writer.write(id, *reply) ? Read::Written : Read::Failed;
}

} // namespace

CardHolderReadback::CardHolderReadback(const PanelOpsServices &services) : m_s(services) {}

bool CardHolderReadback::onlySelectedPanel()
{
    if (!m_s.scope.allPanels())
        return true;
    if (!m_s.run.messages.ask(Msg("Bu işlem sadece seçilen panel için yapılacak, Devam etmek istiyor musunuz?")))
        return false;
    m_s.scope.select(0);
    return true;
}

void CardHolderReadback::refresh()
{
    if (m_s.refresh)
        m_s.refresh();
}

RunOutcome CardHolderReadback::cmdReceiveUser_Click(const IdRangeInput &input)
{
    std::optional<IdRange> range;
    WriteBatch writes(m_s.run.db);
    CardHolderWriter writer(m_s.run.db); // its statements end before the batch commits
    PanelTable &panels = m_s.run.selection.panels();
    auto hideProgress = [this] {
        if (m_s.run.progress)
            m_s.run.progress->hideProgress();
    };
    // Commits what was read; a refused commit lost it, and says so.
    auto commit = [&] {
        if (writes.commit())
            return true;
        m_s.run.messages.inform(Msg("Hata, İşlem tamamlanamadı!"));
        return false;
    };

    PanelOperationPlan op;
    op.owner = QStringLiteral("read card holders");
    op.checks = {
        RunCheck::check([this] { return onlySelectedPanel(); }),
        RunCheck::check([&] {
            range = parseIdRange(input.first, input.last);
            if (range)
                return true;
            m_s.run.messages.inform(rangeRefusedForRead());
            if (input.focusFirst)
                input.focusFirst();
            return false;
        }),
        RunCheck::check([&] {
            return m_s.run.messages.ask(QString::number(range->first) + " - " + QString::number(range->last) + " "
                                    + Msg("arasındaki kullanıcıları almak istiyor musunuz?") + "\r\n"
                                    + Msg("Önemli Not: Mevcut kullanıcı listesi güncellenecek!"));
        }),
        RunCheck::supervisor(),
    };
    op.select = [&] { return range->count(); };
    op.scope = RunScope::SelectedPanel;
    op.testsCancel = true;
    // A refused commit ends the run: what it held is lost, and going on
    // would only lose more.
    auto stopAfterRefusedCommit = [&] {
        hideProgress();
        refresh();
        return StepResult::EndRun;
    };
    int uncommitted = 0;
    op.command = [&](protocol::CommandChannel &ch, int slot, int i) {
        const int id = range->first + i;
        // Other stations write to the same file: the batch is never held
        // longer than kReadbackCommitEvery IDs.
        if (uncommitted >= kReadbackCommitEvery) {
            uncommitted = 0;
            if (!commit())
                return stopAfterRefusedCommit();
        }
        writes.begin();
        ++uncommitted;
        if (readOne(writer, ch, panels.address(slot, slot), id) != Read::Failed)
            return StepResult::Accepted;
        // No question waits with the database held: what was read so far
        // is committed first.
        uncommitted = 0;
        if (!commit())
            return stopAfterRefusedCommit();
        // Asked here rather than by the run: after No the lists are
        // refreshed before the socket closes and the busy state ends.
        if (m_s.run.messages.ask(QString::number(id) + " "
                             + Msg("nolu kullanıcının bilgileri alınamadı, Devam etmek istiyoru musunuz?")))
            return StepResult::Accepted;
        hideProgress();
        refresh();
        return StepResult::EndRun;
    };
    op.followUp = [&](protocol::CommandChannel &, int) {
        hideProgress();
        // Committed before the closing message is shown.
        const bool kept = writes.commit();
        refresh();
        return kept ? StepResult::Accepted : StepResult::Failed;
    };
    // Without a failure answer a refused commit ends with the common
    // failure message instead of the closing one.
    op.doneSelected = Msg("Tüm işlemler tamamlandı!");

    const RunOutcome outcome = PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
                                   .withGate(&m_s.run.gate)
                                   .withProgress(m_s.run.progress)
                                   .withCancelFlag(m_s.run.cancelRequested)
                                   .run(op);
    // A cancel keeps what was read before it, like every other stop.
    commit();
    return outcome;
}

RunOutcome CardHolderReadback::cmdReceiveUserSelected_Click()
{
    std::optional<int> id;
    PanelTable &panels = m_s.run.selection.panels();

    PanelOperationPlan op;
    op.owner = QStringLiteral("read card holder");
    op.checks = {
        RunCheck::check([this] { return onlySelectedPanel(); }),
        RunCheck::question(Msg("Seçilen kullanıcı bilgisini seçilen panelden almak istiyor musunuz?") + "\r\n"
                           + Msg("Önemli Not: Mevcut kullanıcı listesi güncellenecek!")),
    };
    op.scope = RunScope::SelectedPanel;
    op.progress = PanelOperationPlan::Progress::None;
    op.command = [&](protocol::CommandChannel &ch, int slot, int) {
        // The card holder the editor shows; ID 1 when it has none at all.
        if (m_s.editor.rowCount() <= 0) {
            id = 1;
        } else if (const std::optional<SelectedCardHolder> current = m_s.editor.current()) {
            const auto n = protocol::rowfields::wholeNumber(current->id);
            if (n && *n >= 0 && *n <= 99999)
                id = int(*n);
        }
        if (!id)
            return StepResult::Failed; // no card holder to read
        CardHolderWriter writer(m_s.run.db);
        switch (readOne(writer, ch, panels.address(slot, slot), *id)) {
        case Read::Written:
            return StepResult::Accepted;
        case Read::Nothing:
            return StepResult::EndRun;
        case Read::Failed:
            break;
        }
        return StepResult::Failed;
    };
    // A failure: "Hata, İşlem tamamlanamadı!" (the run's own answer).
    op.followUp = [&](protocol::CommandChannel &, int) {
        m_s.run.messages.inform(Msg("İşlem başarı ile tamamlandı!"));
        refresh();
        if (m_s.showCardHolder)
            m_s.showCardHolder(*id);
        return StepResult::Accepted;
    };
    op.doneSelected.reset();

    return PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
        .withProgress(m_s.run.progress)
        .withCancelFlag(m_s.run.cancelRequested)
        .run(op);
}

} // namespace vt::cardholders
