#pragma once
// The updater program: the services a real run uses (pauses that keep the
// window alive, helper programs by argument list with a time limit) and the
// two ways to run, with the window or unattended for tests and diagnosis,
// where each status and message is printed as a line on standard output.

#include "updater/UpdateRun.h"

#include <QString>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace updater {

// Pauses that keep handling events, and stop early once shouldStop says so.
void pauseWithEvents(int seconds, const std::function<bool()>& shouldStop);
// Runs program without arguments and gives its exit code, or -1 when it did
// not start, crashed or overran timeoutMs (it is then killed).
int runHelperProgram(const QString& program, int timeoutMs);

UpdateRun::Services standardServices(ClientControl& client);

// Runs without a window: "status: TEXT" and "message: TEXT" lines, every
// message answered with its first button.
UpdateRun::Outcome runUnattended(platform::SettingsStore& settings, const QString& programFolder,
                                 ClientControl& client);

// The exit code of the program: 0 installed, 2 already up to date, 1 otherwise.
int exitCodeFor(UpdateRun::Outcome outcome);

} // namespace updater
