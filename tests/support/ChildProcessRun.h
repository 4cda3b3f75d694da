#pragma once
// What the benchmarks of several folders share: running a program as a child
// process (no shell) and measuring its wall time and peak resident memory, as
// the operating system accounts them, and the best of three such runs.
// Header-only and standard C++ with POSIX, so that a benchmark of any library
// can use it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

struct ChildRun
{
    double seconds = -1; // -1: the program could not be started or did not succeed
    long maxRssKb = -1;
};

// One run of argv (argv[0] found on PATH unless it holds a slash) with its
// standard output written to outFile and its standard error thrown away; a run
// that does not exit with status 0 counts as failed.
inline ChildRun runChild(const std::vector<std::string>& args, const std::string& outFile = "/dev/null")
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

// The fastest of three runs; a failed run ends the series with its failure.
inline ChildRun bestOfThree(const std::vector<std::string>& args, const std::string& outFile = "/dev/null")
{
    ChildRun result;
    for (int i = 0; i < 3; ++i) {
        const ChildRun run = runChild(args, outFile);
        if (run.seconds < 0)
            return run;
        if (result.seconds < 0 || run.seconds < result.seconds)
            result = run;
    }
    return result;
}

} // namespace benchsupport
