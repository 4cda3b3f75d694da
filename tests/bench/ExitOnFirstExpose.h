#pragma once
// Ends the process the moment a main window (a QMainWindow) is first exposed on
// the screen, so that the time of the whole process is the time from start to
// the mapped main window. It writes "exposed" on standard output first, so a
// run that ended some other way (a message box, an early exit) can be told
// apart, and a caller may time the run to that line instead: with
// STARTUP_BENCH_QUIT set in the environment the program then quits through its
// event loop and ends normally. With STARTUP_BENCH_CHILD set as well it first
// waits for the first child window inside the main window (a QMdiSubWindow) to
// be painted, writes "child" once that paint is done, and quits then. Only the
// start-up benchmarks install it.

namespace startupbench {

// Installs the watcher on the application object; call after it exists.
void exitOnFirstExpose();

} // namespace startupbench
