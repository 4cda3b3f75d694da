/*
 * Turns the bytes of an update list into a verdict and, when it is Newer, the entries to install.
 * The first line gives the lowest version that may use the list; later lines each describe one
 * file. Lines not newer than the installed version are skipped before their name is checked. The
 * parser's results all leave through verdict(), which drops the entries unless the verdict is
 * Newer.
 */
#include "updater/UpdateFileList.h"

#include "platform/core/CodePage.h"
#include "platform/net/UpdateInstaller.h"
#include "updater/UpdateVersion.h"

#include <QStringList>

namespace updater {

UpdateFileEntry splitListLine(const QString& line)
{
    UpdateFileEntry entry;
    // The line is cut from both ends, so extra tabs stay in field3: "a\tb\tc\td\t2" gives name
    // "a", field2 "b", field3 "c\td" and version "2". Without a tab the whole line is the version.
    const qsizetype lastTab = line.lastIndexOf(QLatin1Char('\t'));
    entry.version = line.mid(lastTab + 1).trimmed();
    if (lastTab < 0)
        return entry;
    const QString rest = line.left(lastTab);
    const qsizetype firstTab = rest.indexOf(QLatin1Char('\t'));
    if (firstTab < 0)
        return entry;
    entry.name = rest.left(firstTab).trimmed();
    const QString fields = rest.mid(firstTab + 1);
    const qsizetype secondTab = fields.indexOf(QLatin1Char('\t'));
    entry.field2 = (secondTab < 0 ? fields : fields.left(secondTab)).trimmed();
    entry.field3 = secondTab < 0 ? QString() : fields.mid(secondTab + 1).trimmed();
    return entry;
}

namespace {

void upsert(QList<UpdateFileEntry>& entries, const UpdateFileEntry& entry)
{
    // A repeated name replaces the earlier entry in place: the later line wins, but keeps the
    // first one's position.
    for (UpdateFileEntry& existing : entries) {
        if (existing.name == entry.name) {
            existing = entry;
            return;
        }
    }
    entries.append(entry);
}

UpdateFileList verdict(UpdateFileList list, UpdateFileList::Verdict v, const QString& detail = {})
{
    list.verdict = v;
    list.detail = detail;
    if (v != UpdateFileList::Verdict::Newer)
        list.entries.clear();
    return list;
}

} // namespace

UpdateFileList parseUpdateList(const QByteArray& bytes, const QString& installedVersion)
{
    UpdateFileList list;
    // Starting from the installed version gives early verdicts a value too.
    list.newestVersion = installedVersion;
    QString text;
    if (bytes.isEmpty() || !platform::multiByteToWide(platform::ansiCodePage(), bytes, &text))
        return verdict(list, UpdateFileList::Verdict::Unreadable, QStringLiteral("the list is no text"));

    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    list.minimumVersion = splitListLine(lines.value(0)).version;
    if (compareVersions(installedVersion, list.minimumVersion) < 0)
        return verdict(list, UpdateFileList::Verdict::TooOld);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        UpdateFileEntry entry = splitListLine(lines[i]);
        if (compareVersions(installedVersion, entry.version) >= 0)
            continue;
        QString why;
        entry.relative = platform::UpdateInstaller::relativePath(entry.name, &why);
        if (entry.relative.isEmpty())
            return verdict(list, UpdateFileList::Verdict::UnsafeName,
                           QStringLiteral("line %1: \"%2\" %3").arg(i + 1).arg(entry.name, why));
        upsert(list.entries, entry);
        if (compareVersions(entry.version, list.newestVersion) > 0)
            list.newestVersion = entry.version;
    }
    if (list.entries.isEmpty())
        return verdict(list, UpdateFileList::Verdict::UpToDate);
    return verdict(list, UpdateFileList::Verdict::Newer);
}

} // namespace updater
