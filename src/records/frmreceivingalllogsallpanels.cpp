/*
 * Shows the daily download's progress window for the length of one DailyDownload run. runDailyJob
 * builds the window on its own stack and hands the job the window's label adapter. When the job
 * returns, it turns off the cancel button, keeps the window on screen for lingerMs, closes it and
 * resets the shared cancel request.
 */
#include "records/frmreceivingalllogsallpanels.h"

#include "records/dailydownload.h"
#include "settings/translateform.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vt::records {

frmReceivingAllLogsAllPanels::frmReceivingAllLogsAllPanels(int *cancelRequested, const Translator *translator,
                                                           QWidget *parent)
    : QDialog(parent), m_cancel(cancelRequested)
{
    setObjectName(QStringLiteral("frmReceivingAllLogsAllPanels"));
    setWindowTitle(QStringLiteral("Tüm Panellerden Geçiş Kayıtları Alınıyor..."));
    setModal(false);
    Label1 = new QLabel(QStringLiteral("Tüm Panellerden Geçiş Kayıtları Alınıyor, Bekleyiniz..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblProcess = new QLabel(this);
    lblProcess->setObjectName(QStringLiteral("lblProcess"));
    lblProcess->setMinimumWidth(460);
    // A panel's closing line runs longer than the window in some languages:
    // it wraps, with room for three lines so the window keeps its size
    // while the lines change.
    lblProcess->setWordWrap(true);
    lblProcess->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The height is three line spacings of the label's font, so up to three wrapped lines fit.
    lblProcess->setMinimumHeight(3 * lblProcess->fontMetrics().lineSpacing());
    cmdCancel = new QPushButton(QStringLiteral("İptal"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *col = new QVBoxLayout(this);
    col->addWidget(Label1);
    col->addWidget(lblProcess);
    col->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    // m_process is the StatusLabel the job writes to; it puts every text into lblProcess.
    m_process.setLabel(lblProcess);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    if (translator)
        TranslateForm(this, *translator);
}

void frmReceivingAllLogsAllPanels::cmdCancel_Click()
{
    // -1 marks the request; after jobEnded, or with no pointer given, a press does nothing.
    if (m_cancel)
        *m_cancel = -1;
}

void frmReceivingAllLogsAllPanels::jobEnded()
{
    m_cancel = nullptr;
    cmdCancel->setEnabled(false);
}

panels::RunOutcome frmReceivingAllLogsAllPanels::runDailyJob(DailyDownload &job, int *cancelRequested,
                                                             const Translator *translator, QWidget *parent,
                                                             int lingerMs)
{
    frmReceivingAllLogsAllPanels window(cancelRequested, translator, parent);
    window.show();
    const panels::RunOutcome outcome = job.ReceiveAllLogsAllPanel(window.processLabel());
    window.jobEnded();
    if (lingerMs > 0) {
        // A local event loop keeps painting and handling events during the pause, so the last line
        // is drawn and the window stays responsive.
        QEventLoop linger;
        QTimer::singleShot(lingerMs, &linger, &QEventLoop::quit);
        linger.exec();
    }
    window.close();
    // The request belonged to this job, however late it came.
    if (cancelRequested)
        *cancelRequested = 0;
    return outcome;
}

} // namespace vt::records
