// The record checks' speed against their peers, on record_bench's workload:
// MARC 21 UTF-8 records made by repeating the real sample records, 20,000 and
// 100,000 of them (RECORDS and a fifth of it). Each pair of commands runs in
// turn, A B A B ..., as separate processes; the figures are medians of the
// runs' wall and CPU time (user and system, from wait4) and the median of the
// pairs' ratios, with each command's peak memory. The peers:
//   - marcdump -n: reading the records alone;
//   - yaz-marcdump -n (Debian's yaz): reading them with another library,
//     skipped when it is not installed;
//   - MARC::Lint (Debian's libmarc-lint-perl): check_record over MARC::Batch,
//     skipped when perl cannot load it.
// Ours: marccheck (data check and document-type rules) and marccheck -c 11111
// with the shipped rules, imported from every data/settings/*.reg at each run
// (-s), and read from a user's store that holds them, as after the first start;
// the last two also with -j 1, in one process instead of the default workers.
// The CPU time of a run is the sum over its workers (wait4 counts the
// children a process waited for).
// Then the same for CNMARC in GBK: the eight books of
// tests/validation/data/cnmarc-books.txt (converted by yaz-marcdump, as
// cnmarc-books-gbk.mrc) repeated to a fifth of RECORDS, against marcdump -n
// (and yaz-marcdump -n) reading them as GBK CNMARC.
// Then, in process, what one settings read costs.
//
// Usage: validation_bench [RECORDS [PAIRS]]
#include "tests/record/RecordTestSupport.h"

#include "platform/core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run
{
    double wall = -1; // -1: could not be started, or failed
    double cpu = 0;
    long maxRssKb = 0;
};

// One run with its output thrown away; exit status 0 or 1 (findings) counts.
Run runOnce(const QStringList& arguments, const QString& xdgConfigHome)
{
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (xdgConfigHome.isEmpty() || std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
            env.emplace_back(*e);
    }
    if (!xdgConfigHome.isEmpty())
        env.push_back("XDG_CONFIG_HOME=" + xdgConfigHome.toStdString());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
              + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Command
{
    QString name;
    QStringList arguments;
    QString xdgConfigHome; // empty: as inherited
};

// A and B in turn, after one run of each that is not counted.
void pair(const char* workload, int records, const Command& a, const Command& b, int pairs)
{
    runOnce(a.arguments, a.xdgConfigHome);
    runOnce(b.arguments, b.xdgConfigHome);
    std::vector<double> aWall, bWall, aCpu, bCpu, wallRatio, cpuRatio;
    long aRss = 0, bRss = 0;
    for (int i = 0; i < pairs; ++i) {
        const Run x = runOnce(a.arguments, a.xdgConfigHome);
        const Run y = runOnce(b.arguments, b.xdgConfigHome);
        if (x.wall < 0 || y.wall < 0) {
            std::printf("| %-44s | %7d | %-34s | failed |\n", workload, records, qPrintable(b.name));
            return;
        }
        aWall.push_back(x.wall);
        bWall.push_back(y.wall);
        aCpu.push_back(x.cpu);
        bCpu.push_back(y.cpu);
        wallRatio.push_back(x.wall / y.wall);
        cpuRatio.push_back(y.cpu > 0 ? x.cpu / y.cpu : 0);
        aRss = std::max(aRss, x.maxRssKb);
        bRss = std::max(bRss, y.maxRssKb);
    }
    std::printf("| %-44s | %7d | %-34s | %6.3f / %6.3f | %6.3f / %6.3f | %6.2f / %6.2f | %6ld / %6ld |\n",
                workload, records, qPrintable(b.name), median(aWall), median(aCpu), median(bWall), median(bCpu),
                median(wallRatio), median(cpuRatio), aRss, bRss);
    std::fflush(stdout);
}

bool writeRepeated(const QString& path, const QList<QByteArray>& records, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < count; ++i)
        file.write(records.at(i % records.size()));
    return true;
}

const char* const kLintScript = R"(use strict; use warnings;
use MARC::Batch; use MARC::Lint;
my $lint = MARC::Lint->new;
for my $file (@ARGV) {
    my $batch = MARC::Batch->new('USMARC', $file);
    $batch->strict_off; $batch->warnings_off;
    while (my $record = $batch->next) {
        $lint->check_record($record);
        print "$_\n" for $lint->warnings;
    }
}
)";

