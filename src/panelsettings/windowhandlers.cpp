/*
 * Binds the panel settings window's UHF and clock buttons to their action classes. Each handler is
 * a QObject that also implements the form interface its actions use, so the actions reach the
 * window's boxes only through that interface. Each handler is created on the heap as a child of
 * the window, so Qt deletes it with the window, and the button connections scoped to it end then.
 * The UHF installer sets the slot to the window's own before the actions are built.
 */
#include "panelsettings/windowhandlers.h"

#include "panelsettings/frmpanelsettings.h"
#include "panelsettings/panelclock.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vt::panelsettings {

namespace {

class UhfHandlers : public QObject, public UhfForm
{
public:
    // Members are built in declaration order, so m_w is bound before m_actions, which receives
    // this object as its form.
    UhfHandlers(frmPanelSettings &w, UhfServices services) : QObject(&w), m_w(w), m_actions(services, *this)
    {
        // Each lambda uses this handler as its context object, so a click after the handler is
        // destroyed calls nothing.
        connect(w.cmdGetUHFPower, &QPushButton::clicked, this, [this] { m_actions.cmdGetUHFPower_Click(); });
        connect(w.cmdSetUHFPower, &QPushButton::clicked, this, [this] { m_actions.cmdSetUHFPower_Click(); });
        connect(w.cmdGetBuzzerLed, &QPushButton::clicked, this, [this] { m_actions.cmdGetBuzzerLed_Click(); });
        connect(w.cmdSetBuzzerLed, &QPushButton::clicked, this, [this] { m_actions.cmdSetBuzzerLed_Click(); });
    }

    QString uhfPowerText() const override { return m_w.txtUHFPower->text(); }
    void setUhfPowerText(const QString &text) override { m_w.txtUHFPower->setText(text); }
    void focusUhfPower() override { m_w.txtUHFPower->setFocus(); }
    int buzzerValue() const override { return stateValue(m_w.chkBuzzer); }
    int ledValue() const override { return stateValue(m_w.chkLed); }
    void setBuzzerLed(bool buzzer, bool led) override
    {
        // Only clear or ticked is written, never greyed, so a read-back always replaces a greyed
        // box.
        m_w.chkBuzzer->setCheckState(buzzer ? Qt::Checked : Qt::Unchecked);
        m_w.chkLed->setCheckState(led ? Qt::Checked : Qt::Unchecked);
    }
    void setFormEnabled(bool enabled) override { m_w.setFormEnabled(enabled); }

private:
    // 0 clear, 1 ticked, 2 greyed, as the panel command takes them.
    static int stateValue(const QCheckBox *box)
    {
        // Any state other than ticked or greyed counts as clear.
        switch (box->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
        }
    }

    frmPanelSettings &m_w;
    UhfSettings m_actions;
};

class ClockHandlers : public QObject, public ClockForm
{
public:
    // The slot is read from the window once, when the handler is built, and handed to the clock
    // actions.
    ClockHandlers(frmPanelSettings &w, PanelTable &panels, MessageService &messages, protocol::CommandChannel &channel)
        : QObject(&w), m_w(w), m_actions(panels, messages, channel, *this, w.slot())
    {
        connect(w.cmdReceiveRTC, &QPushButton::clicked, this, [this] { m_actions.cmdReceiveRTC_Click(); });
        connect(w.cmdSendRTC, &QPushButton::clicked, this, [this] { m_actions.cmdSendRTC_Click(); });
    }
    void setDeviceClockText(const QString &text) override { m_w.lblDeviceRTC->setText(text); }
    void setFormEnabled(bool enabled) override { m_w.setFormEnabled(enabled); }

private:
    frmPanelSettings &m_w;
    SettingsClock m_actions;
};

} // namespace

void installClockHandlers(frmPanelSettings &window, PanelTable &panels, MessageService &messages,
                          protocol::CommandChannel &channel)
{
    // The window owns the new object through its QObject parent, so no pointer is kept here.
    new ClockHandlers(window, panels, messages, channel);
}

void installUhfHandlers(frmPanelSettings &window, UhfServices services)
{
    // Whatever slot the caller set is replaced by the window's, so the actions act on the slot the
    // window edits.
    services.slot = window.slot();
    new UhfHandlers(window, services);
}

} // namespace vt::panelsettings
