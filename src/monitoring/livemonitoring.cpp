#include "monitoring/livemonitoring.h"

#include "monitoring/frmmonitorsetup.h"
#include "devices/cameraaccess.h"
#include "monitoring/camerasnapshots.h"
#include "monitoring/liveoptions.h"
#include "monitoring/monitoringpage.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <utility>

namespace vt::monitoring {

namespace {

// The event list's tab of an event's kind (1-based).
int tabOfCode(int code)
{
    switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 4;
    default: return 3; // denied, and without a name
    }
}

// The station's built-in camera log-in (its settings).
CameraCredentialDefaults credentialDefaults(mainwindow::MainContext &context)
{
    const devices::CameraDefaults d = devices::CameraDefaults::from(context.settings());
    return CameraCredentialDefaults{d.user, d.httpPassword, d.sdkPassword};
}

} // namespace

LiveMonitoring::LiveMonitoring(mainwindow::MainContext &context, MonitorState &state, MonitoringPage &page,
                               QWidget *shownPage, QObject *parent, SnapshotCameraAccess *camera)
    : QObject(parent), m_ctx(context), m_state(state), m_page(page), m_shownPage(shownPage),
      m_intake(context.panels, [&context] { return readLiveOptions(context.db); }),
      m_status(context.panels, state.gDoorLineState, state.gDoorState, state.gFireAlarmActive,
               BoardPainters{[&page](int panel) { page.UpdateStatusData(panel); },
                             [&page](const QString &text, int panel) { page.UpdateMesajData(text, panel); }}),
      m_socket(new LiveSocket(context.targets, this))
{
    setObjectName(QStringLiteral("liveMonitoring"));
    if (!camera) {
        auto *own = new CameraSnapshots;
        m_ownCamera.reset(own);
        camera = own;
    }
    m_store = new LiveEventStore(
        LiveEventStore::Setup{context.db, context.panels,
                              QDir(context.folder().path()).filePath(QString::fromLatin1(
                                  mainwindow::DataFolder::kSnapshotsFolder)),
                              camera, credentialDefaults(context), kSnapshotDeadlineMs, kLiveBusyWaitMs},
        this);

    m_refreshRetry = new QTimer(this);
    m_refreshRetry->setSingleShot(true);
    connect(m_refreshRetry, &QTimer::timeout, this, [this] {
        if (m_ctx.gClosing == 0)
            refreshIfWanted();
    });
    connect(m_socket, &LiveSocket::datagramArrived, this, &LiveMonitoring::takeDatagram);
    connect(m_socket, &LiveSocket::arrivalEnded, this, &LiveMonitoring::endArrival);
    // A row that waited for its picture reached the table after its arrival.
    connect(m_store, &LiveEventStore::rowsWritten, this, [this] {
        if (!m_inArrival && m_ctx.gClosing == 0)
            refreshIfWanted();
    });
    connect(m_store, &LiveEventStore::rowsDropped, this, [this](int total) {
        m_droppedRows = total;
        showStatusLine();
    });
    connect(m_store, &LiveEventStore::unwrittenChanged, this, &LiveMonitoring::showUnwritten);
    connect(m_socket, &LiveSocket::datagramsDropped, this, [this](int total) {
        m_dropped = total;
        showStatusLine();
    });
    connect(m_socket, &LiveSocket::bindRefusedChanged, this, [this] { showStatusLine(); });

    mainwindow::MainEvents &events = context.events;
    events.ensureLiveEventSocket.join(this, [this] {
        m_socket->ensureLiveEventSocket();
        // A row the database refused before is tried again (one refused for
        // another station's lock, or a backlog's next piece, has its own
        // time).
        if (m_store->queuedRows() > 0 && m_ctx.isServer())
            m_store->retry();
        // So is the read of the doors' cameras that found the file held.
        if (m_store->doorCamerasOwed() && m_ctx.isServer())
            m_store->readDoorCameras();
    });
    // Each door's camera is known before any event comes, and again after
    // the cameras were edited (the board is built again then): an event
    // that finds the file held still takes its door's picture.
    events.initFlexMonitor.join(this, panels::MonitorBoardStep::InitFlexMonitor, [this] {
        if (m_ctx.isServer())
            m_store->readDoorCameras();
    });
    events.Form_Activate.join(this, mainwindow::ActivationStep::activateMonitoring,
                              [this] { cmdRefreshStatus_Click(); });
    events.shutdown.join(this, mainwindow::ShutdownStep::closeLiveEventSocket, [this] { shutdown(); });
    events.languageChanged.join(this, LanguageStep::InitFlexMonitor, [this] { showStatusLine(); });

    connect(page.refreshStatusButton(), &QPushButton::clicked, this, [this] { cmdRefreshStatus_Click(); });
    openMonitorSetup = [this] {
        frmMonitorSetup dialog(m_ctx.db, m_ctx.messages(), &m_ctx.translator(), m_page.window());
        dialog.exec();
    };
    page.setMonitorSetupOpener([this] {
        if (openMonitorSetup)
            openMonitorSetup();
    });
}

LiveMonitoring::~LiveMonitoring() = default;

void LiveMonitoring::setStatusLine(QLabel *unwritten, QLabel *dropped, QLabel *port)
{
    m_unwrittenLine = unwritten;
    m_droppedLine = dropped;
    m_portLine = port;
    showStatusLine();
}

