#pragma once
// Starting the online updater, the program `online` beside this one.

#include <QString>

namespace platform {
class MessageSink;
}

namespace shell {

// Starts the updater `online` of programFolder, detached, by argument list;
// "调用应用程序出错！" to messages when it cannot be started.
bool startUpdater(const QString& programFolder, platform::MessageSink& messages);

} // namespace shell
