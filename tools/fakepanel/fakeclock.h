#pragma once

// What a panel keeps besides its records: a running clock ("%DR" sets it,
// "%UR" reads it) and, per UHF reader 1..4, an output power ("%PS" / "%PR")
// and buzzer and LED switches ("%LW" / "%LR"), so a read returns what was
// set. Scripts set on the panel afterwards take the place of these.

#include "fakepanel.h"

#include <QDateTime>
#include <array>

namespace vt::fake {

struct FakeReaderState
{
    int power = 30;
    int buzzer = 1;
    int led = 1;
};

class FakePanelState
{
public:
    // Installs the scripts on `panel`; the state lives as long as this.
    explicit FakePanelState(FakePanel &panel);

    // The panel's clock now: the last time set, run on since.
    QDateTime clock() const;
    void setClock(const QDateTime &now);
    // Readers 1..4.
    FakeReaderState &reader(int n) { return m_readers.at(std::size_t(n - 1)); }

private:
    qint64 m_offsetMs = 0;
    std::array<FakeReaderState, 4> m_readers{};
};

} // namespace vt::fake
