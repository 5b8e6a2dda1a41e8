/*
 * The progress window of the daily card-holder send, driven by DailySendUsers through the
 * DailySendView calls: openWindow translates, sizes, centres and shows it, the job writes failures
 * into lblProcess and moves PrBar, and closeWindow hides it. "İptal" writes -1 into the cancel
 * flag it shares with the job and hides the window at once. The loaded flag lets a close come
 * twice, from the button and then from the job, without harm. The static runDailyJob keeps a
 * window on the stack for exactly the length of one job.
 */
#include "cardholders/frmsendingusersallpanels.h"

#include "platform/wincolor.h"
#include "settings/translateform.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::cardholders {

namespace {
constexpr std::uint32_t kRedText = 0x0000FF; // 0xBBGGRR
}

frmSendingUsersAllPanels::frmSendingUsersAllPanels(int *cancelRequested, const Translator *translator,
                                                   QWidget *over)
    : QDialog(nullptr), m_cancel(cancelRequested), m_translator(translator), m_over(over)
{
    setObjectName(QStringLiteral("frmSendingUsersAllPanels"));
    setWindowTitle(QStringLiteral("Tüm Panellere Kullanıcılar Gönderiliyor ..."));
    // Not modal, so show() returns at once and the job goes on while the window stays up.
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Tüm Kullanıcılar Panellere Gönderiliyor, Bekleyiniz..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblProcess = new QLabel(this);
    lblProcess->setObjectName(QStringLiteral("lblProcess"));
    lblProcess->setMinimumWidth(420);
    QPalette red = lblProcess->palette();
    red.setColor(QPalette::WindowText, fromBgr(kRedText));
    lblProcess->setPalette(red);
    PrBar = new QProgressBar(this);
    PrBar->setObjectName(QStringLiteral("PrBar"));
    PrBar->setTextVisible(false);
    PrBar->setValue(0);
    // The bar keeps its place while hidden, so the window does not jump.
    QSizePolicy keep = PrBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    PrBar->setSizePolicy(keep);
    cmdCancel = new QPushButton(QStringLiteral("İptal"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *col = new QVBoxLayout(this);
    col->addWidget(Label1);
    col->addWidget(lblProcess);
    col->addWidget(PrBar);
    col->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmSendingUsersAllPanels::openWindow()
{
    if (m_translator)
        TranslateForm(this, *m_translator);
    // Set before show() so closeWindow hides only once: after "İptal" has closed it, the job's own
    // closeWindow returns at once.
    m_loaded = true;
    adjustSize();
    // adjustSize above gives the final, translated size before centring. With over's centre at
    // (640,400) and a 440x120 window (centre 220,60), the top-left goes to (420,340). When over is
    // null or already destroyed (the QPointer is then null), the window is left where the system
    // places it.
    if (m_over)
        move(m_over->frameGeometry().center() - rect().center());
    show();
}

void frmSendingUsersAllPanels::closeWindow()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    hide();
}

void frmSendingUsersAllPanels::cmdCancel_Click()
{
    // The job tests this flag before its next record. A null pointer means the button only closes
    // the window.
    if (m_cancel)
        *m_cancel = -1;
    closeWindow();
}

void frmSendingUsersAllPanels::setProcessText(const QString &text)
{
    lblProcess->setText(text);
}

void frmSendingUsersAllPanels::showProgress(int maximum)
{
    // A negative maximum becomes 0, and QProgressBar shows a 0..0 range as a busy indicator rather
    // than a fraction.
    PrBar->setRange(0, std::max(0, maximum));
    PrBar->setValue(0);
    PrBar->setVisible(true);
}

void frmSendingUsersAllPanels::setProgressValue(int value)
{
    // QProgressBar ignores values outside its range, so overshoots are pinned to the maximum and
    // the bar shows full.
    PrBar->setValue(std::min(value, PrBar->maximum()));
}

void frmSendingUsersAllPanels::hideProgress()
{
    PrBar->setVisible(false);
}

panels::RunOutcome frmSendingUsersAllPanels::runDailyJob(DailySendUsers &job, int *cancelRequested,
                                                         const Translator *translator, QWidget *over)
{
    // The window lives only as long as this call and is destroyed when the job returns.
    frmSendingUsersAllPanels window(cancelRequested, translator, over);
    return job.runDailyJob(window);
}

} // namespace vt::cardholders
