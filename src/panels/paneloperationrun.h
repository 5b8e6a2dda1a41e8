#pragma once

// The road every button-driven panel operation takes, written once:
//
//   checks (confirmation, administrator gate, the operation's own tests)
//   -> selection of the records (empty: its message, nothing else happens)
//   -> busy state and the command channel's lease
//   -> one pass for the current panel, or one pass per configured slot 1..64
//      (each selected on the panel lists, connected, served)
//   -> per pass: progress, an optional first command, one command per
//      record with the operation's failure question, a follow-up command
//   -> the closing message, before or after the busy state ends.
//
// Every way out after the busy state began closes the command socket and
// ends the busy state (in the order the operation gives; the socket first
// unless it says otherwise). A panel that cannot be connected ends the whole
// run with "TCPIP Portu Açılamadı" (or, for a job that asks nobody, is
// passed over).
//
// A pass connects to one slot and every command of the pass addresses that
// same slot: the operation's command receives it and must not look the
// panel up anywhere else.
//
//     PanelOperationPlan op;
//     op.owner = QStringLiteral("send users");
//     op.checks = {RunCheck::question(Msg("Kullanıcı listesini göndermek istiyor musunuz?")),
//                  RunCheck::supervisor()};
//     op.select = [&] { rows = loadRows(); return int(rows.size()); };
//     op.emptyText = Msg("Kullanıcı listesi boş!");
//     op.scope = allPanelsChosen ? RunScope::AllPanels : RunScope::SelectedPanel;
//     op.testsCancel = true;
//     op.command = [&](protocol::CommandChannel &ch, int slot, int i) {
//         return stepResult(protocol::SendUserRecord(ch, slot, rows[i]).value);
//     };
//     op.recordFailure = [&](int i, int slot, RunScope scope) { return RunFailure::ask(...); };
//     op.followUp = [&](protocol::CommandChannel &ch, int slot) { ... };
//     PanelOperationRun(channel, selection, messages).withGate(&gate).withProgress(&bar)
//         .withCancelFlag(&flags.gCancelRequested).run(op);

#include "settings/messageservice.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vt {
class PanelTable;
class SupervisorGate;
namespace db {
class Database;
}
}

namespace vt::protocol {
class CommandChannel;
class PanelOperation;
struct PanelAddress;
}

namespace vt::panels {

class PanelSelection;

// opsPanelOption: member 0 "Seçilen Panel", member 1 "Tüm Paneller"; or
// fixed by the operation's button.
enum class RunScope { SelectedPanel, AllPanels };

// The progress bar a run drives: the main window's PrBar, or a dialog's own.
class RunProgress
{
public:
    virtual ~RunProgress() = default;
    // Max = maximum, Value = its minimum (0), made visible.
    virtual void showProgress(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void hideProgress() = 0;
};

// What one command of a pass came to.
enum class StepResult {
    Accepted,  // go on
    Failed,    // the operation's failure handling decides
    NextPanel, // leave this panel (no further record, no follow-up)
    EndRun,    // end the whole run without a further word (the step has
               // told the operator what it had to)
};

// What an editor's panel buttons are handed to send its rows.
struct PanelRunServices
{
    db::Database &db;
    protocol::CommandChannel &channel;
    PanelSelection &selection;
    MessageService &messages;
    SupervisorGate &gate;
    // The main window's PrBar; none: no progress is shown.
    RunProgress *progress = nullptr;
    // gCancelRequested: -1 requested, 0 not; none: never requested.
    int *cancelRequested = nullptr;
};

// A command procedure's result: 1 is success, anything else a failure.
inline StepResult stepResult(int commandResult)
{
    return commandResult == 1 ? StepResult::Accepted : StepResult::Failed;
}

// How the run answers a failed command.
struct RunFailure
{
    enum class Kind {
        Ask,        // yes/no question: Yes goes on past the step, No ends the run
        Inform,     // OK message, then the run ends (no closing message); shown
                    // before or after the busy state ends, as the closing message
        GoOn,       // no word: go on as after Yes (a job that asks nobody)
        EndQuietly, // the run ends without a word
    };
    Kind kind = Kind::Ask;
    Msg text;

