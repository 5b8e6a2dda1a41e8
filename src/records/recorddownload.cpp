#include "records/recorddownload.h"

#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/accessfile.h"
#include "protocol/commandchannel.h"
#include "records/downloadfeedback.h"
#include "records/usercardlookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace vt::records {

namespace {

using panels::StepResult;

// ReceiveOfflineRecords shows its own lines through this.
class LabelDownloadProgress final : public protocol::DownloadProgress
{
public:
    LabelDownloadProgress(const MessageService &messages, StatusLabel &label) : m_messages(messages), m_label(label) {}
    QString translate(const QString &source) const override { return m_messages.render(Msg(source)); }
    void showProgress(const QString &text) override { m_label.setText(text); }

private:
    const MessageService &m_messages;
    StatusLabel &m_label;
};

// " Panel:" and the panel number with its leading blank.
QString panelTail(const QString &p) { return QStringLiteral(" Panel:") + p; }

Msg waiting(const Msg &what, const QString &p)
{
    return what + panelTail(p) + ",   " + Msg("BEKLEYİNİZ...");
}

// Why the card numbers could not be read: in the operator's words where
// they are ours, else the database's own.
Msg cardsUnreadReason(const UserCardLookup &cards, const db::Database &db)
{
    if (cards.errorKind() == db::ErrorKind::BusyOrLocked)
        return Msg("Veritabanı başka bir istasyonda kullanılıyor.");
    if (!db.isOpen())
        return Msg("Veritabanına bağlantı sağlanamadı.");
    return Msg::raw(cards.error());
}

} // namespace

