#include "panels/panelsearch.h"

#include "panels/panellistmodel.h"
#include "panels/panelloader.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/panelsettingsrecord.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <cctype>

namespace vt::panels {

namespace {

constexpr int kTickMs = 1000;

QByteArrayView fieldText(QByteArrayView from, qsizetype offset, qsizetype width)
{
    if (offset >= from.size())
        return {};
    return from.sliced(offset, std::min(width, from.size() - offset));
}

// Hexadecimal digits up to the first character that is none.
int hexValue(QByteArrayView text)
{
    int v = 0;
    for (char c : text) {
        const int digit = QByteArrayView("0123456789ABCDEF").indexOf(char(std::toupper(uchar(c))));
        if (digit < 0)
            break;
        v = v * 16 + digit;
    }
    return v;
}

int numberValue(QByteArrayView text)
{
    return legacy::CInt(legacy::Val(QString::fromLatin1(text))).value_or(0);
}

QString senderKey(const QHostAddress &sender, quint16 port)
{
    return sender.toString() + u'/' + QString::number(port);
}

} // namespace

QList<QByteArray> cutSearchReplies(QByteArray &buffer)
{
    QList<QByteArray> replies;
    qsizetype consumed = 0;
    for (;;) {
        const qsizetype dollar = buffer.indexOf('$', consumed);
        if (dollar < 0)
            break;
        // Without a carriage return after this "$" there is none after any
        // later "$" either: the rest waits for the next datagram.
        const qsizetype cr = buffer.indexOf('\r', dollar);
        if (cr < 0)
            break;
        replies.append(buffer.mid(dollar, cr + 1 - dollar));
        consumed = cr + 1;
    }
    buffer.remove(0, consumed);
    return replies;
}

QList<QByteArray> SearchReplyBuffers::take(const QString &sender, QByteArrayView data)
{
    auto it = m_pending.find(sender);
    QByteArray text;
    if (it != m_pending.end())
        text = std::move(*it) + data.toByteArray();
    else
        text = data.toByteArray();
    QList<QByteArray> replies = cutSearchReplies(text);
    // A reply is 237 bytes: more unfinished text than a few replies is no
    // reply in the making, and only the newest of it is worth keeping.
    if (text.size() > kMaxPendingBytes)
        text = text.right(kMaxPendingBytes);
    if (text.isEmpty()) {
        if (it != m_pending.end())
            m_pending.erase(it);
    } else if (it != m_pending.end()) {
        *it = std::move(text);
    } else if (m_pending.size() < kMaxPendingSenders) {
        m_pending.insert(sender, std::move(text));
    }
    return replies;
}

qsizetype SearchReplyBuffers::pendingBytes(const QString &sender) const
{
    return m_pending.value(sender).size();
}

std::optional<PanelRecord> parseSearchReply(QByteArrayView reply)
{
    const qsizetype dollar = reply.indexOf('$');
    if (dollar < 0)
        return std::nullopt;
    QByteArrayView r = reply.sliced(dollar);
    if (r.endsWith('\r'))
        r.chop(1); // ends the reply, carries no field
    if (fieldText(r, 1, 2) != QByteArrayView("US"))
        return std::nullopt;

    PanelRecord p;
    p.serialHigh = hexValue(fieldText(r, 3, 2));
    p.serialLow = hexValue(fieldText(r, 5, 2));
    p.panelId = numberValue(fieldText(r, 7, 3));
    protocol::readPanelSettingsRecord(fieldText(r, kSearchReplyBodyOffset, protocol::kPanelSettingsRecordLength), p);
    return p;
}

namespace {

bool sameAddress(const std::array<int, 4> &octets, const QHostAddress &sender)
{
    bool ok = false;
    const quint32 from = sender.toIPv4Address(&ok);
    if (!ok)
        return false;
    quint32 reported = 0;
    for (int octet : octets) {
        if (octet < 0 || octet > 255)
            return false;
        reported = (reported << 8) | quint32(octet);
    }
    return from == reported;
}

// Panel IP1..4 in a reply, 0-based from its "$".
constexpr int kReplyIpOffset = 36;

} // namespace

bool replyFromReportedAddress(const PanelRecord &reply, const QHostAddress &sender)
{
    return sameAddress(reply.panelIp, sender);
}

bool replyTextFromReportedAddress(QByteArrayView reply, const QHostAddress &sender)
{
    const qsizetype dollar = reply.indexOf('$');
    if (dollar < 0)
        return false;
    const QByteArrayView r = reply.sliced(dollar);
    std::array<int, 4> octets{};
    for (int k = 0; k < 4; ++k)
        octets[size_t(k)] = numberValue(fieldText(r, kReplyIpOffset + 3 * k, 3));
    return sameAddress(octets, sender);
}

PanelSearch::PanelSearch(Context context, Hooks hooks, QObject *parent)
    : QObject(parent), m_ctx(std::move(context)), m_hooks(std::move(hooks))
{
    m_timerS.setInterval(kTickMs);
    connect(&m_timerS, &QTimer::timeout, this, &PanelSearch::TimerS_Timer);
}

PanelSearch::~PanelSearch()
{
    closeSocket();
}

quint16 PanelSearch::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

PanelSearch::Start PanelSearch::cmdSearchPanel_Click()
{
    if (m_searching)
        return Start::AlreadySearching;
    if (!m_ctx.station.server) {
        m_ctx.messages.inform(Msg("Bu işlem ancak server üzerinde yapılabilir"));
        return Start::NotServer;
    }
    if (!m_hooks.requireSupervisor || !m_hooks.requireSupervisor())
        return Start::NotAuthorised;
    if (!m_ctx.messages.ask(Msg("Sistemdeki paneller bulunarak mevcut panel listesi değiştirilecek. Onaylıyor musunuz?")))
        return Start::NotConfirmed;

    m_ctx.panels.foundPanels().clear();
    m_foundCount = 0;
    m_ignored = 0;
    m_datagrams = 0;
    m_buffers.clear();
    m_outcome = Outcome{};

    closeSocket();
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &PanelSearch::onReadyRead);
    m_searching = true;

