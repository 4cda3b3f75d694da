// qsettings: reads and changes the program's settings store from the command line
// (see QsettingsTool.h). The store is --store FILE, or the user's own.

#include "platform/core/SettingsStore.h"
#include "tools/qsettings/QsettingsTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString file = platform::SettingsStore::defaultFileName();
    if (args.value(0) == QLatin1String("--store")) {
        if (args.size() < 2) {
            QTextStream(stdout) << "error --store needs a file\n";
            return 1;
        }
        file = args[1];
        args = args.mid(2);
    }
    platform::SettingsStore store(file);
    QTextStream out(stdout);
    const int code = qsettings::run(store, args, out);
    out.flush();
    return code;
}
