// marccheck [-f CHARSET] [-F FORMAT] [-g GROUP] [-t TYPE[,SUBTYPE]] [-l LEVEL]
//           [-c SELECTION] [-s FILE.reg] [-j JOBS] FILE...
//
// Reads ISO 2709 records as marcdump does and runs over each what the
// cataloguing window's "数据检测" runs (its level and new-record flag decided
// as the menu decides them, unless -l gives the level), then the document-type
// rules and, with -c, the configurable checks of the selection. Prints one
// line per finding, "N<TAB>TEXT" with N the record's number over all files:
// the lines of the check result list, the document-type lines, the validator's
// lines. Settings come from FILE.reg (-s may be given more than once, the files
// imported in order) in a temporary store, else from the user's store, which
// is only read; a user who has none yet (the program never started) gets the
// shipped settings beside marccheck, imported into a temporary store as the
// first start would import them. Message boxes go to standard error. Exit status: 0 every record passed, 1 findings, 2 usage or a file
// that cannot be read.
//
// A large input is checked by JOBS worker processes (default: the CPUs the
// process may use that are not busy, 2 to 8, and one per 4 MB of input; none
// below 8 MB), each
// checking its share of chunks of records; the parent writes their output in
// record order, so both streams are the same as one process writes. -j 1
// checks in this process alone. Processes, not threads: the checks keep
// process-wide state (string tables, memo caches, the settings store's
// connection).
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/SeedImport.h"
#include "tools/marccheck/CheckRun.h"
#include "tools/marccheck/Checker.h"
#include "tools/marccheck/ChunkScout.h"
#include "tools/marccheck/ChunkWorker.h"
#include "tools/marccheck/Options.h"
#include "tools/marccheck/OutputStream.h"
#include "tools/marccheck/ParallelRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// The input a worker takes on by default. Each worker's start (it opens the
// store and compiles the rules) costs about what checking a few megabytes
// costs; below two workers' worth the records
// are checked in one process.
constexpr qint64 kBytesPerWorker = 4 << 20;

// The store the checks read: one of its own for the given .reg (or when the
// user has none), else the user's.
QString storeFileFor(const Options& o, const QTemporaryDir& dir)
{
    const QString user = platform::SettingsStore::defaultFileName();
    return o.regFiles.isEmpty() && QFile::exists(user) ? user : dir.filePath(QStringLiteral("settings.db"));
}

// The store opened, with the given .reg imported in order; a store of its own
// without them gets the shipped settings, as the program's first start does.
std::unique_ptr<platform::SettingsStore> openSettings(const Options& o, const QString& storeFile, QString* error)
{
    auto store = std::make_unique<platform::SettingsStore>(storeFile);
    for (const QString& file : o.regFiles) {
        if (!store->importRegFile(file, error)) {
            *error = file + QStringLiteral(": ") + *error;
            return nullptr;
        }
    }
    if (o.regFiles.isEmpty() && storeFile != platform::SettingsStore::defaultFileName()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        // Without any rule every field would be reported as unknown to the rules.
        if (shell::SeedImport(*store, platform::messageSink()).importWhenEmpty(programFolder) == 0) {
            *error = QStringLiteral("no settings: the user has no store yet and %1 holds no shipped settings; "
                                    "give them with -s FILE.reg")
                         .arg(QDir(programFolder).filePath(shell::SeedImport::kFolder));
            return nullptr;
        }
    }
    return store;
}

// The worker processes for the files: 1, none, when they cannot be shared or are small.
int workersFor(const Options& o)
{
    qint64 bytes = 0;
    if (!ParallelRun::shareable(o.files, &bytes))
        return 1;
    if (o.jobs > 0)
        return o.jobs;
    const qint64 worth = bytes / kBytesPerWorker;
    return worth < 2 ? 1 : int(std::min<qint64>(worth, ParallelRun::defaultWorkers()));
}

void setBuffers()
{
    // The message boxes go to standard error by the thousand: into a file or a
    // pipe they are written in blocks (and at exit) rather than one call each,
    // as standard output is; a terminal still shows each at once.
    static char errorBuffer[1 << 16];
    if (!::isatty(STDERR_FILENO))
        std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
    // The finding lines, tens of megabytes of them, go out in large blocks.
    static char outputBuffer[1 << 18];
    if (!::isatty(STDOUT_FILENO))
        std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
}

// Every record checked here, with the settings given.
int checkAlone(const Options& o, const platform::SettingsStore& settings)
{
    OutputStreams streams;
    Checker checker(o, settings, streams);
    CheckRun run(o, checker, streams.err);
    const bool readable = run.checkFiles();
    std::fflush(stdout);
    if (!readable)
        return 2;
    return run.clean() ? 0 : 1;
}

// A worker's share of the records, with its own connection to the store.
int checkShare(const Options& o, const QString& storeFile, ChunkChain& chain, int pipe)
{
    platform::SettingsStore settings(storeFile);
    OutputStreams streams;
    Checker checker(o, settings, streams);
    CheckRun run(o, checker, streams.err);
    const bool sent = ChunkWorker(chain, pipe, streams).run(run);
    return sent ? 0 : 3;
}

// The records shared among workers; -1 when they could not be started.
int checkInParallel(const Options& o, const QString& storeFile, int workers)
{
    ParallelRun run(workers);
    const auto share = [&](ChunkChain& chain, int pipe) { return checkShare(o, storeFile, chain, pipe); };
    const auto scout = [&](ChunkChain& chain) { ChunkScout(o.files, o.charset, chain).run(); };
    if (!run.start(share, scout))
        return -1;
    return run.finish();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parseArguments(QCoreApplication::arguments(), &options))
        return usage();
    QTemporaryDir dir;
    const QString storeFile = storeFileFor(options, dir);
    const int workers = workersFor(options);
    std::unique_ptr<platform::SettingsStore> settings;
    // The user's store is ready as it is: only the workers open it.
    if (workers == 1 || storeFile != platform::SettingsStore::defaultFileName()) {
        QString error;
        settings = openSettings(options, storeFile, &error);
        if (!settings) {
            std::fprintf(stderr, "marccheck: %s\n", error.toUtf8().constData());
            return 2;
        }
    }
    setBuffers();
    if (workers > 1) {
        // Each worker opens the store itself: an open connection is never
        // carried across a fork.
        settings.reset();
        const int status = checkInParallel(options, storeFile, workers);
        if (status >= 0)
            return status;
        // The workers could not be started (a limit on processes): check here.
        settings = std::make_unique<platform::SettingsStore>(storeFile);
    }
    return checkAlone(options, *settings);
}
