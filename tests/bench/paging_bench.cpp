// Paging at depth: pages of 25 through a 20,000-hit set on Zebra (the sample records
// repeated with distinct 001s), by qsession (the search window's session) and by
// yaz-client doing the same pages, each a whole process, the two in turn. For each
// count of pages it prints the medians of wall and CPU time, the median of the pairs'
// ratios and the Presents qsession sent per page. A run counts only when qsession
// ended on the last page and yaz-client got every record.
//
//   paging_bench [--rounds N] [--qsession PATH] [PAGES ...]
//       default: 5 rounds of 100 200 400 800 pages, the qsession beside this program

#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The largest default count reads the whole set: 800 pages of 25 are 20,000 records, so 800 is
// also the highest count the command line accepts.
constexpr int kRecords = 20000;
// The number 25 is also written out in the settings file and in the two output checks in main, so
// a change here must be made there too.
constexpr int kPage = 25;

// One finished process. A negative wallMs means that it never started, and main takes that as a
// failed run.
struct Run
{
    double wallMs = -1;
    double cpuMs = 0;
    QByteArray output;
};

// The total covers every child reaped so far, not one process, so a caller takes the difference of
// two readings with a single child run between them.
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// One whole process fed a script on standard input; CPU time is the reaped child's.
Run runOnce(const QString& program, const QStringList& arguments, const QByteArray& script)
{
    Run run;
    QProcess process;
    // Standard error stays out of output, so stray diagnostics cannot split the lines that main
    // searches for.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const double cpuBefore = childrenCpuMs();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return run;
    // The whole script goes in at once and the channel is then closed, so the child meets end of
    // input after its last command instead of waiting for more.
    process.write(script);
    process.closeWriteChannel();
    // Reading while the child runs keeps its output pipe from filling up and blocking it. The
    // state turns to NotRunning once Qt has reaped the child, and only from then on does its CPU
    // time show in childrenCpuMs().
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        run.output += process.readAllStandardOutput();
    }
    // Picks up what arrived together with the child's exit, after the last read in the loop.
    run.output += process.readAllStandardOutput();
    run.wallMs = timer.nsecsElapsed() / 1e6;
    run.cpuMs = childrenCpuMs() - cpuBefore;
    return run;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the mean of the
// middle two: 1, 2, 4, 9 gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The search itself brings the first page, so 100 pages need 99 "next" lines.
QByteArray qsessionScript(int port, int pages)
{
    QByteArray script = "host z 127.0.0.1:" + QByteArray::number(port)
                        + " Default\n"
                          "connect z\nsearch qn/12////1\n";
    for (int k = 1; k < pages; ++k)
        script += "next\n";
    return script + "quit\n";
}

