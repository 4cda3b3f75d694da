// A stand-in for the client in the updater's tests: holds the instance lock
// and listens on the client's socket, answers a close request as the
// environment says (STANDIN_ANSWER=refuse keeps it running) and counts its
// starts in the file STANDIN_MARK.

#include "platform/net/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::SingleInstance instance(platform::SingleInstance::defaultName(),
                                      platform::SingleInstance::defaultFolder());
    if (instance.acquire() != platform::SingleInstance::Acquired::Primary)
        return 3;
    const bool refuse = qEnvironmentVariable("STANDIN_ANSWER") == QLatin1String("refuse");
    instance.setCloseHandler([refuse] {
        if (refuse)
            return false;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    });
    QFile mark(qEnvironmentVariable("STANDIN_MARK"));
    if (!mark.fileName().isEmpty() && mark.open(QIODevice::Append))
        mark.write("started\n");
    mark.close();
    return app.exec();
}
