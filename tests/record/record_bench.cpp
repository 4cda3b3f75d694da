// Record reading and writing speed with a fixed workload: a file of 100,000
// MARC 21 UTF-8 records made by repeating the real sample records. In one run
// it times marcdump against yaz-marcdump (each a separate process, best of
// three) on the same file, with and without printing, reports each run's peak
// memory for 10,000 and 100,000 records, and times reading and writing the
// records back inside this process.
//
// Usage: record_bench [RECORDS]   (yaz-marcdump is optional)

#include "RecordTestSupport.h"

#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Measure { double seconds = -1; long maxRssKb = -1; };

QList<QByteArray> sampleRecords()
{
    return recordtest::splitRecords(
        recordtest::readFileBytes(QStringLiteral(RECORD_TEST_DATA "/sample-utf8.mrc")));
}

bool writeRepeated(const QString& path, const QList<QByteArray>& records, int count, qint64* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    *bytes = 0;
    for (int i = 0; i < count; ++i)
        *bytes += file.write(records.at(i % records.size()));
    return true;
}

// One run of a program with its output thrown away: wall time and peak memory.
Measure runOnce(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Measure m;
    if (spawned != 0)
        return m;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.maxRssKb = usage.ru_maxrss;
    return m;
}

Measure best(const QString& program, const QStringList& arguments)
{
    Measure result;
    for (int i = 0; i < 3; ++i) {
        const Measure m = runOnce(program, arguments);
        if (m.seconds < 0)
            return m;
        if (result.seconds < 0 || m.seconds < result.seconds)
            result = m;
    }
    return result;
}

void row(const char* what, const Measure& m, qint64 bytes)
{
    if (m.seconds < 0) {
        std::printf("| %-36s | %8s | %9s | %10s |\n", what, "-", "-", "-");
        return;
    }
    std::printf("| %-36s | %8.3f | %9.1f | %10ld |\n", what, m.seconds, bytes / m.seconds / 1e6, m.maxRssKb);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const QList<QByteArray> records = sampleRecords();
    if (records.isEmpty()) {
        std::fprintf(stderr, "record_bench: sample records not found\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.mrc"));
    const QString small = dir.filePath(QStringLiteral("small.mrc"));
    qint64 bigBytes = 0;
    qint64 smallBytes = 0;
    if (!writeRepeated(big, records, count, &bigBytes)
        || !writeRepeated(small, records, std::max(1, count / 10), &smallBytes)) {
        std::fprintf(stderr, "record_bench: cannot write the workload\n");
        return 1;
    }
    const QString ours = QStringLiteral(MARCDUMP_PATH);
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));

    std::printf("workload: %d MARC 21 UTF-8 records, %.1f MB (and %d records for the memory check)\n\n",
                count, bigBytes / 1e6, std::max(1, count / 10));
    std::printf("| %-36s | %8s | %9s | %10s |\n", "run (best of 3)", "seconds", "MB/s", "max RSS KB");
    std::printf("|%s|%s|%s|%s|\n", "--------------------------------------", "----------", "-----------",
                "------------");
    row("marcdump -n (parse only)", best(ours, {"-n", big}), bigBytes);
    row("yaz-marcdump -n (parse only)", yaz.isEmpty() ? Measure() : best(yaz, {"-n", big}), bigBytes);
    row("marcdump (print lines)", best(ours, {big}), bigBytes);
    row("yaz-marcdump (print lines)", yaz.isEmpty() ? Measure() : best(yaz, {big}), bigBytes);
    row("marcdump -n, a tenth of the records", best(ours, {"-n", small}), smallBytes);
    row("yaz-marcdump -n, a tenth of the records", yaz.isEmpty() ? Measure() : best(yaz, {"-n", small}), smallBytes);

    // Inside this process: read every record into the model, then write it back.
    QList<QByteArray> all;
    all.reserve(count);
    for (int i = 0; i < count; ++i)
        all << records.at(i % records.size());
    std::vector<ColfieldPtr> read;
    read.reserve(std::size_t(count));
    auto start = Clock::now();
    for (const QByteArray& bytes : all)
        read.push_back(readIso2709(QStringLiteral("utf-8"), QStringLiteral("usmarc"), false, bytes));
    const double readSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    qint64 written = 0;
    start = Clock::now();
    for (const ColfieldPtr& record : read)
        written += writeIso2709(QStringLiteral("utf-8"), QStringLiteral("usmarc"), *record).size();
    const double writeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("\nin process: readIso2709 %.3f s (%.0f records/s), writeIso2709 %.3f s (%.0f records/s), "
                "%.1f MB written\n",
                readSeconds, count / readSeconds, writeSeconds, count / writeSeconds, written / 1e6);
    if (yaz.isEmpty())
        std::printf("(yaz-marcdump not installed: its rows are empty)\n");
    return 0;
}
