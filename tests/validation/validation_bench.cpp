// The data check's speed over record_bench's workload: 100,000 MARC 21 UTF-8
// records made by repeating the real sample records (and a tenth of them, to
// show memory stays flat). In one run: marcdump -n (reading alone), marccheck
// without configurable checks, and marccheck -c 11111 with the shipped rules,
// each a separate process, best of three, with its peak memory.
//
// Usage: validation_bench [RECORDS]
#include "tests/record/RecordTestSupport.h"
#include "tests/support/ChildProcessRun.h"

#include "platform/core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

bool writeRepeated(const QString& path, const QList<QByteArray>& records, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < count; ++i)
        file.write(records.at(i % records.size()));
    return true;
}

benchsupport::ChildRun best(const QStringList& arguments)
{
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    return benchsupport::bestOfThree(args);
}

// marccheck exits 1 when it found something, which the runner counts as a failed
// run; a wrapper maps 1 to 0 so that the figures stay.
QStringList tolerant(const QStringList& command)
{
    QStringList wrapped{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("\"$@\"; [ $? -le 1 ]"),
                        QStringLiteral("sh")};
    return wrapped + command;
}

void row(const char* what, int records, const benchsupport::ChildRun& m)
{
    if (m.seconds < 0) {
        std::printf("| %-40s | %7d | %8s | %10s |\n", what, records, "-", "-");
        return;
    }
        std::printf("| %-40s | %7d | %8.3f | %10ld |\n", what, records, m.seconds, m.maxRssKb);
}

// What one rule read costs the checks: the same field definitions read again
// and again, as check 2 does per field, from a store holding the shipped settings.
void settingsReads(const QString& folder, const QStringList& shipped)
{
    platform::SettingsStore store(folder + QStringLiteral("/reads.db"));
    for (int i = 1; i < shipped.size(); i += 2)
        store.importRegFile(shipped.at(i));
    const QStringList names = {QStringLiteral("field"), QStringLiteral("repeat"), QStringLiteral("indicator1"),
                               QStringLiteral("indicator2"), QStringLiteral("length"), QStringLiteral("subnecessary")};
    const QStringList tags = {QStringLiteral("245"), QStringLiteral("260"), QStringLiteral("650"), QStringLiteral("999")};
    // Definitions of two of the tags, so that hits and misses are both measured.
    for (const QString& name : names) {
        store.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\245"), name, QStringLiteral("x"));
        store.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\650"), name, QStringLiteral("x"));
    }
    constexpr int kRounds = 50000;
    int found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        for (const QString& tag : tags) {
            for (const QString& name : names)
                found += store.readSetting(QStringLiteral("QuillcatClient\\myapp\\configuration"),
                                           QStringLiteral("usmarc\\") + tag, name).isEmpty() ? 0 : 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("settings reads: %.0f ns each (%d reads, %d found)\n",
                seconds * 1e9 / (kRounds * tags.size() * names.size()), int(kRounds * tags.size() * names.size()), found);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const QList<QByteArray> samples = recordtest::splitRecords(
        recordtest::readFileBytes(QStringLiteral(VALIDATION_RECORD_DATA "/sample-utf8.mrc")));
    const QString empty = dir.filePath(QStringLiteral("empty.reg"));
    QFile reg(empty);
    if (samples.isEmpty() || !reg.open(QIODevice::WriteOnly))
        return 1;
    reg.write("Windows Registry Editor Version 5.00\r\n\r\n");
    reg.close();
    QStringList shipped;
    for (const QString& name : QDir(QStringLiteral(VALIDATION_SETTINGS_DATA)).entryList({QStringLiteral("*.reg")}))
        shipped << QStringLiteral("-s") << QStringLiteral(VALIDATION_SETTINGS_DATA "/") + name;
    std::printf("| %-40s | %7s | %8s | %10s |\n", "run (best of 3)", "records", "seconds", "max RSS KB");
    for (const int n : {count / 10, count}) {
        const QString file = dir.filePath(QStringLiteral("records-%1.mrc").arg(n));
        if (!writeRepeated(file, samples, n))
            return 1;
        row("marcdump -n", n, best({QStringLiteral(MARCDUMP_PATH), QStringLiteral("-n"), file}));
        row("marccheck (data check, document type)", n,
            best(tolerant({QStringLiteral(MARCCHECK_PATH), QStringLiteral("-s"), empty, file})));
        row("marccheck -c 11111, shipped rules", n,
            best(tolerant(QStringList{QStringLiteral(MARCCHECK_PATH), QStringLiteral("-c"), QStringLiteral("11111")}
                          + shipped + QStringList{file})));
    }
    // Last, so that the store's memory does not count in the children's peaks.
    settingsReads(dir.path(), shipped);
    return 0;
}