// What one rule read costs: the same field definitions read again and again,
// from a store holding the shipped settings.
void settingsReads(const QString& folder, const QStringList& shipped)
{
    platform::SettingsStore store(folder + QStringLiteral("/reads.db"));
    for (const QString& file : shipped)
        store.importRegFile(file);
    const QStringList names = {QStringLiteral("field"),      QStringLiteral("repeat"),
                               QStringLiteral("indicator1"), QStringLiteral("indicator2"),
                               QStringLiteral("length"),     QStringLiteral("subnecessary")};
    const QStringList tags = {QStringLiteral("245"), QStringLiteral("260"), QStringLiteral("650"),
                              QStringLiteral("999")};
    constexpr int kRounds = 50000;
    int found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        for (const QString& tag : tags) {
            for (const QString& name : names)
                found += store.readSetting(QStringLiteral("QuillcatClient\\myapp\\configuration"),
                                           QStringLiteral("usmarc\\") + tag, name)
                                 .isEmpty()
                             ? 0
                             : 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("settings reads: %.0f ns each (%d reads, %d found)\n",
                seconds * 1e9 / (kRounds * tags.size() * names.size()), int(kRounds * tags.size() * names.size()),
                found);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(5, std::atoi(argv[1])) : 100000;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QList<QByteArray> samples = recordtest::splitRecords(
        recordtest::readFileBytes(QStringLiteral(VALIDATION_RECORD_DATA "/sample-utf8.mrc")));
    const QString empty = dir.filePath(QStringLiteral("empty.reg"));
    QFile reg(empty);
    if (samples.isEmpty() || !reg.open(QIODevice::WriteOnly))
        return 1;
    reg.write("Windows Registry Editor Version 5.00\r\n\r\n");
    reg.close();
    QStringList shipped, shippedArguments;
    for (const QString& name :
         QDir(QStringLiteral(VALIDATION_SETTINGS_DATA)).entryList({QStringLiteral("*.reg")})) {
        shipped << QStringLiteral(VALIDATION_SETTINGS_DATA "/") + name;
        shippedArguments << QStringLiteral("-s") << shipped.last();
    }
    // A user's store that holds the shipped settings, as the first start leaves it.
    const QString home = dir.filePath(QStringLiteral("config"));
    // Made in a child, so that the store's memory does not count in the peaks
    // of the commands this process starts.
    const pid_t maker = ::fork();
    if (maker == 0) {
        platform::SettingsStore store(home + QStringLiteral("/quillon/settings.db"));
        bool ok = store.isOpen();
        for (const QString& file : shipped)
            ok = store.importRegFile(file) && ok;
        ::_exit(ok ? 0 : 1);
    }
    int made = -1;
    if (maker < 0 || ::waitpid(maker, &made, 0) != maker || !WIFEXITED(made) || WEXITSTATUS(made) != 0)
        return 1;
    const QString lint = dir.filePath(QStringLiteral("lint.pl"));
    QFile script(lint);
    if (!script.open(QIODevice::WriteOnly))
        return 1;
    script.write(kLintScript);
    script.close();
    const bool haveLint =
        runOnce({QStringLiteral("perl"), QStringLiteral("-MMARC::Lint"), QStringLiteral("-e1")}, {}).wall >= 0;
    const QString yaz = QStringLiteral("/usr/bin/yaz-marcdump");
    const bool haveYaz = QFile::exists(yaz);
    std::printf("| %-44s | %7s | %-34s | %-15s | %-15s | %-15s | %-15s |\n", "ours (A)", "records", "peer (B)",
                "A wall / CPU s", "B wall / CPU s", "A/B wall / CPU", "peak KB A / B");
    const QString checker = QStringLiteral(MARCCHECK_PATH);
    for (const int n : {count / 5, count}) {
        const QString file = dir.filePath(QStringLiteral("records-%1.mrc").arg(n));
        if (!writeRepeated(file, samples, n))
            return 1;
        const Command dump{QStringLiteral("marcdump -n"),
                           {QStringLiteral(MARCDUMP_PATH), QStringLiteral("-n"), file},
                           {}};
        const Command yazDump{QStringLiteral("yaz-marcdump -n"), {yaz, QStringLiteral("-n"), file}, {}};
        // Against each reader: the ratios differ, our reading costs a third of yaz's.
        const auto againstReaders = [&](const char* label, const Command& ours) {
            pair(label, n, ours, dump, pairs);
            if (haveYaz)
                pair(label, n, ours, yazDump, pairs);
        };
        const Command lintRun{QStringLiteral("MARC::Lint check_record"), {QStringLiteral("perl"), lint, file}, {}};
        const Command full{QStringLiteral("marccheck -c 11111"),
                           QStringList{checker, QStringLiteral("-c"), QStringLiteral("11111")} + shippedArguments
                               + QStringList{file},
                           {}};
        const Command stored{QStringLiteral("marccheck -c 11111, user's store"),
                             {checker, QStringLiteral("-c"), QStringLiteral("11111"), file},
                             home};
        const Command data{QStringLiteral("marccheck"), {checker, QStringLiteral("-s"), empty, file}, {}};
        const Command storedAlone{QStringLiteral("marccheck -j 1 -c 11111, user's store"),
                                  {checker, QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-c"),
                                   QStringLiteral("11111"), file},
                                  home};
        const Command dataAlone{QStringLiteral("marccheck -j 1"),
                                {checker, QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-s"), empty,
                                 file},
                                {}};
        if (haveLint) {
            pair("marccheck -c 11111 -s shipped", n, full, lintRun,
                 n > count / 5 ? std::max(1, pairs / 2) : pairs);
            pair("marccheck -c 11111, shipped in user's store", n, stored, lintRun,
                 n > count / 5 ? std::max(1, pairs / 2) : pairs);
        }
        againstReaders("marccheck -c 11111 -s shipped", full);
        againstReaders("marccheck -c 11111, shipped in user's store", stored);
        againstReaders("marccheck (data check, document type)", data);
        againstReaders("marccheck -j 1 -c 11111, user's store", storedAlone);
        againstReaders("marccheck -j 1 (data check, document type)", dataAlone);
    }
    const QList<QByteArray> books = recordtest::splitRecords(
        recordtest::readFileBytes(QStringLiteral(VALIDATION_CHECK_DATA "/cnmarc-books-gbk.mrc")));
    const int cnmarcCount = count / 5;
    const QString cnmarcFile = dir.filePath(QStringLiteral("cnmarc-%1.mrc").arg(cnmarcCount));
    if (books.isEmpty() || !writeRepeated(cnmarcFile, books, cnmarcCount))
        return 1;
    const QStringList gbk = {QStringLiteral("-f"), QStringLiteral("GBK"), QStringLiteral("-F"),
                             QStringLiteral("cnmarc")};
    const Command cnmarcDump{QStringLiteral("marcdump -n -f GBK -F cnmarc"),
                             QStringList{QStringLiteral(MARCDUMP_PATH), QStringLiteral("-n")} + gbk
                                 + QStringList{cnmarcFile},
                             {}};
    const Command cnmarcStored{
        QStringLiteral("marccheck -c 11111, user's store"),
        QStringList{checker, QStringLiteral("-c"), QStringLiteral("11111")} + gbk + QStringList{cnmarcFile}, home};
    const Command cnmarcAlone{QStringLiteral("marccheck -j 1 -c 11111, user's store"),
                              QStringList{checker, QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-c"),
                                          QStringLiteral("11111")}
                                  + gbk + QStringList{cnmarcFile},
                              home};
    const Command cnmarcYaz{QStringLiteral("yaz-marcdump -n"), {yaz, QStringLiteral("-n"), cnmarcFile}, {}};
    for (const Command* reader : {&cnmarcDump, &cnmarcYaz}) {
        if (reader == &cnmarcYaz && !haveYaz)
            continue;
        pair("CNMARC GBK: marccheck -c 11111, user's store", cnmarcCount, cnmarcStored, *reader, pairs);
        pair("CNMARC GBK: marccheck -j 1 -c 11111", cnmarcCount, cnmarcAlone, *reader, pairs);
    }
    if (!haveYaz)
        std::printf("yaz-marcdump left out: %s is not installed (Debian package yaz)\n", qPrintable(yaz));
    if (!haveLint)
        std::printf("MARC::Lint left out: perl cannot load it (Debian package libmarc-lint-perl)\n");
    settingsReads(dir.path(), shipped);
    return 0;
}
