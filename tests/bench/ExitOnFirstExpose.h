#pragma once
// Ends the process the moment a main window (a QMainWindow) is first exposed on
// the screen, so that the time of the whole process is the time from start to
// the mapped main window. It writes "exposed" on standard output first, so a
// run that ended some other way (a message box, an early exit) can be told
// apart, and a caller may time the run to that line instead: with
// STARTUP_BENCH_QUIT set in the environment the program then quits through its
// event loop and ends normally. Only the start-up benchmarks install it.

namespace startupbench {

// Installs the watcher on the application object; call after it exists.
void exitOnFirstExpose();

} // namespace startupbench
