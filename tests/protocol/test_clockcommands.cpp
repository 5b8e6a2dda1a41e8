/*
 * Tests the panel clock body, setting and reading the panel clock, and setting and reading a
 * reader's power and buzzer/LED switches. A stepping clock shows that the set command reads the
 * time once. A recording label shows when the read writes its text. Timed runs with stretched
 * deadlines show that replies are taken as soon as they are whole, and each reader command checks
 * its reader number before framing.
 */
#include "channelfixture.h"
#include "protocol/clockcommands.h"

#include <QElapsedTimer>
#include <functional>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

namespace {

// A clock that moves on one second every time it is read: a command that
// read it twice would mix the two sides of midnight.
class SteppingClock final : public Clock
{
public:
    explicit SteppingClock(QDateTime start) : m_next(std::move(start)) {}
    QDateTime now() const override
    {
        const QDateTime t = m_next;
        // The clock advances inside a const now(), which is why the member is mutable.
        m_next = m_next.addSecs(1);
        return t;
    }

private:
    mutable QDateTime m_next;
};

class RecordingLabel : public DeviceClockLabel
{
public:
    void setDeviceClockText(const QString &text) override { this->text = text; }
    // The label starts from a value no reply produces, so an unchanged text proves the label was
    // not written.
    QString text = QStringLiteral("önceki");
};

class ClockCommands : public ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        connectChannel();
    }

    QByteArray lastBody(const QByteArray &code) const
    {
        const auto frames = panel.framesWithCode(code);
        return frames.isEmpty() ? QByteArray("<none>") : frames.last().body;
    }
};

} // namespace

TEST(ClockBody, FieldsAndWeekday)
{
    struct Case { QDateTime at; const char *want; };
    // The body is DDMMYY, then hhmmss, then a two-digit weekday counting Monday as 00 and Sunday
    // as 06. The 2100 case shows that only the last two digits of the year are sent.
    const Case cases[] = {
        {QDateTime(QDate(2023, 12, 31), QTime(23, 5, 9)), "31122323050906"}, // Sunday
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)), "01012400000000"},    // Monday
        {QDateTime(QDate(2024, 2, 29), QTime(12, 30, 1)), "29022412300103"}, // Thursday
        {QDateTime(QDate(2100, 3, 6), QTime(7, 8, 9)), "06030007080905"},    // Saturday
    };
    for (const auto &c : cases)
        EXPECT_EQ(panelClockBody(c.at), QByteArray(c.want)) << c.want;
}

