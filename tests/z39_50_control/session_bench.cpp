// A fixed workload against one Zebra database of 1,000 MARC 21 records (the sample
// records repeated with distinct 001s): connect, Init, search for all of them, present
// all 1,000 as full records and print them as MARC lines, close. The same session is
// run by ztool and by yaz-client, alternately, and the wall times are compared.
//
//   tarnic_session_bench [ROUNDS]   prints one line per client: median and best in ms

#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRecords = 1000;

struct Client
{
    const char* name;
    QString program;
    QStringList arguments;
    QByteArray script;
    QByteArray mustContain; // proof that all records came
};

// Wall time of one run in ms, -1 when the client failed or did not fetch everything.
double runOnce(const Client& client)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(client.program, client.arguments);
    if (!process.waitForStarted(5000))
        return -1;
    process.write(client.script);
    process.closeWriteChannel();
    QByteArray output;
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    output += process.readAllStandardOutput();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    const qsizetype records = output.count("\n001 ");
    if (!output.contains(client.mustContain) || records < kRecords) {
        std::fprintf(stderr, "%s fetched %lld records\n", client.name, static_cast<long long>(records));
        return -1;
    }
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QString ztool = QCoreApplication::applicationDirPath() + QStringLiteral("/ztool");
    const QString yazClient = QStandardPaths::findExecutable(QStringLiteral("yaz-client"));
    if (!QFileInfo::exists(ztool) || yazClient.isEmpty() || !ZebraServer::available()) {
        std::fprintf(stderr, "needs ztool beside this program, yaz-client and Zebra\n");
        return 2;
    }
    ZebraServer server;
    ZebraServer::Options options;
    options.records = MarcFixture::numberedCopies(kRecords);
    if (!server.start(options)) {
        std::fprintf(stderr, "Zebra: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const QByteArray yazScript = "open tcp:" + address.toLatin1()
                                 + "\nfind @attr 1=12 @attr 5=1 qn\nelements F\nshow 1+1000\nclose\nquit\n";
    const std::vector<Client> clients = {
        {"ztool",
         ztool,
         {address},
         "init - - -\nsearch Default qn/12////1 Set1\npresent 1 1000 F\nclose\n",
         "records 1000"},
        {"ztool --sessions 4",
         ztool,
         {QStringLiteral("--sessions"), QStringLiteral("4"), address},
         "init - - -\nsearch Default qn/12////1 Set1\npresent 1 1000 F\nclose\n",
         "records 1000"},
        {"yaz-client", yazClient, {}, yazScript, "Records: 1000"},
    };
    std::vector<std::vector<double>> times(clients.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < clients.size(); ++i) {
            const double ms = runOnce(clients[i]);
            if (ms < 0)
                return 1;
            times[i].push_back(ms);
        }
    }
    std::printf("%d records, %d rounds, Zebra on %s\n", kRecords, rounds, qPrintable(address));
    for (size_t i = 0; i < clients.size(); ++i) {
        std::vector<double>& t = times[i];
        std::sort(t.begin(), t.end());
        std::printf("%-18s median %7.1f ms   best %7.1f ms\n", clients[i].name, t[t.size() / 2], t.front());
    }
    return 0;
}
