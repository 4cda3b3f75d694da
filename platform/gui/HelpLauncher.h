#pragma once
// Opens the program's help: a page of the help folder shipped beside the
// program (<program folder>/help/), shown by the desktop's browser through
// QDesktopServices. No command line is ever built from a path. Tests replace
// the opener to see which page would open without starting anything.

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

class HelpLauncher
{
public:
    using Opener = std::function<bool(const QUrl& page)>;

    // The address of a help page; an empty name is the help's index page.
    static QUrl pageUrl(const QString& page = QString());
    // Opens the page; false when it is not shipped or could not be opened.
    static bool show(const QString& page = QString());
    // Replaces the opener; an empty one restores the desktop's.
    static void setOpener(Opener opener);
    // The folder the pages are looked for in (default: beside the program).
    static void setHelpFolder(const QString& folder);
    static QString helpFolder();
};

} // namespace platform