    const NetworkTargets &t = m_ctx.targets;
    // A search aimed at loopback listens on loopback only.
    const QHostAddress local = t.broadcastAddress.isLoopback() ? QHostAddress(QHostAddress::LocalHost)
                                                               : QHostAddress(QHostAddress::AnyIPv4);
    // The port is this search's alone: a port that another program holds
    // fails here and is reported, instead of sharing the replies with it.
    if (!m_socket->bind(local, t.pcBroadcastPort)) {
        m_outcome.bindError = m_socket->errorString();
    } else if (!legacy::isValidPort(t.panelBroadcastPort)) {
        m_outcome.sendError = QStringLiteral("panel port %1").arg(t.panelBroadcastPort);
    } else {
        const QByteArray request = kSearchRequest.toByteArray();
        if (m_socket->writeDatagram(request, t.broadcastAddress, t.panelBroadcastPort) != request.size())
            m_outcome.sendError = m_socket->errorString();
    }
    // Whatever became of the request, the search runs its three ticks and
    // finds what it finds.

    emit progress(0, kSearchTicks, true);
    if (m_ctx.busy)
        m_ctx.busy->setBusy(true);
    m_searchTicks = kSearchTicks;
    m_timerS.start();
    return Start::Started;
}

qsizetype PanelSearch::pendingBytes(const QHostAddress &sender, quint16 port) const
{
    return m_buffers.pendingBytes(senderKey(sender, port));
}

