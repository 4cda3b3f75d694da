// Record reading and writing speed with a fixed workload: a file of 100,000
// MARC 21 UTF-8 records made by repeating the real sample records. In one run
// it times marcdump against yaz-marcdump (each a separate process, best of
// three) on the same file, with and without printing, reports each run's peak
// memory for 10,000 and 100,000 records, and times reading and writing the
// records back inside this process (reading, making the fields on first use,
// writing).
//
// Usage: record_bench [RECORDS]   (yaz-marcdump is optional)

#include "RecordTestSupport.h"
#include "tests/support/ChildProcessRun.h"

#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using benchsupport::ChildRun;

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

// The best of three runs of a program, with its output thrown away.
ChildRun best(const QString& program, const QStringList& arguments)
{
    std::vector<std::string> args{program.toStdString()};
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    return benchsupport::bestOfThree(args);
}

void row(const char* what, const ChildRun& m, qint64 bytes)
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

    std::printf("workload: %d MARC 21 UTF-8 records, %.1f MB (and %d records for the memory check)\n\n", count,
                bigBytes / 1e6, std::max(1, count / 10));
    std::printf("| %-36s | %8s | %9s | %10s |\n", "run (best of 3)", "seconds", "MB/s", "max RSS KB");
    std::printf("|%s|%s|%s|%s|\n", "--------------------------------------", "----------", "-----------",
                "------------");
    row("marcdump -n (parse only)", best(ours, {"-n", big}), bigBytes);
    row("yaz-marcdump -n (parse only)", yaz.isEmpty() ? ChildRun() : best(yaz, {"-n", big}), bigBytes);
    row("marcdump (print lines)", best(ours, {big}), bigBytes);
    row("yaz-marcdump (print lines)", yaz.isEmpty() ? ChildRun() : best(yaz, {big}), bigBytes);
    row("marcdump -n, a tenth of the records", best(ours, {"-n", small}), smallBytes);
    row("yaz-marcdump -n, a tenth of the records", yaz.isEmpty() ? ChildRun() : best(yaz, {"-n", small}),
        smallBytes);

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
    // A record makes its fields when first asked for: the first count makes them.
    qint64 fields = 0;
    start = Clock::now();
    for (const ColfieldPtr& record : read)
        fields += record->count();
    const double fieldSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    qint64 written = 0;
    start = Clock::now();
    for (const ColfieldPtr& record : read)
        written += writeIso2709(QStringLiteral("utf-8"), QStringLiteral("usmarc"), *record).size();
    const double writeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("\nin process: readIso2709 %.3f s (%.0f records/s), making their %lld fields %.3f s,"
                " writeIso2709 %.3f s (%.0f records/s), %.1f MB written\n",
                readSeconds, count / readSeconds, static_cast<long long>(fields), fieldSeconds, writeSeconds,
                count / writeSeconds, written / 1e6);
    if (yaz.isEmpty())
        std::printf("(yaz-marcdump not installed: its rows are empty)\n");
    return 0;
}
