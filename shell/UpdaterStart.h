#pragma once
// Starting the online updater, the program `online` beside this one.

#include <QString>

namespace shell {

// Starts the updater `online` of the program folder (ending in a separator),
// detached, by argument list; "调用应用程序出错！" when it cannot be started.
bool startUpdater(const QString& programFolder);

} // namespace shell
