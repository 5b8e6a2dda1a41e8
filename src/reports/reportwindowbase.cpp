#include "reports/reportwindowbase.h"

#include <QComboBox>
#include <QFileDialog>

namespace vt::reports {

std::optional<QString> QtBackupFileDialog::getOpenFileName(const QString &title, const QString &folder,
                                                           const QString &filter)
{
    const QString chosen = QFileDialog::getOpenFileName(m_parent, title, folder, filter);
    if (chosen.isNull())
        return std::nullopt;
    return chosen;
}

void PassageReportWindow::cmbSearchCriter_Click()
{
    passageReport().cmbSearchCriter_Click(cmbSearchCriter->currentText());
}

void PassageReportWindow::printLastReport(PrintWindow window, const QString &zoneName, const PrintOptions &options)
{
    PassageReport &report = passageReport();
    m_printer->setSource(report.mReportSource());
    m_printer->print(
        window, report.mReportSQL(), zoneName, options, [&report](const QString &t) { return report.translate(t); },
        [&report](const QString &t) { return report.reverseTranslate(t); }, m_preview);
}

} // namespace vt::reports