void pauseBeforeDownload(const protocol::CommandChannel &channel)
{
    const int intoSecond = channel.clock().now().time().msec();
    const int ms = channel.scaledMs((2000 - intoSecond) / 1000.0);
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

PanelRecordReader::PanelRecordReader(const RecordServices &services, Mode mode, StatusLabel &label,
                                     StatusLabel &downloadLabel, std::function<bool()> clearAfterRead)
    : m_s(services), m_mode(mode), m_label(label), m_downloadLabel(downloadLabel),
      m_clearAfterRead(std::move(clearAfterRead))
{
}

void PanelRecordReader::show(const Msg &text)
{
    m_label.setText(m_s.run.messages.render(text));
}

StepResult PanelRecordReader::fail(const Msg &text)
{
    show(text);
    m_failure = text;
    return m_mode == Mode::AllPanels ? StepResult::Failed : StepResult::NextPanel;
}

Msg PanelRecordReader::failureQuestion() const
{
    return m_failure + ", " + "\r\n" + Msg("Devam Etmek İstiyor musunuz?");
}

void PanelRecordReader::tellAccessFileFailure(const StoreResult &store)
{
    // Once per run: every later panel would fail on the same file. The
    // store has committed, so no transaction waits on the box. The daily
    // job shows no boxes: nobody is there to close it, and the panels after
    // it would wait.
    if (store.fileLinesLost == 0 || m_accessFileFailureTold || m_mode == Mode::Daily)
        return;
    m_accessFileFailureTold = true;
    const QString path = QDir(m_s.accessFileFolder).filePath(QString::fromLatin1(protocol::kAccessFileName));
    Msg text = Msg("AccessFile.txt Dosyasına Yazılamadı!") + "\r\n" + QDir::toNativeSeparators(path);
    if (!store.fileError.isEmpty())
        text += QStringLiteral("\r\n") + store.fileError;
    m_s.run.messages.inform(text, MsgIcon::Warning);
}

EraseOutcome PanelRecordReader::erase(protocol::CommandChannel &channel, int slot, const QString &p)
{
    if (protocol::ClearOfflineRecords(channel, m_s.run.selection.panels().address(slot, slot)) >= 1) {
        if (m_mode == Mode::OnePanel)
            show(Msg::raw(QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Panel:")) + p);
        else
            show(Msg("İşlem başarı ile tamamlandı!") + panelTail(p));
        return EraseOutcome::Erased;
    }
    if (protocol::ClearOfflineRecords(channel, m_s.run.selection.panels().address(slot, slot)) >= 1) {
        show(Msg("İşlem başarı ile tamamlandı!") + panelTail(p));
        return EraseOutcome::ErasedOnRetry;
    }
    return EraseOutcome::Failed;
}

StepResult PanelRecordReader::read(protocol::CommandChannel &channel, int slot)
{
    const PanelRecord &panel = m_s.run.selection.panels().slot(slot);
    const protocol::PanelAddress to = m_s.run.selection.panels().address(slot, slot);
    m_reports.push_back({});
    PanelReadReport &rep = m_reports.back();
    rep.slot = slot;
    rep.panelId = panel.panelId;
    const QString p = u' ' + QString::number(panel.panelId);
    const Msg eraseFailed =
        Msg("İşlem başarı ile tamamlandı!") + ", " + Msg("Fakat Offline Kayıtlar Silinemedi!") + panelTail(p);
    // An erase not sent on purpose: the memory is kept, and the line says
    // why, not that the panel refused.
    const auto kept = [&p](const Msg &why) { return Msg("İşlem başarı ile tamamlandı!") + ", " + why + panelTail(p); };

    // A count that could not be read is a failed read, not an empty memory.
    rep.count = protocol::GetOfflineRecordCount(channel, to);
    if (rep.count < 0)
        return fail(Msg("Offline Kayıtlar Alınamadı...") + panelTail(p));
    if (rep.count == 0) {
        show(Msg("Kayıt Bulunamadı...") + panelTail(p));
        return StepResult::NextPanel;
    }

    show(waiting(Msg("Offline Kayıtlar Alınıyor..."), p));
    pauseBeforeDownload(channel);
    db::Database &db = m_s.run.db;
    LabelDownloadProgress streamProgress(m_s.run.messages, m_downloadLabel);
    rep.downloaded = true;
    Msg cardsUnreadWhy;
    {
        UserCardLookup cards(db);
        rep.download = protocol::ReceiveOfflineRecords(
            channel, to, panel.panelId, *m_s.buffer, [&cards](qint64 id) { return cards(id); }, &streamProgress);
        if (rep.download.cardsUnread) {
            rep.cardsError = cards.error();
            cardsUnreadWhy = cardsUnreadReason(cards, db);
        }
    }
    // A card that could not be read is no card 0: nothing is stored, the
    // panel keeps its records, and the next download brings them again.
    // The line says why, so the operator knows what to put right.
    if (rep.download.cardsUnread)
        return fail(Msg("Offline Kayıtlar Veritabanına Eklenemedi!") + ", "
                    + Msg("Kart Numaraları Veritabanından Okunamadı!") + panelTail(p) + ", " + cardsUnreadWhy);
    const int n = rep.download.result();
    if (n < 1)
        return fail(Msg("Offline Kayıtlar Alınamadı...") + panelTail(p));

    show(waiting(Msg("Offline Kayıtlar Veritabanına Ekleniyor..."), p));
    QCoreApplication::processEvents();

    StoreOptions options;
    options.accessFileFolder = m_s.accessFileFolder;
    options.updateAccessFile = m_s.updateAccessFile && m_s.updateAccessFile();
    options.label = &m_label;
    const MessageService &messages = m_s.run.messages;
    options.recordText = [&messages, &p](int i) {
        return messages.render(Msg("Offline Kayıtlar Veritabanına Ekleniyor...") + panelTail(p) + ",   "
                               + Msg("Kayıt:") + " : " + QString::number(i));
    };
    rep.storeRan = true;
    rep.store = OfflineRecordStore(db).storeDownload(*m_s.buffer, n, panel, options);
    if (!rep.store.ok())
        return fail(Msg("Offline Kayıtlar Veritabanına Eklenemedi!") + panelTail(p));
    tellAccessFileFailure(rep.store);
    if (m_s.refreshAccessView)
        m_s.refreshAccessView();

    if (!(m_clearAfterRead && m_clearAfterRead())) {
        show(Msg("İşlem başarı ile tamamlandı!") + ", " + Msg("Offline Kayıtları Silmeyi Unutmayın!"));
        return StepResult::NextPanel;
    }
    // Records the stream carried but this download could not keep stay in
    // the panel: no erase.
    if (!rep.download.complete()) {
        rep.erase = EraseOutcome::Withheld;
        return fail(kept(Msg("Fakat Panelde Alınmamış Kayıtlar Var, Offline Kayıtlar Silinmedi!")));
    }
    if (rep.download.malformed > 0) {
        rep.erase = EraseOutcome::Withheld;
        return fail(kept(Msg("Fakat Okunamayan Kayıtlar Var, Offline Kayıtlar Silinmedi!")));
    }
    // "%EM" erases whatever the panel holds by then, and it goes on
    // recording while the download is stored: erase only when the memory
    // holds exactly the messages this download took (and at least what the
    // first count promised). Otherwise the next download brings the rest and
    // the duplicate test refuses what is stored already.
    show(waiting(Msg("Offline Kayıtlar Siliniyor..."), p));
    rep.recount = protocol::GetOfflineRecordCount(channel, to);
    if (rep.recount < 0) {
        rep.erase = EraseOutcome::Withheld;
        return fail(kept(Msg("Fakat Kayıt Sayısı Tekrar Okunamadı, Offline Kayıtlar Silinmedi!")));
    }
    const int taken = rep.download.recordMessages;
    if (rep.recount != taken || taken < rep.count) {
        rep.erase = EraseOutcome::Kept;
        show(kept(Msg("Fakat Panelde Alınmamış Kayıtlar Var, Offline Kayıtlar Silinmedi!")));
        return StepResult::NextPanel;
    }
    rep.erase = erase(channel, slot, p);
    if (rep.erase == EraseOutcome::Failed)
        return fail(eraseFailed);
    return StepResult::NextPanel;
}

RecordDownload::RecordDownload(const RecordServices &services, StatusLabel &lblProcess)
    : m_s(services), m_label(lblProcess)
{
}

panels::RunOutcome RecordDownload::cmdReadData_Click(panels::RunScope scope, bool clearAfterRead)
{
    using namespace panels;
    m_label.setText(QString());
    m_reports.clear();
    const bool all = scope == RunScope::AllPanels;
    PanelRecordReader reader(m_s, all ? PanelRecordReader::Mode::AllPanels : PanelRecordReader::Mode::OnePanel,
                             m_label, m_label, [clearAfterRead] { return clearAfterRead; });

    PanelOperationPlan op;
    op.owner = QStringLiteral("read access records");
    const QString p = u' ' + QString::number(m_s.run.selection.panels().current().panelId);
    op.checks = {RunCheck::supervisor(),
                 RunCheck::question(all ? Msg("Tüm Panellerden Offline Kayıtları Almak İstiyor musunuz?")
                                        : p + Msg::raw(QStringLiteral(". "))
                                              + Msg("Panelden Offline Kayıtları Almak İstiyor musunuz?"))};
    op.scope = scope;
    op.progress = all ? PanelOperationPlan::Progress::PerSlot : PanelOperationPlan::Progress::None;
    op.command = [&reader](protocol::CommandChannel &ch, int slot, int) { return reader.read(ch, slot); };
    op.recordFailure = [&reader](int, int, RunScope) { return RunFailure::ask(reader.failureQuestion()); };
    op.doneSelected = std::nullopt; // the outcome stays in lblProcess

    const RunOutcome outcome = PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
                                   .withGate(&m_s.run.gate)
                                   .withProgress(m_s.run.progress)
                                   .withCancelFlag(m_s.run.cancelRequested)
                                   .run(op);
    m_reports = reader.reports();
    if (outcome == RunOutcome::Completed && m_s.beeper)
        m_s.beeper->beep();
    return outcome;
}

} // namespace vt::records
