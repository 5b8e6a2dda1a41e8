#pragma once

// The window of the daily download, "Tüm Panellerden Geçiş Kayıtları
// Alınıyor...": Label1, the job's progress line lblProcess and cmdCancel
// "İptal", which sets the shared cancel request; the job tests it before
// each panel. Shown (not modal) around the job and closed after it.

#include "records/downloadfeedback.h"
#include "records/logmemorypanel.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vt {
class Translator;
}

namespace vt::records {

class DailyDownload;

class frmReceivingAllLogsAllPanels : public QDialog
{
    Q_OBJECT
public:
    // cancelRequested: gCancelRequested, set to -1 by cmdCancel.
    explicit frmReceivingAllLogsAllPanels(int *cancelRequested, const Translator *translator = nullptr,
                                          QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *lblProcess = nullptr;
    QPushButton *cmdCancel = nullptr;

    StatusLabel &processLabel() { return m_process; }

    void cmdCancel_Click();
    // After the job: the button no longer asks anything of it (a late
    // press must not stop tomorrow's job at its first panel).
    void jobEnded();

    // The clock timer's work for DailyJob::ReceiveLogs: the window shown
    // around ReceiveAllLogsAllPanel, left on screen lingerMs after it with
    // the last panel's outcome, then closed.
    static panels::RunOutcome runDailyJob(DailyDownload &job, int *cancelRequested, const Translator *translator,
                                          QWidget *parent = nullptr, int lingerMs = 2000);

private:
    int *m_cancel;
    LabelStatus m_process;
};

} // namespace vt::records
