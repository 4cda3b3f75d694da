// Quillcat: the cataloguing client.

#include "aids/forms/AidsWindows.h"
#include "config/ConfigWindows.h"
#include "editor/EditorWindows.h"
#include "platform/gui/QtMessageSink.h"
#include "platform/gui/QtTranslations.h"
#include "query/QueryWindows.h"
#include "results/pages/FormNotify1.h"
#include "results/window/ResultsWindows.h"
#include "shell/RecordPrinter.h"
#include "shell/ShellWindows.h"
#include "shell/StartUp.h"
#include "shell/WindowFactory.h"
#include "validation/ValidationWindows.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    results::preparePageWindow();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillcat"));
    platform::installQtTranslations();
    shell::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 10));

    platform::installQtMessageSink();

    // Every subsystem linked into the program registers its windows here, the
    // shell's stand-ins first so that the real windows registered after them
    // replace them. A subsystem not linked in registers nothing.
    shell::WindowFactory windows;
    shell::registerWindows(windows);
    results::registerWindows(windows);
    aids::registerWindows(windows);
    config::registerWindows(windows);
    query::registerWindows(windows);
    editor::registerWindows(windows);
    validation::registerWindows(windows);

    shell::StartUpEnvironment env = shell::StartUpEnvironment::forRunningProgram();
    env.windows = &windows;
    shell::StartUp startUp(env);
    if (startUp.run() != shell::StartUp::Outcome::Running)
        return 0;
    return app.exec();
}
