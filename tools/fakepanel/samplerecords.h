#pragma once

// The sample access records the fake panel program holds in its record
// memory (--records). They name the card holders a fresh quick-start
// folder comes with (IDs 1-5, whose card numbers the download looks up),
// so every sample record is somebody the program knows.

#include "fakepanel.h"

#include <QDateTime>
#include <QList>

namespace vt::fake {

inline constexpr int kSampleCardHolders = 5;

// count records of the last days, the newest at newest, oldest first: card
// holders 1..5 at the four doors, mostly granted, some denied, an
// anti-passback violation and another refusal now and then.
inline QList<QByteArray> sampleRecords(int count, const QDateTime &newest)
{
    QList<QByteArray> bodies;
    bodies.reserve(count);
    for (int i = count - 1; i >= 0; --i) {
        const int code = i % 17 == 0 ? 0 : i % 29 == 0 ? 2 : i % 41 == 0 ? 4 : 1;
        bodies << FakePanel::recordBody(1 + i % 4, i % 2 == 0 ? 1 : 0, code, 1 + (i * 7) % kSampleCardHolders,
                                        newest.addSecs(-qint64(i) * 7 * 60));
    }
    return bodies;
}

} // namespace vt::fake