    static RunFailure ask(const Msg &text) { return {Kind::Ask, text}; }
    static RunFailure inform(const Msg &text) { return {Kind::Inform, text}; }
    static RunFailure goOn() { return {Kind::GoOn, {}}; }
    static RunFailure endQuietly() { return {Kind::EndQuietly, {}}; }
};

// One of the checks made before anything is selected or sent, in the
// order the operation lists them. Any of them can end the run.
struct RunCheck
{
    enum class Kind { Question, Supervisor, Test };
    Kind kind = Kind::Test;
    Msg text;                   // Question: anything but Yes ends the run
    std::function<bool()> test; // Test: false ends the run (the test has
                                // told the operator why)

    static RunCheck question(const Msg &text) { return {Kind::Question, text, {}}; }
    // The administrator gate: without rights after the log-in dialog,
    // "Yetki hatası, Yönetici şifresi gerekli!" ends the run.
    static RunCheck supervisor() { return {Kind::Supervisor, {}, {}}; }
    static RunCheck check(std::function<bool()> test) { return {Kind::Test, {}, std::move(test)}; }
};

struct PanelOperationPlan
{
    // The command channel's lease is taken under this name.
    QString owner = QStringLiteral("panel operation");

    std::vector<RunCheck> checks;

    // Opens the records and gives their number. Without it every pass has
    // one record: the panel itself (erase, reset, download).
    std::function<int()> select;
    // Shown when select gives no record; without it the run ends quietly.
    std::optional<Msg> emptyText;
    // Selected-panel scope only: select after the connection (the empty
    // text is then shown while busy, and the socket closed after it).
    bool selectAfterConnect = false;

    RunScope scope = RunScope::SelectedPanel;
    // Selected-panel scope: the slot the pass goes to when it is not the
    // current panel (the monitoring board acts on the slot of a board row
    // and leaves the selection alone).
    std::optional<int> slot;

    // Before each connection, with the slot about to be connected (an
    // operation that writes a line per step says whom it now calls).
    std::function<void(int slot)> beforeConnect;

    enum class Unreachable {
        EndRun,    // "TCPIP Portu Açılamadı" and the whole run ends
        NextPanel, // go on with the next slot without a word (a job that asks nobody)
        OwnAnswer, // unreachableFailure answers, as recordFailure does for a command
    };
    Unreachable unreachable = Unreachable::EndRun;
    // OwnAnswer: GoOn (or Yes to Ask) goes on with the next slot; the one
    // slot of a selected-panel run leaves nothing to go on with, so the run
    // ends there. Inform shows its text (as the closing message would) and
    // ends the run; EndQuietly ends it. Without it: "TCPIP Portu Açılamadı".
    std::function<RunFailure(int slot, RunScope)> unreachableFailure;

    enum class Progress {
        PerRecord, // per pass: Max = progressMaximum or the record count, +1 per record
        PerSlot,   // all panels: Max = 64 for the run, Value = each slot visited or passed over
        None,      // not shown (still hidden at the end of an all-panels run)
    };
    Progress progress = Progress::PerRecord;
    std::optional<int> progressMaximum;

    // Before each record: a cancel request stops the run without a word.
    bool testsCancel = false;
    // All panels: before each configured slot, ahead of its connection. A
    // cancel request ends the run there without a word: the request is
    // cleared, the progress hidden and the first configured slot selected
    // again, so nobody is contacted after it was set.
    bool testsCancelBeforePanel = false;
    // A run the operator starts forgets a request left over from a job
    // that ended before it tested the request again. A daily job keeps it,
    // and stops at its first record. Either way a request made while a run
    // holds the channel belongs to that run: it is cleared when the run
    // ends, tested or not, so it never stops the next unattended job.
    bool clearPendingCancel = true;

    // Optional first command of a pass (an erase before the records). When
    // it fails, Yes to its question passes this panel over.
    std::function<StepResult(protocol::CommandChannel &, int slot)> beforeRecords;
    std::function<RunFailure(int slot, RunScope)> beforeRecordsFailure;

