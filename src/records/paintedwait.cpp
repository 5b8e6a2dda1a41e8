#include "records/paintedwait.h"

#include <QTimer>

namespace vt::records {

void waitPainting(QEventLoop &loop)
{
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool waitPainting(int ms)
{
    QEventLoop loop;
    bool waited = false;
    QTimer::singleShot(qMax(0, ms), Qt::PreciseTimer, &loop, [&waited, &loop] {
        waited = true;
        loop.quit();
    });
    waitPainting(loop);
    return waited;
}

} // namespace vt::records
