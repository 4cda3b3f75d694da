#pragma once
// The update server's list "filenum": line 1 holds the lowest installed version
// the list can update (the text after its last TAB); every later line names a
// file, "name TAB field 2 TAB field 3 TAB version". A file is wanted when its
// version is above the installed one; a name listed twice keeps its later
// line. Names come from the server: each must be a plain relative path below
// the program folder, or the whole list is refused before anything is fetched.

#include <QByteArray>
#include <QList>
#include <QString>

namespace updater {

struct UpdateFileEntry
{
    QString name;     // as listed, "\" between folders
    QString relative; // the same with "/", checked to stay below the program folder
    QString field2;   // the file's SHA-256 (hex) when the list is signed
    QString field3;
    QString version;
};

struct UpdateFileList
{
    enum class Verdict {
        Newer,      // entries holds the wanted files
        UpToDate,   // no listed file is newer
        TooOld,     // the installed version is below line 1
        UnsafeName, // a wanted name would leave the program folder (detail names it)
        Unreadable, // empty or not text of the code page
    };
    Verdict verdict = Verdict::Unreadable;
    QString minimumVersion;
    QString newestVersion; // the installed version raised by every wanted line
    QList<UpdateFileEntry> entries;
    QString detail;
};

// The split of one line by the TAB rules: the version after the last TAB, the
// name before the first, fields 2 and 3 between. A line with one TAB has an
// empty name.
UpdateFileEntry splitListLine(const QString& line);

UpdateFileList parseUpdateList(const QByteArray& bytes, const QString& installedVersion);

} // namespace updater
