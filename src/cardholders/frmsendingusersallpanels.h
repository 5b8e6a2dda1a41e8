#pragma once

// The window of the daily card-holder send, "Tüm Panellere Kullanıcılar
// Gönderiliyor ...": the fixed notice Label1, the job's last failure in red
// (lblProcess), its progress over the records of one panel (PrBar) and
// cmdCancel "İptal", which asks the job to stop and closes the window at
// once. Shown (not modal) around the job; its load translates it.

#include "cardholders/dailysendusers.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vt {
class Translator;
}

namespace vt::cardholders {

class frmSendingUsersAllPanels : public QDialog, public DailySendView
{
    Q_OBJECT
public:
    // cancelRequested: gCancelRequested, set to -1 by "İptal". The window
    // is shown over `over` (the main window) without being its child: the
    // main window is disabled while the job runs, and "İptal" must stay
    // usable.
    explicit frmSendingUsersAllPanels(int *cancelRequested, const Translator *translator = nullptr,
                                      QWidget *over = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *lblProcess = nullptr;
    QProgressBar *PrBar = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Form_Load (TranslateForm), then shown without waiting.
    void openWindow() override;
    void closeWindow() override;
    void cmdCancel_Click();
    // False once "İptal" or the job has unloaded it.
    bool isLoaded() const { return m_loaded; }

    void setProcessText(const QString &text) override;
    void showProgress(int maximum) override;
    void setProgressValue(int value) override;
    void hideProgress() override;

    // The clock timer's work for DailyJob::SendUsers: the window around
    // the job (see DailySendUsers::runDailyJob).
    static panels::RunOutcome runDailyJob(DailySendUsers &job, int *cancelRequested,
                                          const Translator *translator = nullptr, QWidget *over = nullptr);

private:
    int *m_cancel;
    const Translator *m_translator;
    QPointer<QWidget> m_over;
    bool m_loaded = false;
};

} // namespace vt::cardholders
