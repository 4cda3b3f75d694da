#include "AnswerWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace qsession {

void waitForAnswers(const std::function<bool()>& waiting, QDeadlineTimer deadline)
{
    // processEvents with a time limit never sleeps (it drops WaitForMoreEvents):
    // the wait sleeps without one, and this timer ends the last sleep. It is set
    // again whenever it has gone off before the limit.
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QCoreApplication::processEvents();
    while (waiting() && !deadline.hasExpired()) {
        if (!deadline.isForever() && !limit.isActive())
            limit.start(int(std::clamp<qint64>(deadline.remainingTime(), 1, std::numeric_limits<int>::max())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
}

} // namespace qsession