    // The command for record `record` (0-based, in the order of the
    // selection) to the panel in `slot`, on the connection to that slot.
    std::function<StepResult(protocol::CommandChannel &, int slot, int record)> command;
    // Names the record and, for all panels, the slot. A failed step whose
    // operation gives no failure answer shows "Hata, İşlem tamamlanamadı!"
    // and ends the run.
    std::function<RunFailure(int record, int slot, RunScope)> recordFailure;

    // After the last record of a pass. When it fails, Yes goes on with the
    // next slot.
    std::function<StepResult(protocol::CommandChannel &, int slot)> followUp;
    std::function<RunFailure(int slot, RunScope)> followUpFailure;

    // Told when another operation holds the command channel (a daily job
    // that started while a question of this run was open); none: the run
    // ends without a word (a job that asks nobody).
    std::optional<Msg> channelBusyText = Msg("Başka bir panel işlemi sürüyor. Lütfen daha sonra tekrar deneyiniz!");

    // The closing messages of a complete run.
    std::optional<Msg> doneSelected;
    std::optional<Msg> doneAll = Msg("Tüm işlemler tamamlandı!");

    // Whether the closing message (and an Inform failure) comes while the
    // main window is still busy, or after the socket is closed and the busy
    // state has ended.
    enum class FinalMessage { WhileBusy, AfterBusy };
    FinalMessage finalMessage = FinalMessage::WhileBusy;

    // The order of the last two steps of every way out once the busy state
    // has begun: the socket closed and then the busy state ended, or the
    // busy state ended first and the socket closed last (an AfterBusy
    // message then comes between the two). The channel stays held until
    // the socket is closed either way.
    enum class Closing { SocketThenBusy, BusyThenSocket };
    Closing closing = Closing::SocketThenBusy;
};

enum class RunOutcome {
    Completed,   // every pass ran to its end; the closing message was shown
    Declined,    // a check ended it (question, gate, the operation's test)
    NothingToDo, // the selection was empty
    ChannelBusy, // another operation holds the command channel; nothing sent
                 // (and channelBusyText told)
    Unreachable, // a panel could not be connected
    Stopped,     // No to a failure question, a failure message, or a step ended it
    Cancelled,   // a cancel request stopped it before a record
};

class PanelOperationRun
{
public:
    PanelOperationRun(protocol::CommandChannel &channel, PanelSelection &selection, MessageService &messages);

    // Needed by operations that check RunCheck::supervisor(); without a
    // gate such a check refuses.
    PanelOperationRun &withGate(SupervisorGate *gate);
    PanelOperationRun &withProgress(RunProgress *progress);
    // The shared cancel request: -1 requested, 0 not.
    PanelOperationRun &withCancelFlag(int *cancelRequested);
    // The run goes on a lease its caller already holds (a job that keeps
    // the channel around the run): it takes none of its own, closes the
    // socket at every way out and leaves the busy state and the lease to
    // the caller. Without it the run takes the channel under op.owner.
    PanelOperationRun &withHeldChannel(protocol::PanelOperation *lease);

    RunOutcome run(const PanelOperationPlan &op);

private:
    protocol::CommandChannel &m_channel;
    PanelSelection &m_selection;
    MessageService &m_messages;
    SupervisorGate *m_gate = nullptr;
    RunProgress *m_progress = nullptr;
    int *m_cancel = nullptr;
    protocol::PanelOperation *m_held = nullptr;
};

// The closing of an editor's row send: "Tüm işlemler tamamlandı!" in either
// scope, heard while the window is busy for the selected panel and after
// the busy state has ended for all panels.
void closeAsRowSend(PanelOperationPlan &op, RunScope scope);

// Runs op over an editor's services (gate, progress, cancel request).
RunOutcome runWith(const PanelRunServices &services, const PanelOperationPlan &op);

// The erase of one memory of the selected panel behind an editor's erase
// button: its question, the gate, then `erase` once to the panel's address.
// Refused: "Hata, İşlem tamamlanamadı!"; done: "İşlem başarı ile
// tamamlandı!" once the busy state has ended, and the socket closes last.
PanelOperationPlan selectedPanelErase(
    const QString &owner, const Msg &question, const PanelTable &panels,
    std::function<int(protocol::CommandChannel &, const protocol::PanelAddress &)> erase);

} // namespace vt::panels
