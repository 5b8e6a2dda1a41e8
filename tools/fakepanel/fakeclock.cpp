/*
 * Gives a FakePanel a memory for its clock and for four UHF readers. It installs scripts for "DR",
 * "UR", "PS", "PR", "LW" and "LR" that read fixed-width digit fields of the frame body and answer
 * "O", "O" with data, or "X". The clock is kept as an offset from the machine's time, so it keeps
 * running after it is set.
 */
#include "fakeclock.h"

namespace vt::fake {

namespace {

// Reads `width` digits at `from`. It clears *ok on a non-number or a body too short, and never
// sets it back to true, so one flag gathers the result of several fields.
int digitsAt(const QByteArray &body, int from, int width, bool *ok)
{
    bool fine = false;
    const int v = body.mid(from, width).toInt(&fine);
    if (!fine || body.size() < from + width)
        *ok = false;
    return v;
}

QByteArray two(int v)
{
    // Pads to two digits: 7 becomes "07". A value over 99 keeps all its digits.
    return QByteArray::number(v).rightJustified(2, '0');
}

} // namespace

FakePanelState::FakePanelState(FakePanel &panel)
{
    panel.setScript("DR", [this](const ReceivedFrame &f) -> Answer {
        bool ok = true;
        // Body "150324093005" sets 15 March 2024, 09:30:05; the year is always taken as 20yy.
        const int day = digitsAt(f.body, 0, 2, &ok), month = digitsAt(f.body, 2, 2, &ok);
        const int year = 2000 + digitsAt(f.body, 4, 2, &ok);
        const int h = digitsAt(f.body, 6, 2, &ok), m = digitsAt(f.body, 8, 2, &ok), s = digitsAt(f.body, 10, 2, &ok);
        const QDateTime when(QDate(year, month, day), QTime(h, m, s));
        if (!ok || !when.isValid())
            return {FakePanel::reply(f, "X")};
        setClock(when);
        return {FakePanel::reply(f, "O")};
    });
    panel.setScript("UR", [this](const ReceivedFrame &f) -> Answer {
        return {FakePanel::reply(f, clock().toString(QStringLiteral("ddMMyyHHmmss")).toLatin1())};
    });
    // The first body byte as a digit, so "3" gives 3. An empty body gives -1, which the reader
    // scripts refuse.
    auto readerOf = [](const ReceivedFrame &f) { return f.body.isEmpty() ? -1 : f.body.at(0) - '0'; };
    panel.setScript("PS", [this, readerOf](const ReceivedFrame &f) -> Answer {
        const int r = readerOf(f);
        // "PS305" sets reader 3 to power 30. A bad reader number starts ok as false, so the answer
        // is "X" whatever the digits.
        bool ok = r >= 1 && r <= 4;
        const int power = digitsAt(f.body, 1, 2, &ok);
        if (!ok)
            return {FakePanel::reply(f, "X")};
        reader(r).power = power;
        return {FakePanel::reply(f, "O")};
    });
    panel.setScript("PR", [this, readerOf](const ReceivedFrame &f) -> Answer {
        const int r = readerOf(f);
        if (r < 1 || r > 4)
            return {FakePanel::reply(f, "X")};
        return {FakePanel::reply(f, "O" + two(reader(r).power))};
    });
    panel.setScript("LW", [this, readerOf](const ReceivedFrame &f) -> Answer {
        const int r = readerOf(f);
        bool ok = r >= 1 && r <= 4;
        // "LW201" means reader 2, buzzer 0, LED 1, each a single digit.
        const int buzzer = digitsAt(f.body, 1, 1, &ok), led = digitsAt(f.body, 2, 1, &ok);
        if (!ok)
            return {FakePanel::reply(f, "X")};
        reader(r).buzzer = buzzer;
        reader(r).led = led;
        return {FakePanel::reply(f, "O")};
    });
    panel.setScript("LR", [this, readerOf](const ReceivedFrame &f) -> Answer {
        const int r = readerOf(f);
        if (r < 1 || r > 4)
            return {FakePanel::reply(f, "X")};
        return {FakePanel::reply(f, "O" + QByteArray::number(reader(r).buzzer) + QByteArray::number(reader(r).led))};
    });
}

QDateTime FakePanelState::clock() const
{
    // A clock set an hour ahead keeps reading an hour ahead of the machine until it is set again.
    return QDateTime::currentDateTime().addMSecs(m_offsetMs);
}

void FakePanelState::setClock(const QDateTime &now)
{
    m_offsetMs = QDateTime::currentDateTime().msecsTo(now);
}

} // namespace vt::fake