void LiveMonitoring::showUnwritten(int count)
{
    m_unwritten = count;
    showStatusLine();
}

void LiveMonitoring::showStatusLine()
{
    const auto tell = [](QLabel *line, const QString &text, int count) {
        if (!line)
            return;
        line->setText(count > 0 ? text + u' ' + QString::number(count) : QString());
        line->setVisible(count > 0);
    };
    Translator &t = m_ctx.translator();
    tell(m_unwrittenLine, t.Translate(QStringLiteral("Veritabanına yazılamayan canlı olaylar bekliyor:")),
         m_unwritten);
    // What was dropped unread by the socket and what was dropped unwritten
    // for the bound on waiting rows share one label.
    if (m_droppedLine) {
        QStringList parts;
        if (m_dropped > 0)
            parts << t.Translate(QStringLiteral("Okunamadan atılan canlı olay mesajları:")) + u' '
                         + QString::number(m_dropped);
        if (m_droppedRows > 0)
            parts << t.Translate(QStringLiteral("Bekleyenlere sığmadığı için atılan canlı olaylar:")) + u' '
                         + QString::number(m_droppedRows);
        m_droppedLine->setText(parts.join(QStringLiteral("   ")));
        m_droppedLine->setVisible(!parts.isEmpty());
    }
    // Told while the socket's bind fails; it is tried again meanwhile.
    const bool portRefused = m_socket->bindRefused();
    if (m_portLine) {
        const QString port = QString::number(m_socket->liveEventPort());
        m_portLine->setText(
            !portRefused ? QString()
            : m_socket->portTaken()
                ? t.Translate(QStringLiteral("Canlı olay portu %1 başka bir program tarafından kullanılıyor, canlı "
                                             "olaylar alınamıyor."))
                      .arg(port)
                : t.Translate(QStringLiteral("Canlı olay portu %1 açılamıyor, canlı olaylar alınamıyor.")).arg(port));
        m_portLine->setVisible(portRefused);
    }
    QLabel *line = m_unwrittenLine ? m_unwrittenLine.data() : m_droppedLine ? m_droppedLine.data() : m_portLine.data();
    if (QWidget *bar = line ? line->parentWidget() : nullptr)
        bar->setVisible(m_unwritten > 0 || m_dropped > 0 || m_droppedRows > 0 || (m_portLine && portRefused));
}

void LiveMonitoring::shutdown()
{
    m_intake.setClosing(true);
    m_socket->closeLiveEventSocket();
    // Events taken before the closing began still get their rows.
    if (!m_arrival.isEmpty() && m_ctx.isServer())
        m_store->takeArrival(m_arrival);
    m_arrival.clear();
    const int lost = m_store->shutdown(m_closingWaitMs);
    if (lost > 0)
        m_ctx.messages().inform(Msg("Veritabanına yazılamayan canlı olaylar kayboldu:") + " "
                                    + QString::number(lost),
                                MsgIcon::Warning);
}

void LiveMonitoring::cmdRefreshStatus_Click()
{
    m_status.resetConfigured();
    m_socket->sendStatusRequest();
}

void LiveMonitoring::takeDatagram(const QByteArray &data, const QHostAddress &sender)
{
    if (m_ctx.gClosing != 0)
        return;
    const LiveArrival arrival = m_intake.take(data, sender);
    for (const LiveMessage &m : arrival.messages) {
        if (!m.taken())
            continue;
        if (m.kind == LiveKind::Status)
            m_status.take(m.statusPanel, m.text);
        else
            m_arrival.append(m.event);
    }
}

void LiveMonitoring::endArrival()
{
    if (m_arrival.isEmpty())
        return;
    if (m_socket->hasPending() && m_arrival.size() < kLiveRowsPerWrite)
        return;
    const QList<LiveAccessEvent> events = std::exchange(m_arrival, {});
    // Taken before the closing began: their rows are written all the same;
    // only the page is left alone.
    m_inArrival = true;
    if (m_ctx.isServer())
        m_store->takeArrival(events);
    m_inArrival = false;
    if (m_ctx.gClosing != 0)
        return;
    for (const LiveAccessEvent &e : events)
        markTab(e.code);
    refreshIfWanted();
}

void LiveMonitoring::markTab(int code)
{
    m_page.markMonitorTab(tabOfCode(code));
}

void LiveMonitoring::refreshIfWanted()
{
    const bool pageShown = m_shownPage ? !m_shownPage->isHidden() : true;
    if (!pageShown || !m_page.refreshAtOnceBox()->isChecked()) {
        m_refreshRetry->stop();
        return;
    }
    // The list is read with the rows' own short wait for another station's
    // lock: with the file's whole busy time, every arrival during another
    // station's long write held the window that long. A list that cannot be
    // read now stays as it was and is read again a little later.
    bool read = false;
    {
        std::optional<db::BusyWaitLimit> shortWait;
        if (m_ctx.db.isOpen())
            shortWait.emplace(m_ctx.db, kLiveBusyWaitMs);
        read = m_page.lists().RefreshMonitorGridIfReadable(m_state.gMonitorMode);
    }
    if (read)
        m_refreshRetry->stop();
    else if (!m_refreshRetry->isActive())
        m_refreshRetry->start(kLiveBusyRetryMs);
}

} // namespace vt::monitoring
