#pragma once

// The live side of the monitoring page, joined to the program's events:
// the live socket (made by the clock's tick, by the status refresh and
// after errors, closed at shut-down), the intake of its datagrams, the
// status messages on the board, the access events (on a SERVER, their
// rows and snapshots; every door's camera read with each build of the
// board, so at start-up and after the camera editor), the mark on the event list's tab of each event's
// kind and, on the shown monitoring page with "Anlık Güncelle" ticked, one
// list refresh per arrival (read with the rows' short wait for another
// station's lock; a list that cannot be read then stays and is read again
// a little later); the status refresh button and the first
// activation's status request; the options window. While the database
// refuses the events' rows (also while another station holds its write
// lock: a row's write waits only briefly for it, so the window and its
// socket go on), the window's status line says how many wait; those still
// unwritten at shut-down are told as lost. Datagrams the socket had to drop
// (more came while the window's thread was held than its queue keeps), and
// rows dropped because as many as the store keeps were waiting already,
// are counted on the status line too, and so is a live-event port that
// cannot be bound (another program holds it), for as long as it cannot.

#include "mainwindow/maincontext.h"
#include "monitoring/liveevents.h"
#include "monitoring/liveintake.h"
#include "monitoring/livesocket.h"
#include "monitoring/monitorstate.h"
#include "monitoring/panelstatus.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace vt::monitoring {

class MonitoringPage;

class LiveMonitoring : public QObject
{
    Q_OBJECT
public:
    // shownPage: the monitoring page's frame (shown while it is the main
    // window's page). camera: the snapshots' camera access (null: the station's
    // HTTP fetch and camera library).
    LiveMonitoring(mainwindow::MainContext &context, MonitorState &state, MonitoringPage &page, QWidget *shownPage,
                   QObject *parent, SnapshotCameraAccess *camera = nullptr);
    ~LiveMonitoring() override;

    // "Durum Bilgisi Güncelle".
    void cmdRefreshStatus_Click();
    // One datagram from sender, as the socket hands it on; its events wait
    // for the end of the arrival.
    void takeDatagram(const QByteArray &data, const QHostAddress &sender);
    // The arrival's events: their rows (one transaction), the tab marks and
    // one list refresh. While a burst is still being read (more datagrams
    // wait, and fewer than kLiveRowsPerWrite events are gathered) the
    // arrival goes on over the next turn.
    void endArrival();
    static constexpr int kLiveRowsPerWrite = 512;

    LiveSocket &socket() { return *m_socket; }
    LiveIntake &intake() { return m_intake; }
    LiveEventStore &store() { return *m_store; }
    PanelStatus &status() { return m_status; }

    // The options window; replaced by tests.
    std::function<void()> openMonitorSetup;

    // The labels of the window's status line that tell the rows waiting
    // unwritten, the datagrams (and rows) dropped, and a live-event port
    // that cannot be bound; each is shown only while it has something to
    // tell, their parent (the status bar) while one of them is.
    void setStatusLine(QLabel *unwritten, QLabel *dropped, QLabel *port = nullptr);
    // How long the shut-down keeps trying to write them.
    void setClosingWaitMs(int ms) { m_closingWaitMs = ms; }

private:
    void markTab(int code);
    void refreshIfWanted();
    void showUnwritten(int count);
    void showStatusLine();
    void shutdown();

    mainwindow::MainContext &m_ctx;
    MonitorState &m_state;
    MonitoringPage &m_page;
    QWidget *m_shownPage;
    std::unique_ptr<SnapshotCameraAccess> m_ownCamera;
    LiveIntake m_intake;
    PanelStatus m_status;
    LiveSocket *m_socket;
    LiveEventStore *m_store;
    bool m_inArrival = false;
    QList<LiveAccessEvent> m_arrival;
    // The list's refresh again, after one that found the file held.
    QTimer *m_refreshRetry = nullptr;
    QPointer<QLabel> m_unwrittenLine;
    QPointer<QLabel> m_droppedLine;
    QPointer<QLabel> m_portLine;
    int m_unwritten = 0;
    int m_dropped = 0;
    int m_droppedRows = 0;
    int m_closingWaitMs = kClosingWriteWaitMs;
};

} // namespace vt::monitoring
