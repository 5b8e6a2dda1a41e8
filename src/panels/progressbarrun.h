#pragma once

// The main window's progress bar PrBar as the progress of a panel-operation
// run: shown with its range at the start, moved per record or slot, hidden
// at the end. Every module that runs panel operations from the main window
// hands one of these to its run.

#include "panels/paneloperationrun.h"

#include <QPointer>

class QProgressBar;

namespace vt::panels {

class ProgressBarRun final : public RunProgress
{
public:
    // bar: none, or gone later: nothing is shown.
    explicit ProgressBarRun(QProgressBar *bar);

    void showProgress(int maximum) override;
    void setProgressValue(int value) override;
    void hideProgress() override;

private:
    QPointer<QProgressBar> m_bar;
};

} // namespace vt::panels
