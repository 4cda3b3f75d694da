#pragma once
// Starting the online updater, the program `online` beside this one.

namespace shell {

// Starts the updater `online` of the program folder, detached, by argument
// list; "调用应用程序出错！" when it cannot be started.
bool startUpdater();

} // namespace shell