// Here each page, the first included, is asked for by its start and length: page 1 is "show 1+25"
// and page 100 is "show 2476+25".
QByteArray yazScript(int port, int pages)
{
    QByteArray script = "open tcp:127.0.0.1:" + QByteArray::number(port)
                        + "\nformat usmarc\nelements B\nfind @attr 1=12 @attr 5=1 qn\n";
    for (int k = 0; k < pages; ++k)
        script += "show " + QByteArray::number(k * kPage + 1) + "+" + QByteArray::number(kPage) + "\n";
    return script + "close\nquit\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    std::vector<int> pageCounts;
    QString qsession = QCoreApplication::applicationDirPath() + QStringLiteral("/qsession");
    const QStringList args = app.arguments();
    // An option that comes last without its value matches no branch, since its text converts to 0,
    // and so ends in the usage message. A --rounds value that is no number also converts to 0 but
    // is raised to 1.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--qsession") && i + 1 < args.size())
            qsession = args[++i];
        else if (args[i].toInt() > 0 && args[i].toInt() * kPage <= kRecords)
            pageCounts.push_back(args[i].toInt());
        else {
            // A page count ends here when it would run past the set: 801 pages would need 20,025
            // records.
            std::fprintf(stderr,
                         "usage: paging_bench [--rounds N] [--qsession PATH] [PAGES ...] (at most %d pages)\n",
                         kRecords / kPage);
            return 2;
        }
    }
    if (pageCounts.empty())
        pageCounts = {100, 200, 400, 800};
    const QString yazClient = QStandardPaths::findExecutable(QStringLiteral("yaz-client"));
    // Missing tools are found before the costly indexing starts. They end with 2, as bad arguments
    // do, while a failure later on ends with 1.
    if (!QFileInfo::exists(qsession) || yazClient.isEmpty() || !ZebraServer::available()) {
        std::fprintf(stderr, "needs qsession (beside this program or --qsession), yaz-client and Zebra\n");
        return 2;
    }
    // Holds the settings file that each qsession run is given, and deletes it when destroyed, so
    // it has to outlive the loops below.
    QTemporaryDir dir;
    const QString reg = dir.filePath(QStringLiteral("batch.reg"));
    {
        // The inner block closes the file, which flushes it to disk before any qsession process
        // reads it. Its batch value is the page size and has to equal kPage.
        QFile file(reg);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\batch]\r\n\"batch\"=\"25\"\r\n");
    }
    ZebraServer server;
    ZebraServer::Options options;
    options.records = MarcFixture::numberedCopies(kRecords);
    options.configLines = {"truncmax: " + QByteArray::number(2 * kRecords)}; // "qn" expands to every 001
    if (!server.start(options)) {
        std::fprintf(stderr, "Zebra: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    std::printf("%d records on Zebra at 127.0.0.1:%d, pages of %d, %d rounds\n", kRecords, server.port(), kPage,
                rounds);
    std::printf("%6s %22s %22s %18s %14s\n", "pages", "qsession wall/CPU ms", "yaz-client wall/CPU ms",
                "ratio wall/CPU", "Presents/page");
    for (const int pages : pageCounts) {
        const QStringList qArgs = {QStringLiteral("--settings"), reg, QStringLiteral("--wait"),
                                   QStringLiteral("60")};
        // Both scripts are built once for each page count, so every round replays the same input.
        const QByteArray qScript = qsessionScript(server.port(), pages);
        const QByteArray yScript = yazScript(server.port(), pages);
        // Every "next" page says it got 25 records, and the last one started where it should.
        const QByteArray fullPage =
            QStringLiteral("\npage 127.0.0.1返回%1条/%2条记录;").arg(kPage).arg(kRecords).toUtf8();
        // For 100 pages this is "present 0 2476 25 -", the request for the last 25 records.
        const QByteArray lastPage = "present 0 " + QByteArray::number((pages - 1) * kPage + 1) + " 25 -\n";
        std::vector<double> qWall, qCpu, yWall, yCpu, wallRatio, cpuRatio;
        double presents = 0;
        // Running the two programs back to back in each round lets a slow spell of the machine
        // fall on both sides of a pair.
        for (int round = 0; round < rounds; ++round) {
            const Run q = runOnce(qsession, qArgs, qScript);
            const Run y = runOnce(yazClient, {}, yScript);
            // The first page comes from the search and prints no such page line, hence pages - 1.
            // One bad run stops the benchmark, so no row is printed from partial rounds.
            if (q.wallMs < 0 || !q.output.contains(lastPage) || q.output.count(fullPage) != pages - 1) {
                std::fprintf(stderr, "qsession did not reach page %d:\n%s\n", pages,
                             q.output.right(600).constData());
                return 1;
            }
            // A page that came back short reports another number and is not counted, so the total
            // equals pages only when every show was full.
            const qsizetype got = y.output.count("\nRecords: 25\n");
            if (y.wallMs < 0 || got != pages) {
                std::fprintf(stderr, "yaz-client got %lld full pages of %d\n", static_cast<long long>(got), pages);
                return 1;
            }
            // The pattern with a leading newline misses a match on the very first line, which
            // startsWith adds. Each round overwrites the value, so the table shows the last
            // round's figure; 100 Presents for 100 pages print as 1.00.
            presents = double(q.output.count("\npresent ") + (q.output.startsWith("present ") ? 1 : 0)) / pages;
            qWall.push_back(q.wallMs);
            qCpu.push_back(q.cpuMs);
            yWall.push_back(y.wallMs);
            yCpu.push_back(y.cpuMs);
            // Above 1 means that qsession took longer: 300 ms against 200 ms gives 1.5. The ratio
            // is taken within the pair, so the median printed can differ from the ratio of the two
            // median times.
            wallRatio.push_back(q.wallMs / y.wallMs);
            // Guards the division when the child's CPU time reads as zero; the pair then enters
            // the median as 0.
            cpuRatio.push_back(y.cpuMs > 0 ? q.cpuMs / y.cpuMs : 0);
        }
        std::printf("%6d %12.0f / %7.0f %12.0f / %7.0f %9.2fx / %5.2fx %14.2f\n", pages, median(qWall),
                    median(qCpu), median(yWall), median(yCpu), median(wallRatio), median(cpuRatio), presents);
        // Makes each row appear when its rounds are done, even when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
    }
    return 0;
}
