// Quillcat: the cataloguing client.

#include "platform/gui/QtMessageSink.h"
#include "shell/RecordPrinter.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillcat"));
    shell::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 10));

    platform::installQtMessageSink();

    shell::StartUp startUp(shell::StartUpEnvironment::forRunningProgram());
    if (startUp.run() != shell::StartUp::Outcome::Running)
        return 0;
    return app.exec();
}
