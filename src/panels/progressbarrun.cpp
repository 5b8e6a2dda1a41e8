/*
 * Forwards a panel-operation run's progress calls to one QProgressBar; because the bar is held
 * through QPointer, every call does nothing once the bar is destroyed.
 */
#include "panels/progressbarrun.h"

#include <QProgressBar>

namespace vt::panels {

ProgressBarRun::ProgressBarRun(QProgressBar *bar) : m_bar(bar) {}

void ProgressBarRun::showProgress(int maximum)
{
    if (!m_bar)
        return;
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    m_bar->setVisible(true);
}

void ProgressBarRun::setProgressValue(int value)
{
    if (m_bar)
        m_bar->setValue(value);
}

void ProgressBarRun::hideProgress()
{
    if (m_bar)
        m_bar->setVisible(false);
}

} // namespace vt::panels
