#include "shell/UpdaterStart.h"

#include "platform/core/MessageSink.h"

#include <QFileInfo>
#include <QProcess>

namespace shell {

bool startUpdater(const QString& programFolder)
{
    const QString program = programFolder + QStringLiteral("online");
    if (QFileInfo(program).isExecutable() && QProcess::startDetached(program, {}))
        return true;
    platform::msgBox(QStringLiteral("调用应用程序出错！"), platform::Buttons::Ok, platform::Icon::Warning);
    return false;
}

} // namespace shell
