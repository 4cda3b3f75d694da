#include "shell/UpdaterStart.h"

#include "platform/core/MessageSink.h"

#include <QFileInfo>
#include <QProcess>

namespace shell {

bool startUpdater(const QString& programFolder, platform::MessageSink& messages)
{
    const QString program = programFolder + QStringLiteral("online");
    if (QFileInfo(program).isExecutable() && QProcess::startDetached(program, {}))
        return true;
    messages.show(QStringLiteral("调用应用程序出错！"), platform::Buttons::Ok, platform::Icon::Warning,
                  platform::kProductTitle);
    return false;
}

} // namespace shell
