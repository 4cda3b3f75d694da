/*
 * Launches a separate program from a given folder and shows a warning when that fails.
 */
#include "shell/UpdaterStart.h"

#include "platform/core/MessageSink.h"
#include "shell/SinkMessages.h"

#include <QFileInfo>
#include <QProcess>

namespace shell {

bool startUpdater(const QString& programFolder, platform::MessageSink& messages)
{
    // programFolder has to end in a separator: "/opt/app/" gives "/opt/app/online".
    const QString program = programFolder + QStringLiteral("online");
    if (QFileInfo(program).isExecutable() && QProcess::startDetached(program, {}))
        return true;
    shell::tell(messages, QStringLiteral("调用应用程序出错！"), platform::Buttons::Ok, platform::Icon::Warning);
    return false;
}

} // namespace shell
