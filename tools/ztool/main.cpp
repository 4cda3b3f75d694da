// ztool: a scriptable Z39.50 origin on the Tarnic control, for tests, benchmarks and
// diagnosis. It connects to HOST:PORT (optionally through a SOCKS5 proxy), reads
// commands from standard input, one a line, and answers each in order:
//
//   init USER PASSWORD CHARSET         each "-" for none; "init ok" or "init refused ..."
//                                      (with --host, "init" alone sends the host's own)
//   search DB[,DB...] QUERY [SET]      QUERY in the control's postfix form; "hits N"
//   present START COUNT [B|F]          "records N", then the records of the last search
//                                      as MARC lines (asking again until all have come)
//   update ACTION DB SYNTAX-OID FILE [PACKAGE-OID]
//                                      insert, replace, delete or special; "es ..."
//   scan DB TERM-QUERY COUNT           "scan STATUS N", then one "TERM COUNT" line per entry
//   sort SET KEYS                      sorts SET into itself; "sort STATUS SET-STATUS CODE TEXT"
//   delete SET                         "deleted" or "delete failed CODE TEXT"
//   explain                            the target's Explain database records as text
//   resource                           "report STATUS CURRENT TOTAL TEXT"
//   close
//
// Records are read in the character set the program would choose (the session's
// Unicode set, else the host code page GBK for UNIMARC/CNMARC and for a record whose
// fields say CNMARC whatever its label, else leader/09 for MARC 21); --charset names
// one set for all records instead.
//
// With --sessions N, a present is shared out over N associations that ztool opens and
// searches like the main one (the target then works on N parts of the range at once).
//
// ztool offers a preferred message size of 1 MiB at Init (--message-size changes it),
// as bulk clients do; the control's own default stays the smaller one its hosts expect.
//
// With --host NAME [--store FILE] instead of HOST:PORT, the address, the proxy and the
// credentials and character set of "init" come from that host of the program's settings
// (FILE, or the user's settings store); the Init proposes a character set only
// for a Unicode host, as the program's sessions do.
//
// Arguments are separated by blanks; an argument in single quotes may hold blanks
// ('computer/4 collins/1003 and'). Errors print a line starting "error" and the tool
// goes on with the next command. Passwords are never printed.

#include "tools/ztool/Ztool.h"

#ifdef ZTOOL_WITH_HOSTS
#include "config/ConnectionCharset.h"
#include "config/HostSettings.h"
#include "config/ProxyPage.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#endif

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

struct Endpoint
{
    QString host;
    int port = 0;
};

bool parseEndpoint(const QString& text, Endpoint* endpoint)
{
    const qsizetype colon = text.lastIndexOf(u':');
    bool ok = false;
    endpoint->host = text.left(colon);
    endpoint->port = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    return ok && !endpoint->host.isEmpty() && endpoint->port > 0 && endpoint->port <= 65535;
}

int usage(QTextStream& err)
{
    err << "usage: ztool [--socks HOST:PORT [--socks-user U --socks-pass P]] [--timeout MS]\n"
           "             [--charset RECORD-CHARSET] [--sessions N] [--message-size OCTETS]\n"
           "             HOST:PORT | --host NAME [--store FILE]  < commands\n";
    err.flush();
    return 2;
}

struct HostEntry
{
    QString name;
    QString store;
    QString user, password, charset;
};

#ifdef ZTOOL_WITH_HOSTS
// Takes the target, the proxy and the Init values from a configured host.
bool readHost(HostEntry& host, Endpoint& target, Endpoint& proxy, bool& useProxy, QString& proxyUser,
              QString& proxyPassword, QTextStream& out)
{
    platform::SettingsStore store(host.store.isEmpty() ? platform::SettingsStore::defaultFileName() : host.store);
    platform::ScriptedMessageSink quiet;
    const config::HostConnection c = config::HostSettings(store, quiet).connection(host.name);
    if (!store.isOpen() || !c.listed || c.port == 0 || c.server.isEmpty()) {
        out << "error host " << host.name << " is not configured with an address and a port\n";
        return false;
    }
    target = {c.server, c.port};
    host.user = c.userName;
    host.password = c.password;
    // The Code the program's own sessions send: none for a host in a code page.
    host.charset = config::initCharsetCode(c.charset);
    const config::ProxyValues p = config::ProxyPage(store, quiet).fill();
    if (p.use) {
        if (!parseEndpoint(p.server + QLatin1Char(':') + p.port, &proxy)) {
            out << "error the proxy settings hold no usable address and port\n";
            return false;
        }
        useProxy = true;
        proxyUser = p.userName;
        proxyPassword = p.password;
    }
    return true;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    Endpoint target, proxy;
    QString proxyUser, proxyPassword, recordCharset;
    int timeoutMs = 20000;
    int sessions = 1;
    int messageSize = 1024 * 1024;
    bool useProxy = false;
    HostEntry host;
    while (args.size() > 1) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--socks")) {
            if (!parseEndpoint(value, &proxy))
                return usage(err);
            useProxy = true;
        } else if (option == QLatin1String("--socks-user")) {
            proxyUser = value;
        } else if (option == QLatin1String("--socks-pass")) {
            proxyPassword = value;
        } else if (option == QLatin1String("--timeout")) {
            timeoutMs = value.toInt();
        } else if (option == QLatin1String("--charset")) {
            recordCharset = value;
        } else if (option == QLatin1String("--sessions")) {
            sessions = value.toInt();
        } else if (option == QLatin1String("--message-size")) {
            messageSize = value.toInt();
        } else if (option == QLatin1String("--host")) {
            host.name = value;
        } else if (option == QLatin1String("--store")) {
            host.store = value;
        } else {
            return usage(err);
        }
    }
    if (host.name.isEmpty()) {
        if (args.size() != 1 || !parseEndpoint(args.first(), &target))
            return usage(err);
    } else {
#ifdef ZTOOL_WITH_HOSTS
        if (!args.isEmpty())
            return usage(err);
        if (!readHost(host, target, proxy, useProxy, proxyUser, proxyPassword, out)) {
            out.flush();
            return 1;
        }
#else
        err << "ztool: this build has no access to the program's settings\n";
        return 2;
#endif
    }

    Tarnic control;
    control.setServer(target.host);
    control.setPort(target.port);
    control.setPreferredMessageSize(messageSize);
    if (useProxy) {
        control.setUseProxy(true);
        control.setProxyServer(proxy.host);
        control.setProxyPort(proxy.port);
        control.setProxyUserName(proxyUser);
        control.setProxyPassword(proxyPassword);
    }
    Ztool tool(control, out, timeoutMs);
    tool.addSecret(proxyPassword);
    tool.setRecordCharset(recordCharset);
    tool.setSessions(sessions);
    if (!host.name.isEmpty())
        tool.setDefaultInit(host.user, host.password, host.charset);
    tool.connectTarget();

    std::string line;
    while (std::getline(std::cin, line))
        tool.execute(QString::fromLocal8Bit(line));
    out.flush();
    return 0;
}
