// The UHF reader buttons: the power typed and what goes to the reader, the
// buzzer/LED read-back, the gate and the question, all against the fake
// panel that keeps what was set.

#include "channelfixture.h"
#include "fakeclock.h"
#include "loopbackslots.h"
#include "panels/paneltable.h"
#include "panelsettings/uhfsettings.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

using namespace vt;
using namespace vt::panelsettings;

namespace {

const QString kRange = QStringLiteral("UHF Okuyucu çıkış gücü 15 dBm - 31 dBm arasında seçilebilir");
const QString kDone = QStringLiteral("İşlem başarı ile tamamlandı!");
const QString kFailed = QStringLiteral("Hata, İşlem tamamlanamadı!");
const QString kRights = QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!");

// Stands in for the form: it keeps what UhfSettings writes and hands back what each test sets, and
// it counts each request to focus the power box.
class Form : public UhfForm
{
public:
    QString uhfPowerText() const override { return power; }
    void setUhfPowerText(const QString &text) override { power = text; }
    void focusUhfPower() override { ++focused; }
    int buzzerValue() const override { return buzzer; }
    int ledValue() const override { return led; }
    void setBuzzerLed(bool b, bool l) override
    {
        buzzer = b;
        led = l;
    }
    // Latches true the first time the form is disabled, so re-enabling it after the send does not
    // hide that it was disabled.
    void setFormEnabled(bool enabled) override { disabledWhileSending |= !enabled; }

    QString power;
    int focused = 0;
    int buzzer = 0;
    int led = 0;
    bool disabledWhileSending = false;
};

// Each test starts with slot 4 as the current panel, door 1 as the current door, the operator
// logged in as administrator, and every question answered yes unless a test says otherwise.
class Uhf : public test::ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        PanelRecord &slot = panels.slot(4);
        slot.panelId = 7;
        slot.serialHigh = 0x1A;
        slot.serialLow = 0x2B;
        // The address is padded with spaces, yet the sends and reads below still reach the fake
        // panel, so the padded text is accepted.
        slot.ipText = QStringLiteral(" 127.0.0.1 ");
        slot.connectPort = panel.port();
        panels.setCurrentPanel(4);
        // With door 1 current, the tests find that reader's values in state.reader(2).
        panels.setCurrentDoor(1);
        session.loggedInAs(QStringLiteral("yonetici"), true);
        messages.setDefaultAnswer(true);
    }
    // Gives the bodies of the frames with this code that the fake panel received, in the order
    // they arrived.
    QList<QByteArray> bodies(const QByteArray &code) const
    {
        QList<QByteArray> out;
        for (const auto &f : panel.framesWithCode(code))
            out << f.body;
        return out;
    }

    fake::FakePanelState state{panel};
    PanelTable panels;
    ScriptedMessages messages;
    OperatorSession session;
    int logins = 0;
    bool grantAtLogin = true;
    // Stands in for the log-in dialog: it counts each one and grants administrator rights only
    // while grantAtLogin is true, which lets a test refuse the log-in.
    SupervisorGate gate{session, messages, [this] {
                            ++logins;
                            session.loginDialogCreated();
                            if (grantAtLogin)
                                session.loggedInAs(QStringLiteral("yonetici"), true);
                        }};
    Form form;
    // It is declared last, so the panels, messages, gate and form it is built on already exist.
    UhfSettings uhf{{panels, messages, gate, channel, 4}, form}; // the slot SetUp fills
};

} // namespace