TEST_F(ClockCommands, SetClockSendsOneInstant)
{
    // The clock starts one second before midnight on New Year's Eve. A second read would give the
    // next day at 000000, so 31122423595901 shows that date, time and weekday (Tuesday, 01) come
    // from one read.
    SteppingClock stepping(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    channel.setClock(stepping);
    EXPECT_EQ(SetPanelClock(channel, kTo), 1);
    EXPECT_EQ(lastBody("DR"), QByteArray("31122423595901"));
    // The frame is 27 bytes: the ten-character header, the 14-character body and **\r.
    EXPECT_EQ(panel.framesWithCode("DR").last().raw.size(), 27);
    channel.setClock(clock);
}

TEST_F(ClockCommands, SetClockResults)
{
    struct Case { const char *what; std::function<void()> script; int want; };
    // For this command silence gives -1 and a reply of another code gives 0.
    const Case cases[] = {
        {"accepted", [&] { panel.accept("DR"); }, 1},
        {"another code", [&] { panel.rawReply("DR", "$XX1A2B001O**"); }, 0},
        {"silent", [&] { panel.silent("DR"); }, -1},
    };
    for (const auto &c : cases) {
        c.script();
        EXPECT_EQ(SetPanelClock(channel, kTo), c.want) << c.what;
    }
    EXPECT_EQ(lastBody("DR"), QByteArray("31122423595801")); // the fixture's clock
}

TEST_F(ClockCommands, ReadClockFillsTheLabelOnlyWhenAccepted)
{
    struct Case { const char *what; std::function<void()> script; int want; const char *label; };
    // The first twelve digits are read as DD MM YY hh mm ss and shown with a four-digit year
    // starting with 20. Characters after them do not reach the label.
    const Case cases[] = {
        {"accepted", [&] { panel.replyData("UR", "311224235959010"); }, 1, "31/12/2024 23:59:59"},
        {"new year", [&] { panel.replyData("UR", "010124000000000"); }, 1, "01/01/2024 00:00:00"},
        {"another code", [&] { panel.rawReply("UR", "$XX1A2B001311224235959010**"); }, 0, "önceki"},
        {"silent", [&] { panel.silent("UR"); }, -1, "önceki"},
        // Fewer than twelve digits: the end mark must not reach the label.
        {"short", [&] { panel.replyData("UR", "3112242359"); }, 0, "önceki"},
        {"letters", [&] { panel.replyData("UR", "3112242359AB"); }, 0, "önceki"},
    };
    for (const auto &c : cases) {
        c.script();
        RecordingLabel label;
        EXPECT_EQ(ReadPanelClock(channel, kTo, &label), c.want) << c.what;
        EXPECT_EQ(label.text, QString::fromUtf8(c.label)) << c.what;
    }
    // The read request carries no body, so its 13 bytes are the header and **\r.
    EXPECT_EQ(panel.framesWithCode("UR").last().raw.size(), 13);
}

TEST_F(ClockCommands, ReaderPowerIsClampedTo30)
{
    struct Case { int power; const char *body; };
    // The body is the reader digit and two power digits. Powers from 15 to 31 go as given, and any
    // other power is sent as 30.
    const Case cases[] = {{14, "230"}, {15, "215"}, {31, "231"}, {32, "230"}, {0, "230"}, {-20, "230"}, {22, "222"}};
    for (const auto &c : cases) {
        EXPECT_EQ(SetReaderPower(channel, kTo, 2, c.power).value, 1) << c.power;
        EXPECT_EQ(lastBody("PS"), QByteArray(c.body)) << c.power;
    }
    panel.refuse("PS");
    EXPECT_EQ(SetReaderPower(channel, kTo, 2, 20).value, -1);
    panel.silent("PS");
    EXPECT_EQ(SetReaderPower(channel, kTo, 2, 20).value, -1);
}

TEST_F(ClockCommands, BuzzerAndLedSwitches)
{
    struct Case { int buzzer; int led; const char *body; };
    // Any non-zero switch is sent as 1, so 2 and -1 both turn it on.
    const Case cases[] = {{0, 0, "100"}, {1, 0, "110"}, {0, 1, "101"}, {2, 0, "110"}, {-1, 2, "111"}};
    for (const auto &c : cases) {
        EXPECT_EQ(SetReaderBuzzerLed(channel, kTo, 1, c.buzzer, c.led).value, 1) << c.body;
        EXPECT_EQ(lastBody("LW"), QByteArray(c.body));
    }
    panel.refuse("LW");
    EXPECT_EQ(SetReaderBuzzerLed(channel, kTo, 1, 1, 1).value, -1);
}

TEST_F(ClockCommands, ReaderReads)
{
    struct Case { const char *what; QByteArray code; std::function<void()> script; int want; };
    // Power comes from the two characters after O, and a leading blank is allowed. The switches
    // give buzzer times ten plus LED, from the two digits after O. A first character other than O,
    // or no number, gives -1.
    const Case cases[] = {
        {"power 25", "PR", [&] { panel.replyData("PR", "O25"); }, 25},
        {"power blank-padded", "PR", [&] { panel.replyData("PR", "O 7"); }, 7},
        {"power no number", "PR", [&] { panel.replyData("PR", "Oab"); }, -1},
        {"power refused", "PR", [&] { panel.replyData("PR", "X25"); }, -1},
        {"power silent", "PR", [&] { panel.silent("PR"); }, -1},
        {"buzzer on, LED off", "LR", [&] { panel.replyData("LR", "O100"); }, 10},
        {"both on", "LR", [&] { panel.replyData("LR", "O110"); }, 11},
        {"LED only", "LR", [&] { panel.replyData("LR", "O010"); }, 1},
        {"both off", "LR", [&] { panel.replyData("LR", "O000"); }, 0},
        {"switches refused", "LR", [&] { panel.replyData("LR", "X110"); }, -1},
        {"switches silent", "LR", [&] { panel.silent("LR"); }, -1},
    };
    for (const auto &c : cases) {
        c.script();
        const int got = c.code == "PR" ? ReadReaderPower(channel, kTo, 3).value
                                       : ReadReaderBuzzerLed(channel, kTo, 3).value;
        EXPECT_EQ(got, c.want) << c.what;
        // Both reads send only the reader number as their body.
        EXPECT_EQ(lastBody(c.code), QByteArray("3")) << c.what;
    }
}

TEST_F(ClockCommands, ReaderReplyIsTakenAsSoonAsItIsWhole)
{
    // "%LR" is answered with 15 bytes ("O", buzzer, LED): the read must not
    // wait for a sixteenth. Deadlines here are five times the real ones.
    channel.setTiming(ChannelTiming::fast(5.0));
    // Each read must finish in under half of this scaled two-second deadline.
    const qint64 deadlineMs = channel.scaledMs(2);
    struct Case { QByteArray code; QByteArray data; int want; };
    const Case cases[] = {{"LR", "O10", 10}, {"LR", "O01", 1}, {"PR", "O25", 25}};
    for (const auto &c : cases) {
        panel.replyData(c.code, c.data);
        QElapsedTimer t;
        t.start();
        const CommandOutcome got = c.code == "LR" ? ReadReaderBuzzerLed(channel, kTo, 1)
                                                  : ReadReaderPower(channel, kTo, 1);
        EXPECT_EQ(got.value, c.want) << c.code.constData();
        EXPECT_LT(t.elapsed(), deadlineMs / 2) << c.code.constData() << ": waited for the deadline";
    }
    // The clock reply carries twelve digits (24 bytes), fewer than the 27
    // first asked for.
    panel.replyData("UR", "311224235959");
    RecordingLabel label;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ReadPanelClock(channel, kTo, &label), 1);
    EXPECT_LT(t.elapsed(), deadlineMs / 2);
    EXPECT_EQ(label.text, QStringLiteral("31/12/2024 23:59:59"));
}

TEST_F(ClockCommands, ReaderNumberTooWideSendsNothing)
{
    // Cut to one digit, reader 12 would be reader 1.
    for (int reader : {10, 12, -1}) {
        // All four reader commands reject a number that needs more than one digit before framing,
        // so no frame reaches the panel.
        const CommandOutcome outcomes[] = {
            SetReaderPower(channel, kTo, reader, 20),
            ReadReaderPower(channel, kTo, reader),
            SetReaderBuzzerLed(channel, kTo, reader, 1, 1),
            ReadReaderBuzzerLed(channel, kTo, reader),
        };
        for (const CommandOutcome &o : outcomes) {
            EXPECT_EQ(o.value, -1) << reader;
            EXPECT_TRUE(o.reason.contains(QStringLiteral("reader"))) << o.reason.toStdString();
        }
    }
    EXPECT_TRUE(panel.frames().isEmpty());
}
