// qsession [--settings FILE.reg] [--wait S]: one search session driven by
// commands on standard input (see QsessionTool.h and docs/results.md).

#include "QsessionTool.h"

#include <QCoreApplication>
#include <QTextStream>

// Reads the options, loads the settings, then hands standard input to the tool line by line until
// the input ends or run returns false. Wrong options and settings that fail to load end it with 2
// before any command is read.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream in(stdin);
    QString settings;
    int wait = 10;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == QLatin1String("--settings") && i + 1 < args.size()) {
            settings = args[++i];
        } else if (args[i] == QLatin1String("--wait") && i + 1 < args.size()) {
            wait = args[++i].toInt(&ok);
        } else {
            ok = false;
        }
        if (!ok || wait < 0) {
            out << "usage: qsession [--settings FILE.reg] [--wait S]\n";
            return 2;
        }
    }
    QsessionTool tool(out, wait);
    if (!settings.isEmpty() && !tool.loadSettings(settings))
        return 2;
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const bool goOn = tool.run(line);
        // Flushed after each command, so a program driving the tool through pipes gets the answer
        // before it sends the next line.
        out.flush();
        if (!goOn)
            break;
    }
    return 0;
}
