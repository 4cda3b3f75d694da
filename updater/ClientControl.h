#pragma once
// How the updater meets the running client: asks it to close (it answers
// after its editors had their say), waits for it to end, starts it again and
// waits until it answers. The real one talks to the client's instance lock
// and socket; tests give a scripted one.

#include "platform/net/SingleInstance.h"

#include <QString>
#include <functional>

namespace updater {

class ClientControl
{
public:
    using KeepWaiting = std::function<bool()>; // false stops a wait (cancel)
    using CloseAnswer = platform::SingleInstance::CloseAnswer;

    virtual ~ClientControl() = default;
    virtual CloseAnswer askToClose(const KeepWaiting& keepWaiting) = 0;
    // True once no copy holds the instance lock, within timeoutMs.
    virtual bool waitUntilEnded(int timeoutMs, const KeepWaiting& keepWaiting) = 0;
    // Starts program (no arguments, detached); false when it cannot start.
    virtual bool start(const QString& program) = 0;
    // True once the started client listens on its socket, within timeoutMs.
    virtual bool waitUntilAnswering(int timeoutMs, const KeepWaiting& keepWaiting) = 0;
};

// The client of this user: platform::SingleInstance's name and folder.
class InstanceClientControl : public ClientControl
{
public:
    InstanceClientControl(const QString& instanceName, const QString& folder);
    CloseAnswer askToClose(const KeepWaiting& keepWaiting) override;
    bool waitUntilEnded(int timeoutMs, const KeepWaiting& keepWaiting) override;
    bool start(const QString& program) override;
    bool waitUntilAnswering(int timeoutMs, const KeepWaiting& keepWaiting) override;

private:
    bool waitFor(const std::function<bool()>& done, int timeoutMs, const KeepWaiting& keepWaiting);

    QString m_name;
    QString m_folder;
};

} // namespace updater
