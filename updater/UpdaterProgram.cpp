/*
 * Connects an update run to the process around it: standardServices lends UpdateRun its event pump
 * and helper runner, and runUnattended drives a whole run whose statuses and messages go to
 * standard output. Waiting is done in short slices with events handled between them, so that a
 * window or a cancel request is served meanwhile.
 */
#include "updater/UpdaterProgram.h"

#include "platform/core/MessageSink.h"
#include "updater/ClientControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <cstdio>

namespace updater {

namespace {

void printLine(const char* kind, const QString& text)
{
    std::printf("%s: %s\n", kind, text.toUtf8().constData());
    // Flushed per line, so that a reader on a pipe sees each line as the run reaches it.
    std::fflush(stdout);
}

class PrintingSink : public platform::MessageSink
{
public:
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&) override
    {
        // Line breaks become blanks to keep one message on one output line.
        printLine("message", QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return platform::firstButton(buttons);
    }
};

} // namespace

void pauseWithEvents(int seconds, const std::function<bool()>& shouldStop)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired() && !(shouldStop && shouldStop()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

int runHelperProgram(const QString& program, int timeoutMs)
{
    QProcess process;
    process.setProgram(program);
    process.start();
    if (!process.waitForStarted(30000))
        return -1;
    // Counted only from here: the start has its own limit of 30 seconds.
    QDeadlineTimer deadline(timeoutMs);
    while (!process.waitForFinished(50)) {
        // waitForFinished also gives false for a process that has already ended, so the state
        // decides; without this test the loop would run on to the deadline and report -1.
        if (process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents();
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

UpdateRun::Services standardServices(ClientControl& client)
{
    UpdateRun::Services services;
    services.client = &client;
    services.pumpEvents = [] { QCoreApplication::processEvents(); };
    services.runHelper = runHelperProgram;
    return services;
}

UpdateRun::Outcome runUnattended(platform::SettingsStore& settings, const QString& programFolder,
                                 ClientControl& client)
{
    PrintingSink sink;
    UpdateRun run(settings, sink, programFolder, standardServices(client));
    run.setStatusHandler([](const QString& text) { printLine("status", text); });
    return run.run();
}

int exitCodeFor(UpdateRun::Outcome outcome)
{
    switch (outcome) {
    case UpdateRun::Outcome::Installed: return 0;
    case UpdateRun::Outcome::UpToDate: return 2;
    default: return 1;
    }
}

} // namespace updater
