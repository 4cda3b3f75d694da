/*
 * Puts the client's instance lock and socket behind the ClientControl steps. The two timed waits
 * poll through waitFor, askToClose leaves its waiting to SingleInstance, and start does not wait
 * for the program it launches.
 */
#include "updater/ClientControl.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace updater {

namespace {
// Longest time a user may take over the client's save questions.
constexpr int kCloseAnswerMs = 30 * 60 * 1000;
}

InstanceClientControl::InstanceClientControl(const QString& instanceName, const QString& folder)
    : m_name(instanceName), m_folder(folder)
{
}

ClientControl::CloseAnswer InstanceClientControl::askToClose(const KeepWaiting& keepWaiting)
{
    return platform::SingleInstance::requestClose(m_name, m_folder, kCloseAnswerMs, keepWaiting);
}

bool InstanceClientControl::waitFor(const std::function<bool()>& done, int timeoutMs,
                                    const KeepWaiting& keepWaiting)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline and the cancel, so a zero timeout still gets one
    // look and success wins over both. An empty keepWaiting means no cancelling. A slow done() can
    // overrun timeoutMs, since the deadline is read only between calls.
    while (!done()) {
        if (deadline.hasExpired() || (keepWaiting && !keepWaiting()))
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool InstanceClientControl::waitUntilEnded(int timeoutMs, const KeepWaiting& keepWaiting)
{
    return waitFor([this] { return !platform::SingleInstance::isRunning(m_name, m_folder); }, timeoutMs,
                   keepWaiting);
}

bool InstanceClientControl::start(const QString& program)
{
    return QProcess::startDetached(program, {});
}

bool InstanceClientControl::waitUntilAnswering(int timeoutMs, const KeepWaiting& keepWaiting)
{
    return waitFor([this] { return platform::SingleInstance::isListening(m_name, m_folder, 200); }, timeoutMs,
                   keepWaiting);
}

} // namespace updater
