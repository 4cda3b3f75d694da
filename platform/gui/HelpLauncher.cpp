/*
 * Turns a page name into a file address under the help folder and hands it to the opener it was
 * given, or else to the desktop.
 */
#include "platform/gui/HelpLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace platform {

HelpLauncher::HelpLauncher(QString folder, Opener opener)
    : m_folder(std::move(folder)), m_opener(std::move(opener))
{
}

QString HelpLauncher::helpFolder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

QUrl HelpLauncher::pageUrl(const QString& page) const
{
    const QString name = page.isEmpty() ? QStringLiteral("index.html") : page;
    return QUrl::fromLocalFile(QDir(helpFolder()).filePath(name));
}

bool HelpLauncher::show(const QString& page) const
{
    const QUrl url = pageUrl(page);
    // A missing file or a folder of that name ends here, so no opener sees an address without a
    // page.
    if (!QFileInfo(url.toLocalFile()).isFile())
        return false;
    if (m_opener)
        return m_opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace platform