// The power is checked against 15..31 as typed, then rounded half to even: 30.5 and 29.5 both send
// 30, while 31.2 is refused even though it would round to 31. Surrounding spaces are trimmed, and
// exponent, nan and inf forms are refused.
TEST(UhfPower, TypedPowerAndWhatIsSent)
{
    const struct
    {
        const char *typed;
        int sent; // 0: refused
    } cases[] = {{"20", 20}, {"30.5", 30}, {"29.5", 30}, {"15", 15}, {"31", 31}, {" 22 ", 22},
                 {"14.9", 0}, {"31.2", 0}, {"", 0},     {"abc", 0}, {"1e1", 0}, {"nan", 0}, {"inf", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(uhfPowerToSend(QString::fromUtf8(c.typed)).value_or(0), c.sent) << c.typed;
}

// Valid reads here lie in 0..22: 10 gives the buzzer only, 1 the LED only, 11 both, and 22 the
// buzzer without the LED, while -1 and 23 give no value.
TEST(UhfBuzzerLed, ReadBackRule)
{
    const struct
    {
        int read;
        bool valid, buzzer, led;
    } cases[] = {{10, true, true, false}, {1, true, false, true},  {11, true, true, true},
                 {0, true, false, false}, {22, true, true, false}, {-1, false, false, false}, {23, false, false, false}};
    for (const auto &c : cases) {
        const auto r = buzzerLedOf(c.read);
        ASSERT_EQ(r.has_value(), c.valid) << c.read;
        if (r) {
            EXPECT_EQ(r->buzzer, c.buzzer) << c.read;
            EXPECT_EQ(r->led, c.led) << c.read;
        }
    }
}

TEST_F(Uhf, PowerGoesToTheCurrentReaderAndReadsBack)
{
    form.power = QStringLiteral("29.5");
    uhf.cmdSetUHFPower_Click();
    // "230" is reader 2 followed by 29.5 rounded to 30.
    EXPECT_EQ(bodies("PS"), QList<QByteArray>{"230"});
    EXPECT_EQ(state.reader(2).power, 30);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Çıkış gücünün değiştirilmesini onaylıyor musunuz?"), kDone}));
    // Even an administrator sees the log-in dialog for this one.
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(form.disabledWhileSending);
    // Addressed by the slot's stored panel number.
    EXPECT_EQ(panel.framesWithCode("PS").last().address, QByteArray("1A2B007"));

    // The reader's stored 18 replaces the typed 25, and the read needs no second log-in.
    state.reader(2).power = 18;
    form.power = QStringLiteral("25");
    uhf.cmdGetUHFPower_Click();
    EXPECT_EQ(form.power, QStringLiteral("18"));
    EXPECT_EQ(logins, 1);
}

TEST_F(Uhf, ARefusedPowerSendsNothing)
{
    for (const char *typed : {"14.9", "", "abc", "1e1"}) {
        messages.clear();
        form.power = QString::fromUtf8(typed);
        uhf.cmdSetUHFPower_Click();
        EXPECT_EQ(messages.texts(), QStringList{kRange}) << typed;
    }
    EXPECT_EQ(form.focused, 4);
    EXPECT_TRUE(panel.framesWithCode("PS").isEmpty());
}

TEST_F(Uhf, APowerOfZeroIsAFailureAndGetEmptiesTheBoxEvenWhenRefused)
{
    // A read power of 0 counts as a failure, and the box is emptied.
    state.reader(2).power = 0;
    form.power = QStringLiteral("25");
    uhf.cmdGetUHFPower_Click();
    EXPECT_EQ(form.power, QString());
    EXPECT_EQ(messages.texts(), QStringList{kFailed});

    // Without rights and no log-in: the box is empty, nothing is sent.
    session.loginDialogCreated();
    // From here on the gate's log-in grants nothing, so the read is refused before any frame is
    // sent.
    grantAtLogin = false;
    messages.clear();
    panel.clearFrames();
    form.power = QStringLiteral("25");
    uhf.cmdGetUHFPower_Click();
    EXPECT_EQ(form.power, QString());
    EXPECT_EQ(messages.texts(), QStringList{kRights});
    EXPECT_TRUE(panel.frames().isEmpty());
}

TEST_F(Uhf, BuzzerLedQuestionSendAndReadBack)
{
    form.buzzer = 2; // greyed goes as on
    form.led = 0;
    uhf.cmdSetBuzzerLed_Click();
    EXPECT_EQ(messages.texts().value(0),
              QStringLiteral("7 nolu panele bağlı 2 nolu UHF okuyucunun Buzzer ve Led ayarlarını değiştirmek istiyor "
                             "musunuz?"));
    EXPECT_EQ(messages.shown().value(0).keys,
              QStringList{QStringLiteral("nolu UHF okuyucunun Buzzer ve Led ayarlarını değiştirmek istiyor musunuz?")});
    // "210" is reader 2, then buzzer 1 (the greyed 2 goes as on), then LED 0.
    EXPECT_EQ(bodies("LW"), QList<QByteArray>{"210"});
    // Unlike the power, this setting goes through on the session's existing rights without a
    // log-in dialog.
    EXPECT_EQ(logins, 0);

    form.buzzer = 0;
    form.led = 1;
    messages.clear();
    // The read brings back what the send above stored, buzzer on and LED off, and shows no message
    // on success.
    uhf.cmdGetBuzzerLed_Click();
    EXPECT_EQ(form.buzzer, 1);
    EXPECT_EQ(form.led, 0);
    EXPECT_TRUE(messages.texts().isEmpty());

    // No: nothing goes.
    messages.clear();
    // Only the next question is answered no, so the count of LW frames stays at one and one
    // question is shown.
    messages.answerNext(false);
    uhf.cmdSetBuzzerLed_Click();
    EXPECT_EQ(bodies("LW").size(), 1);
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(Uhf, AFailedReadKeepsTheBoxesAndAnUnreachablePanelIsReported)
{
    // The fake panel refuses LR frames, so the read fails and the boxes keep their values.
    panel.refuse("LR");
    form.buzzer = 1;
    form.led = 1;
    uhf.cmdGetBuzzerLed_Click();
    EXPECT_EQ(messages.texts(), QStringList{kFailed});
    EXPECT_EQ(form.buzzer, 1);
    EXPECT_EQ(form.led, 1);

    messages.clear();
    // A loopback port with nothing listening makes the connection itself fail.
    panels.slot(4).connectPort = test::unusedLoopbackPort();
    uhf.cmdGetBuzzerLed_Click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("TCPIP Portu Açılamadı")});
}
