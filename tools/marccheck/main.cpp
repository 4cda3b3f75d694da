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
// With -j JOBS the input is checked by JOBS worker processes (by default one
// process checks it all: workers won on no machine measured), each
// checking its share of chunks of records after the first, which the parent
// checks before it forks them; the parent writes their output in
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
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// The store the checks read: one of its own for the given .reg (or when the
// user has none), else the user's.
QString storeFileFor(const Options& o, const QTemporaryDir& dir)
{
    const QString user = platform::SettingsStore::defaultFileName();
    return o.regFiles.isEmpty() && QFile::exists(user) ? user : dir.filePath(QStringLiteral("settings.db"));
}

// The folder beside marccheck where the build keeps the store it made of the
// shipped .reg files (imported in name order into an empty store), with the
// store's key file.
const QString kShippedSnapshot = QStringLiteral("marccheck-settings");

bool sameBytes(const QString& a, const QString& b)
{
    QFile left(a);
    QFile right(b);
    if (left.size() != right.size() || !left.open(QIODevice::ReadOnly) || !right.open(QIODevice::ReadOnly))
        return false;
    return left.readAll() == right.readAll();
}

// Importing the shipped .reg files costs about a second and a half; given
// exactly them (-s, in name order, byte for byte), the run starts from a copy
// of the store the build made of them, which is what the import would make.
// A snapshot older than any of them is not used.
bool copyShippedSnapshot(const Options& o, const QString& storeFile)
{
    const QStringList shipped = shell::SeedImport::seedFiles(QCoreApplication::applicationDirPath());
    if (shipped.isEmpty() || shipped.size() != o.regFiles.size())
        return false;
    const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(kShippedSnapshot));
    const QFileInfo snapshot(folder.filePath(QStringLiteral("settings.db")));
    if (!snapshot.isFile())
        return false;
    for (qsizetype i = 0; i < shipped.size(); ++i) {
        if (QFileInfo(shipped[i]).lastModified() > snapshot.lastModified()
            || !sameBytes(o.regFiles[i], shipped[i]))
            return false;
    }
    const QString key = platform::SettingsStore::keyFileFor(snapshot.filePath());
    return QFile::copy(snapshot.filePath(), storeFile)
           && (!QFile::exists(key) || QFile::copy(key, platform::SettingsStore::keyFileFor(storeFile)));
}

// The store opened, with the given .reg imported in order; a store of its own
// without them gets the shipped settings, as the program's first start does.
std::unique_ptr<platform::SettingsStore> openSettings(const Options& o, const QString& storeFile, QString* error)
{
    if (copyShippedSnapshot(o, storeFile))
        return std::make_unique<platform::SettingsStore>(storeFile);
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

// The worker processes for the files: -j, and 1, none, when they cannot be
// shared. One process is the default: the parent merging the workers' output
// and their starts cost more than sharing the checks wins (with 2, 4 and 8
// CPUs, 20,000 to 100,000 records, workers took 1.2 to 2.2 times as long).
int workersFor(const Options& o)
{
    qint64 bytes = 0;
    if (!ParallelRun::shareable(o.files, &bytes))
        return 1;
    return std::max(1, o.jobs);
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

// How the chunks checked so far went: findings, a file that could not be read.
struct ChunkTally
{
    bool clean = true;
    bool unreadable = false;
    int status() const { return unreadable ? 2 : clean ? 0 : 1; }
};

// Checks the chunk at start, writing its output; false when the input ended in it.
bool checkChunk(CheckRun& run, const ChunkStart& start, ChunkTally* tally, ChunkStart* next)
{
    ChunkCut cut;
    const bool more = run.cutChunk(start, start.records + kChunkRecords, &cut, next);
    tally->clean = run.checkCut(cut) && tally->clean;
    tally->unreadable = tally->unreadable || cut.unreadable;
    return more;
}

// Every record checked here.
int checkAlone(CheckRun& run)
{
    const bool readable = run.checkFiles();
    std::fflush(stdout);
    if (!readable)
        return 2;
    return run.clean() ? 0 : 1;
}

// The first chunk checked here, the rest shared among workers forked after
// it: each starts with what checking it read and compiled (the store's
// values, the rules), in memory it shares with the parent until it writes
// there, so a worker reads the store only for what the first chunk did not
// need. The store's file is closed before the forks: no open SQLite
// connection is carried across a fork. The first chunk's lines are held
// until the workers run, so that a reader slow to take them holds no worker
// back from starting.
int checkInParallel(const Options& o, platform::SettingsStore& settings, CheckRun& run, OutputStreams& streams,
                    int workers)
{
    ChunkTally tally;
    ChunkStart next;
    std::string out;
    std::string err;
    streams.out.captureInto(&out);
    streams.err.captureInto(&err);
    const bool more = checkChunk(run, ChunkStart(), &tally, &next);
    streams.out.captureInto(nullptr);
    streams.err.captureInto(nullptr);
    ParallelRun parallel(workers);
    bool started = false;
    if (more) {
        parallel.firstChunkChecked(ChunkPlace{next.file, next.position}, tally.clean);
        settings.closeUntilNeeded();
        const auto share = [&](ChunkChain& chain, int pipe) {
            return ChunkWorker(chain, pipe, streams).run(run) ? 0 : 3;
        };
        const auto scout = [&](ChunkChain& chain) { ChunkScout(o.files, o.charset, chain).run(); };
        started = parallel.start(share, scout);
    }
    streams.out.write(out);
    streams.err.write(err);
    if (started)
        return parallel.finish();
    // The input ended in the first chunk, or the workers could not be started
    // (a limit on processes): the rest is checked here.
    for (ChunkStart start = next; more && checkChunk(run, start, &tally, &next);)
        start = next;
    std::fflush(stdout);
    return tally.status();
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
    QString error;
    const std::unique_ptr<platform::SettingsStore> settings = openSettings(options, storeFile, &error);
    if (!settings) {
        std::fprintf(stderr, "marccheck: %s\n", error.toUtf8().constData());
        return 2;
    }
    setBuffers();
    OutputStreams streams;
    Checker checker(options, *settings, streams);
    CheckRun run(options, checker, streams.err);
    const int workers = workersFor(options);
    const int status = workers > 1 ? checkInParallel(options, *settings, run, streams, workers) : checkAlone(run);
    return status;
}
