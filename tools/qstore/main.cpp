// qstore: the local store of a folder from the command line (see QstoreTool.h).

#include "tools/qstore/QstoreTool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() < 2) {
        out << "error usage: qstore FOLDER check|import|export|list ...\n";
        return 1;
    }
    const int code = qstore::run(args[0], args.mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
