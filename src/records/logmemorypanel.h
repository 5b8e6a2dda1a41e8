#pragma once

// The record-memory controls of the access-data page (frame frLOGMemory,
// "Offline Olay-Geçiş Verilerinin Alınması"): the download button
// cmdReadData with its scope opsPanelOptionR and chkClearRAM, and the
// record-memory buttons cmdReadCounter and cmdClearCounter beside the
// count lblRecordCounter.
//
// The panel carries its own lblProcess and lblRecordCounter unless the
// main window points the progress lines at its labels instead (the panel
// then makes none of its own). Captions are the design captions; the main
// window's TranslateForm finds the controls by their objectNames.

#include "records/downloadfeedback.h"
#include "records/recorddownload.h"
#include "records/recordmemory.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QRadioButton;

namespace vt::records {

// A QLabel as a progress line: paintNow() repaints it at once. elide: the
// line is cut to the label's width (again whenever the label is resized),
// with "…" where it is cut and the whole line in the label's tooltip, and
// the label takes the width its row gives it: a long line (a failure with
// its reason, in a longer language) never widens the page it stands on.
class LabelStatus final : public StatusLabel
{
public:
    explicit LabelStatus(QLabel *label = nullptr, bool elide = false);
    void setLabel(QLabel *label, bool elide = false);
    void setText(const QString &text) override;
    void paintNow(const QString &text) override;
    // The whole line, also when the label shows it cut.
    QString text() const override;

private:
    QPointer<QLabel> m_label;
    QPointer<QObject> m_elider; // a LineElider on m_label, when it elides
};

// QApplication::beep().
class ApplicationBeeper final : public Beeper
{
public:
    void beep() override;
};

class LogMemoryPanel : public QWidget
{
    Q_OBJECT
public:
    // process, counter: the labels to write instead of the panel's own
    // (nullptr: the panel's own lblProcess / lblRecordCounter).
    explicit LogMemoryPanel(const RecordServices &services, StatusLabel *process = nullptr,
                            StatusLabel *counter = nullptr, QWidget *parent = nullptr);
    ~LogMemoryPanel() override;

    QPushButton *cmdReadData = nullptr;
    std::array<QRadioButton *, 2> opsPanelOptionR{};
    QCheckBox *chkClearRAM = nullptr;
    QLabel *lblRecordCount = nullptr;
    QLabel *lblRecordCounter = nullptr; // nullptr when another label counts
    QPushButton *cmdReadCounter = nullptr;
    QPushButton *cmdClearCounter = nullptr;
    QLabel *lblProcess = nullptr; // nullptr when another label shows the progress

    // opsPanelOptionR(0) chosen: the selected panel, anything else all panels.
    panels::RunScope scope() const;
    void setPanelOption(int index);
    // chkClearRAM ticked (also read by the daily download).
    bool clearAfterRead() const;

    // Shows another window's count label (the one `counter` writes) beside
    // lblRecordCount, where the panel's own would stand.
    void placeCounterLabel(QLabel *label);

    StatusLabel &processLabel() { return *m_process; }
    StatusLabel &counterLabel() { return *m_counter; }

    // The click handlers (the buttons call them).
    panels::RunOutcome cmdReadData_Click();
    panels::RunOutcome cmdReadCounter_Click();
    panels::RunOutcome cmdClearCounter_Click();

    RecordDownload &download() { return *m_download; }
    RecordMemory &memory() { return *m_memory; }

private:
    QHBoxLayout *m_countRow = nullptr;
    LabelStatus m_ownProcess;
    LabelStatus m_ownCounter;
    StatusLabel *m_process;
    StatusLabel *m_counter;
    std::unique_ptr<RecordDownload> m_download;
    std::unique_ptr<RecordMemory> m_memory;
};

} // namespace vt::records
