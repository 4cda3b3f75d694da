// queryshots --settings FILE.reg FOLDER: pictures of the query window's two
// tabs with a few rows and a small tree filled in, for the documentation.
// Run it under a display with a CJK font (see docs/query.md).

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "query/QueryWindowState.h"
#include "query/TermLineEdit.h"
#include "query/frmQuery.h"
#include "shell/RecordPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

using namespace query;

// Drives a real query window over a throwaway store and saves its picture twice. The first tab is
// filled through its edit boxes, the second through the state the window was given, and pending
// events are handled before each grab. Bad arguments or a failed import end with status 2 before
// any window exists, a picture that cannot be saved with 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || args[1] != QLatin1String("--settings")) {
        std::fprintf(stderr, "usage: queryshots --settings FILE.reg FOLDER\n");
        return 2;
    }
    shell::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 10));
    // Declared before the store, so that the store is destroyed first and the folder is removed
    // only afterwards.
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath(QStringLiteral("settings.db")));
    QString error;
    if (!store.importRegFile(args[2], &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    QueryWindowState state;
    frmQuery window(state, store, platform::messageSink());
    window.cbosample1[0]->setText(QStringLiteral("计算机网络"));
    window.cbosample1[1]->setText(QStringLiteral("张三"));
    window.resize(720, 520);
    window.show();
    QApplication::processEvents();
    const QDir out(args[3]);
    bool ok = window.grab().save(out.filePath(QStringLiteral("query-simple.png")));

    QueryCondition title;
    title.label = QStringLiteral("题名");
    title.term = QStringLiteral("计算机");
    title.values[0] = QStringLiteral("4");
    // Starts as a copy, so whatever is not set again below stays as it is in the first condition.
    QueryCondition author = title;
    author.label = QStringLiteral("责任者");
    author.term = QStringLiteral("张三");
    author.values[0] = QStringLiteral("1003");
    state.addCondition(title);
    state.addCondition(author);
    state.tree.setOperator(QStringLiteral("or"));
    window.combineResultSet(QStringLiteral("Set1"));
    window.sstabQuery->setCurrentIndex(1);
    QApplication::processEvents();
    // The save stands left of && so that the second picture is still written when the first one
    // failed.
    ok = window.grab().save(out.filePath(QStringLiteral("query-complex.png"))) && ok;
    return ok ? 0 : 1;
}
