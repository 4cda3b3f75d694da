// explaintool [--store FILE] [--timeout MS] HOSTNAME
//
// Runs the Explain exchange of the Explain browser for a host of the program's
// settings (FILE, or the user's settings store) without a window: it pages
// through every record the target has and prints each record's text followed
// by a line "----"; or, when no record came, the one status or message text the
// browser would show ("本服务器不支持Explain", "连接中断 ..."). Messages the
// browser would show while paging are not printed. The exit code is 0 when
// records came, 1 otherwise. --timeout replaces the browser's wait of 60 s.
// An access-control request is answered with nothing (the exchange ends);
// notices of the Init are not shown.

#include "config/ExplainSession.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/LocalStore.h"
#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"
#include "shell/WindowFactory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>

#include <cstdio>

namespace {

struct Arguments
{
    QString store;
    int timeoutMs = config::ExplainSession::kWaitMs;
    QString host;
    bool valid = false;
};

Arguments parse(const QStringList& args)
{
    Arguments out;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--store") && i + 1 < args.size()) {
            out.store = args.at(++i);
        } else if (a == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool number = false;
            out.timeoutMs = args.at(++i).toInt(&number);
            if (!number || out.timeoutMs <= 0)
                return out;
        } else if (out.host.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            out.host = a;
        } else {
            return out;
        }
    }
    out.valid = !out.host.isEmpty();
    return out;
}

// Keeps the texts the browser would show in a box, and answers them.
class CollectingSink : public platform::MessageSink
{
public:
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&) override
    {
        texts.append(text);
        return platform::firstButton(buttons);
    }
    QStringList texts;
};

void printLine(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

bool waitWhile(const config::ExplainSession& session, bool (*busy)(const config::ExplainSession&))
{
    QEventLoop loop;
    QObject::connect(&session, &config::ExplainSession::changed, &loop, [&] {
        if (!busy(session))
            loop.quit();
    });
    if (busy(session))
        loop.exec();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Arguments args = parse(app.arguments());
    if (!args.valid) {
        printLine(QStringLiteral("usage: explaintool [--store FILE] [--timeout MS] HOSTNAME"));
        return 1;
    }
    platform::SettingsStore store(args.store.isEmpty() ? platform::SettingsStore::defaultFileName() : args.store);
    CollectingSink sink;
    QObject window;
    // The tool has no local store, no user and no windows (notices are not
    // shown): the host works on objects of its own.
    shell::LoginState login;
    shell::LocalStore localStore;
    shell::NoticeState notices;
    const shell::WindowFactory windows;
    auto* host = new shell::TarnicHost(&window, {store, sink, login, localStore, notices, windows});
    config::ExplainSession session(*host, store, sink);
    session.setWaitTimer(config::ExplainSession::singleShotTimer(args.timeoutMs));
    session.start(args.host);
    waitWhile(session,
              [](const config::ExplainSession& s) { return s.state() == config::ExplainSession::State::Waiting; });
    if (session.state() != config::ExplainSession::State::Showing) {
        printLine(sink.texts.isEmpty() ? session.status() : sink.texts.last());
        return 1;
    }
    while (true) {
        printLine(session.currentText());
        printLine(QStringLiteral("----"));
        if (session.currentIndex() + 1 >= session.recordCount())
            break;
        const int before = session.currentIndex();
        session.next();
        waitWhile(session, [](const config::ExplainSession& s) { return s.isFetching(); });
        if (session.currentIndex() == before)
            break; // the target had fewer records than it counted, or went away
    }
    return 0;
}
