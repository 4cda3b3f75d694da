#include "platform/gui/HelpLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

HelpLauncher::Opener& opener()
{
    static HelpLauncher::Opener current;
    return current;
}

QString& folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString HelpLauncher::helpFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

void HelpLauncher::setHelpFolder(const QString& folder)
{
    folderOverride() = folder;
}

QUrl HelpLauncher::pageUrl(const QString& page)
{
    const QString name = page.isEmpty() ? QStringLiteral("index.html") : page;
    return QUrl::fromLocalFile(QDir(helpFolder()).filePath(name));
}

bool HelpLauncher::show(const QString& page)
{
    const QUrl url = pageUrl(page);
    if (!QFileInfo(url.toLocalFile()).isFile())
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void HelpLauncher::setOpener(Opener replacement)
{
    opener() = std::move(replacement);
}

} // namespace platform
