// querytool [--settings FILE.reg]: commands on standard input, results on
// standard output (see QueryToolSession and docs/query.md).

#include "QueryToolSession.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

// Loads the settings files before the session opens, then carries out each non-blank input line in
// turn, where a failed line lets the rest run but makes the exit status 1 instead of 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream in(stdin);
    QueryToolSession session(out);
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--settings") && i + 1 < args.size()) {
            if (!session.loadSettings(args[++i]))
                return 2;
        } else {
            out << "usage: querytool [--settings FILE.reg]\n";
            return 2;
        }
    }
    session.open();
    bool ok = true;
    // An empty line is not null, so only the end of input stops the loop.
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        if (!line.trimmed().isEmpty() && !session.run(line))
            ok = false;
        out.flush();
    }
    return ok ? 0 : 1;
}