void PanelSearch::onReadyRead()
{
    // A few datagrams per notice: while more wait, the socket notices again
    // on the loop's next turn, after the timers, the repaints and the other
    // sockets have had theirs.
    for (int n = 0; n < kDatagramsPerTurn; ++n) {
        if (!m_socket || !m_socket->hasPendingDatagrams())
            return;
        const QNetworkDatagram d = m_socket->receiveDatagram();
        ++m_datagrams;
        takeDatagram(d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}

void PanelSearch::takeDatagram(const QByteArray &data, const QHostAddress &sender, quint16 senderPort)
{
    // Shorter datagrams are settings acknowledgements (their own socket
    // waits for those) or pieces too short to be a reply.
    if (!m_searching || data.size() < kSearchReplyLength)
        return;
    for (const QByteArray &reply : m_buffers.take(senderKey(sender, senderPort), data)) {
        // Type and address are settled on the text; only a reply that
        // passes both is parsed whole.
        const qsizetype dollar = reply.indexOf('$');
        const bool searchReply = dollar >= 0 && fieldText(QByteArrayView(reply).sliced(dollar), 1, 2) == QByteArrayView("US");
        if (!searchReply || !replyTextFromReportedAddress(reply, sender) || m_foundCount >= kMaxFoundReplies) {
            ++m_ignored;
            continue;
        }
        std::optional<PanelRecord> found = parseSearchReply(reply);
        if (!found || !replyFromReportedAddress(*found, sender)) {
            ++m_ignored;
            continue;
        }
        m_ctx.panels.foundPanels().push_back(std::move(*found));
        ++m_foundCount;
    }
}

void PanelSearch::TimerS_Timer()
{
    if (!m_searching)
        return;
    if (m_searchTicks > 0)
        --m_searchTicks;
    emit progress(kSearchTicks - m_searchTicks, kSearchTicks, true);
    if (m_searchTicks >= 1)
        return;

    // Late replies are not for this search: the socket goes before any of
    // the work below starts.
    closeSocket();
    m_searching = false;
    m_timerS.stop();
    m_outcome.found = m_foundCount;

    if (m_foundCount > 0) {
        copyToPanelConfig();
        if (m_outcome.rebuilt) {
            m_ctx.followUps.raiseAt(PanelTableFollowUp::UpdateGroupsDetailTable);
            m_ctx.panels.setCurrentPanel(1);
            m_ctx.selection.SelectPanel(m_ctx.panels.currentPanel());
            m_ctx.board.raise();
        }
    }
    // After a rebuild another station's hold refused, the groups' save
    // would only meet the same refusal (after another busy time) and tell
    // it again: the file is left alone until the operator searches again.
    if (!m_outcome.heldByAnotherStation)
        m_ctx.followUps.raiseAt(PanelTableFollowUp::UpdateAllGroups);
    emit progress(kSearchTicks, kSearchTicks, false);
    if (m_ctx.busy)
        m_ctx.busy->setBusy(false);
    reportSocketTrouble();
    emit finished();
}

void PanelSearch::reportSocketTrouble()
{
    // A search that could not listen or ask found nothing for that reason,
    // not because no panel is there.
    if (!m_outcome.bindError.isEmpty()) {
        m_ctx.messages.inform(Msg("Panel arama için UDP portu açılamadı:") + " "
                                  + QString::number(m_ctx.targets.pcBroadcastPort) + "\n" + m_outcome.bindError,
                              MsgIcon::Warning);
    } else if (!m_outcome.sendError.isEmpty()) {
        m_ctx.messages.inform(Msg("Panel arama isteği gönderilemedi:") + " " + m_outcome.sendError, MsgIcon::Warning);
    }
}

void PanelSearch::copyToPanelConfig()
{
    m_outcome.rebuild = rebuildPanelSettings(m_ctx.db, m_ctx.panels.foundPanels());
    m_outcome.rebuilt = m_outcome.rebuild.ok;
    m_outcome.heldByAnotherStation =
        !m_outcome.rebuilt && db::heldByAnotherStation(db::Status::failure(m_outcome.rebuild.error));
    if (m_outcome.rebuilt) {
        const PanelLoadReport loaded =
            RefreshPanelList(m_ctx.db, m_ctx.panels, m_ctx.lists, m_ctx.station,
                             [this] { m_ctx.board.raiseAt(MonitorBoardStep::InitFlexMonitor); });
        if (!loaded.skippedRows.isEmpty())
            m_ctx.messages.inform(skippedRowsMessage(loaded), MsgIcon::Warning);
        m_ctx.panels.setCurrentPanel(1);
        m_ctx.panels.setCurrentDoor(0);
        m_ctx.selection.SelectPanel(m_ctx.panels.currentPanel());
    }
    reportRebuild(m_outcome.rebuild);
}

void PanelSearch::reportRebuild(const RebuildReport &report)
{
    if (!report.ok) {
        // What was found stays in the found list and the stored list as it
        // was; a file another station holds is told in the operator's words.
        m_ctx.messages.inform(Msg("Panel listesi kaydedilemedi, önceki panel listesi korundu.") + "\n"
                                  + databaseFailureReason(db::Status::failure(report.error)),
                              MsgIcon::Warning);
        return;
    }
    if (report.dropped.isEmpty())
        return;
    Msg text = Msg("Şu paneller panel listesine yazılmadı:");
    for (const DroppedPanel &d : report.dropped) {
        text += QStringLiteral("\n%1 / %2: ").arg(d.serial).arg(d.panelId);
        if (d.reason == DroppedPanel::Reason::NoSlot)
            text += Msg("Panel numarası 1-64 arasında değil.");
        else
            text += Msg("Aynı panel numarasıyla daha sonra cevap veren panel yazıldı.");
    }
    m_ctx.messages.inform(text, MsgIcon::Warning);
}

void PanelSearch::closeSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->close();
    m_socket->deleteLater();
    m_socket = nullptr;
}

} // namespace vt::panels
