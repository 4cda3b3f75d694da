// online: brings the installation in its own folder up to date from the
// update server the settings name. With --unattended it runs without a window
// and prints its statuses and messages, for tests and diagnosis.

#include "platform/core/SettingsStore.h"
#include "platform/gui/QtMessageSink.h"
#include "platform/gui/QtTranslations.h"
#include "platform/net/SingleInstance.h"
#include "updater/ClientControl.h"
#include "updater/UpdaterProgram.h"
#include "updater/frmftp.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstring>
#include <memory>

namespace {

bool unattended(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unattended") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quiet = unattended(argc, argv);
    std::unique_ptr<QCoreApplication> app = quiet ? std::make_unique<QCoreApplication>(argc, argv)
                                                  : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("online"));
    platform::installQtTranslations();
    const QString programFolder = QCoreApplication::applicationDirPath();
    updater::InstanceClientControl client(platform::SingleInstance::defaultName(),
                                          platform::SingleInstance::defaultFolder());
    if (quiet)
        return updater::exitCodeFor(updater::runUnattended(platform::settings(), programFolder, client));

    platform::installProgramIcon(programFolder);
    platform::QtMessageSink messages;
    updater::frmftp window(platform::settings(), messages, programFolder, client);
    window.show();
    window.exec();
    return updater::exitCodeFor(window.outcome());
}
