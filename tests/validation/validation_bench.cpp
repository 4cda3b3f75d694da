// The data check's speed over record_bench's workload: 100,000 MARC 21 UTF-8
// records made by repeating the real sample records (and a tenth of them, to
// show memory stays flat). In one run: marcdump -n (reading alone), marccheck
// without configurable checks, and marccheck -c 11111 with the shipped rules,
// each a separate process, best of three, with its peak memory.
//
// Usage: validation_bench [RECORDS]
#include "tests/record/RecordTestSupport.h"
#include "tests/support/ChildProcessRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    return 0;
}
