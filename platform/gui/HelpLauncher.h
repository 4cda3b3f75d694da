#pragma once
// Opens the program's help: a page of the help folder shipped beside the
// program (<program folder>/help/), shown by the desktop's browser through
// QDesktopServices. No command line is ever built from a path. A window keeps
// the launcher it shows help with; a test gives the window one over a folder
// and an opener of its own, to see which page would open without starting
// anything.

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

class HelpLauncher
{
public:
    using Opener = std::function<bool(const QUrl& page)>;

    // The program's help: the folder beside the program, the desktop's browser.
    HelpLauncher() = default;
    // Pages of folder (empty: beside the program), opened by opener (empty: the desktop's).
    HelpLauncher(QString folder, Opener opener);

    // The address of a help page; an empty name is the help's index page.
    QUrl pageUrl(const QString& page = QString()) const;
    // Opens the page; false when it is not shipped or could not be opened.
    bool show(const QString& page = QString()) const;
    // The folder the pages are looked for in.
    QString helpFolder() const;

private:
    QString m_folder;
    Opener m_opener;
};

} // namespace platform
