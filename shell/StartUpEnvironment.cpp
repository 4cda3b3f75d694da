/*
 * Describes the environment of a normal program run: folders, version, and the splash and first
 * search window switched on.
 */
#include "shell/StartUpEnvironment.h"

#include <QCoreApplication>
#include <QDir>

namespace shell {

// Adds no second slash, but turns an empty folder into "/", the root.
QString withTrailingSlash(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

StartUpEnvironment StartUpEnvironment::forRunningProgram()
{
    StartUpEnvironment env;
    env.programFolder = withTrailingSlash(QCoreApplication::applicationDirPath());
    // Unset and empty count alike: with the home folder /home/x the data folder becomes
    // "/home/x/.local/share/quillon/". Nothing is created on disk here.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    env.userDataFolder = withTrailingSlash(dataHome + QStringLiteral("/quillon"));
    env.showSplash = true;
    env.openFirstSearchWindowWhenShown = true;
    env.version = QVersionNumber(QUILLON_VERSION_MAJOR, QUILLON_VERSION_MINOR, QUILLON_VERSION_PATCH);
    return env;
}

} // namespace shell
