#pragma once

// The capacity control of the panel settings form: the frame frCapacity
// ("Kapasite Kontrolü (Otopark vb. Uygulamalar İçin)") with frCapacity1 and
// frCapacity2, which hold member 0 (local zone 1) and member 1 (local zone
// 2) of txtCounter, lblCounter, cmdWriteCounter, cmdReadCounter,
// cmdClearCounter, chkLocalCapacityActive, chkLocalCapacityClear and
// txtLocalCapacityValue. The form hosts it: it loads the zones' capacity
// settings from the slot it edits and stores them back with its save.
//
// While one of its counter commands waits for a reply, its counter buttons
// are off (the form itself stays enabled over the busy main window).

#include "records/capacitycounters.h"

#include <QGroupBox>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vt {
struct PanelRecord;
}

namespace vt::records {

class FrCapacity : public QGroupBox, private CapacityControls
{
    Q_OBJECT
public:
    explicit FrCapacity(const panels::PanelRunServices &services, QWidget *parent = nullptr);

    std::array<QGroupBox *, 2> frCapacityZone{};  // frCapacity1, frCapacity2
    std::array<QLineEdit *, 2> txtCounter{};
    std::array<QLabel *, 2> lblCounter{};
    std::array<QPushButton *, 2> cmdWriteCounter{};
    std::array<QPushButton *, 2> cmdReadCounter{};
    std::array<QPushButton *, 2> cmdClearCounter{};
    std::array<QCheckBox *, 2> chkLocalCapacityActive{};
    std::array<QCheckBox *, 2> chkLocalCapacityClear{};
    std::array<QLabel *, 2> lblCapacity{};           // "Kapasite:"
    std::array<QLineEdit *, 2> txtLocalCapacityValue{};

    // The zones' capacity settings of a slot into the controls, and back
    // (a capacity that is not 1..9999 is stored as 9999).
    void loadFrom(const PanelRecord &slot);
    // The slot whose counters the buttons read and write (the one the
    // hosting window edits).
    void setSlot(int slot) { m_counters.setSlot(slot); }
    void storeTo(PanelRecord &slot) const;

    panels::RunOutcome cmdWriteCounter_Click(int index) { return m_counters.cmdWriteCounter_Click(index); }
    panels::RunOutcome cmdReadCounter_Click(int index) { return m_counters.cmdReadCounter_Click(index); }
    panels::RunOutcome cmdClearCounter_Click(int index) { return m_counters.cmdClearCounter_Click(index); }

private:
    QString counterText(int k) const override;
    void setCounterText(int k, const QString &text) override;
    QString capacityText(int k) const override;
    void setCounterCaption(int k, const QString &text) override;
    void focusCounter(int k) override;
    void setCounterButtonsEnabled(bool enabled) override;

    CapacityCounters m_counters;
};

} // namespace vt::records
