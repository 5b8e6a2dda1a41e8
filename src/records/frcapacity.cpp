/*
 * Builds the capacity group box out of two identical zone boxes, and wires their buttons to the
 * CapacityCounters in m_counters. m_counters reaches the widgets back through the CapacityControls
 * overrides at the end of the file. The zone index k (0 or 1) picks the array member, while the
 * stored settings use zone numbers k + 1; loadFrom and storeTo translate between the widgets and a
 * PanelRecord slot. The overrides index the arrays with k unchecked, so their callers must pass 0
 * or 1.
 */
#include "records/frcapacity.h"

#include "protocol/panelrecord.h"
#include "settings/controlnames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vt::records {

// m_counters is given this object as its CapacityControls before the constructor body runs, so the
// widget arrays it reaches through the overrides stay null until the loop fills them.
FrCapacity::FrCapacity(const panels::PanelRunServices &services, QWidget *parent)
    : QGroupBox(QStringLiteral("Kapasite Kontrolü (Otopark vb. Uygulamalar İçin)"), parent),
      m_counters(services, *this)
{
    setObjectName(QStringLiteral("frCapacity"));
    auto *row = new QHBoxLayout(this);
    const QString captions[2] = {QStringLiteral("Lokal Bölge 1 - Kapasite Ayarları"),
                                 QStringLiteral("Lokal Bölge 2 - Kapasite Ayarları")};
    for (int k = 0; k < 2; ++k) {
        const size_t i = size_t(k);
        auto *zone = new QGroupBox(captions[k], this);
        // The object names are frCapacity1 and frCapacity2: they take the zone number, not the
        // index.
        zone->setObjectName(QStringLiteral("frCapacity") + QString::number(k + 1));
        frCapacityZone[i] = zone;
        // Gives a widget the name that controlArrayName builds from the array name and k, so each
        // zone's copy carries the shared array name with its own index.
        auto named = [k](QWidget *w, const QString &array) {
            w->setObjectName(controlArrayName(array, k));
            return w;
        };
        chkLocalCapacityActive[i] = new QCheckBox(QStringLiteral("Aktif"), zone);
        named(chkLocalCapacityActive[i], QStringLiteral("chkLocalCapacityActive"));
        chkLocalCapacityClear[i] = new QCheckBox(QStringLiteral("Gece Sil"), zone);
        named(chkLocalCapacityClear[i], QStringLiteral("chkLocalCapacityClear"));
        lblCapacity[i] = new QLabel(QStringLiteral("Kapasite:"), zone);
        named(lblCapacity[i], QStringLiteral("lblCapacity"));
        txtLocalCapacityValue[i] = new QLineEdit(zone);
        named(txtLocalCapacityValue[i], QStringLiteral("txtLocalCapacityValue"));
        txtLocalCapacityValue[i]->setMaximumWidth(70);
        txtCounter[i] = new QLineEdit(QStringLiteral("0"), zone);
        named(txtCounter[i], QStringLiteral("txtCounter"));
        txtCounter[i]->setMaximumWidth(70);
        lblCounter[i] = new QLabel(QStringLiteral("0"), zone);
        named(lblCounter[i], QStringLiteral("lblCounter"));
        lblCounter[i]->setMinimumWidth(70);
        lblCounter[i]->setFrameShape(QFrame::StyledPanel);
        cmdWriteCounter[i] = new QPushButton(QStringLiteral("Kapasite Sayacı Değiştir"), zone);
        named(cmdWriteCounter[i], QStringLiteral("cmdWriteCounter"));
        cmdReadCounter[i] = new QPushButton(QStringLiteral("Kapasite Sayacı Oku"), zone);
        named(cmdReadCounter[i], QStringLiteral("cmdReadCounter"));
        cmdClearCounter[i] = new QPushButton(QStringLiteral("Sayacı Sil"), zone);
        named(cmdClearCounter[i], QStringLiteral("cmdClearCounter"));

        // The zone's grid holds the check boxes in the top row, then the capacity, the counter and
        // its write button, the counter caption with its read button, and finally the clear button
        // alone in the right column.
        auto *g = new QGridLayout(zone);
        g->addWidget(chkLocalCapacityActive[i], 0, 0);
        g->addWidget(chkLocalCapacityClear[i], 0, 1);
        g->addWidget(lblCapacity[i], 1, 0);
        g->addWidget(txtLocalCapacityValue[i], 1, 1);
        g->addWidget(txtCounter[i], 2, 0);
        g->addWidget(cmdWriteCounter[i], 2, 1);
        g->addWidget(lblCounter[i], 3, 0);
        g->addWidget(cmdReadCounter[i], 3, 1);
        g->addWidget(cmdClearCounter[i], 4, 1);
        row->addWidget(zone);

        // k is captured by value so each zone's buttons pass their own index; the RunOutcome the
        // click returns is dropped here.
        connect(cmdWriteCounter[i], &QPushButton::clicked, this, [this, k] { cmdWriteCounter_Click(k); });
        connect(cmdReadCounter[i], &QPushButton::clicked, this, [this, k] { cmdReadCounter_Click(k); });
        connect(cmdClearCounter[i], &QPushButton::clicked, this, [this, k] { cmdClearCounter_Click(k); });
    }
}

void FrCapacity::loadFrom(const PanelRecord &slot)
{
    for (int k = 0; k < 2; ++k) {
        const size_t i = size_t(k);
        // Zone number k + 1: index 0 loads local zone 1 and index 1 loads local zone 2.
        const ZoneCapacitySettings s = zoneCapacitySettings(slot, k + 1);
        txtLocalCapacityValue[i]->setText(s.capacity);
        chkLocalCapacityActive[i]->setChecked(s.active);
        chkLocalCapacityClear[i]->setChecked(s.clearAtNight);
    }
}

void FrCapacity::storeTo(PanelRecord &slot) const
{
    for (int k = 0; k < 2; ++k) {
        const size_t i = size_t(k);
        // The capacity goes back as the raw text of the field; the range rule applies when it is
        // stored.
        storeZoneCapacitySettings(slot, k + 1,
                                  {txtLocalCapacityValue[i]->text(), chkLocalCapacityActive[i]->isChecked(),
                                   chkLocalCapacityClear[i]->isChecked()});
    }
}

QString FrCapacity::counterText(int k) const
{
    return txtCounter[size_t(k)]->text();
}

void FrCapacity::setCounterText(int k, const QString &text)
{
    txtCounter[size_t(k)]->setText(text);
}

QString FrCapacity::capacityText(int k) const
{
    return txtLocalCapacityValue[size_t(k)]->text();
}

void FrCapacity::setCounterCaption(int k, const QString &text)
{
    lblCounter[size_t(k)]->setText(text);
}

void FrCapacity::focusCounter(int k)
{
    // The focus and the selected text let the operator type a new counter value straight over the
    // old one.
    txtCounter[size_t(k)]->setFocus();
    txtCounter[size_t(k)]->selectAll();
}

void FrCapacity::setCounterButtonsEnabled(bool enabled)
{
    // Switches all six buttons of both zones together, so no second counter command can start on
    // either zone while one waits.
    for (size_t i = 0; i < 2; ++i) {
        cmdWriteCounter[i]->setEnabled(enabled);
        cmdReadCounter[i]->setEnabled(enabled);
        cmdClearCounter[i]->setEnabled(enabled);
    }
}

} // namespace vt::records
