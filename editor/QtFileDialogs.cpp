/*
 * Turns the window's bar-separated filters into Qt name filters, runs the open or save dialog and
 * returns the path. Qt writes the filter the user picked back into a variable, and a save uses it
 * to complete a name without an extension. A cancelled dialog gives an empty path, which passes
 * through unchanged.
 */
#include "editor/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace editor {

QStringList QtFileDialogs::nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Labels and patterns come in pairs; the i + 1 bound drops a last label that has no pattern.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts.at(i).trimmed();
        const QString pattern = parts.at(i + 1).trimmed();
        const QString shown = QStringLiteral("(") + pattern + QLatin1Char(')');
        // The dialog shows the pattern after the label; many labels carry it already.
        filters << (label.endsWith(shown) ? label.chopped(shown.size()).trimmed() : label) + QLatin1Char(' ')
                       + shown;
    }
    return filters;
}

QString QtFileDialogs::withFilterExtension(const QString& path, const QString& nameFilter)
{
    // Matches a single pattern only: "(*.usl.txt)" yields ".usl.txt", while "(*.*)" or two
    // patterns in one pair of brackets yield nothing and leave the path alone.
    static const QRegularExpression patternOf(QStringLiteral("\\(\\*(\\.[^()*\\s]+)\\)\\s*$"));
    const QRegularExpressionMatch match = patternOf.match(nameFilter);
    // Any dot in the file name counts as an extension, so "vol.1" stays as typed; dots in folder
    // names do not count.
    if (path.isEmpty() || !match.hasMatch() || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + match.captured(1);
}

QString QtFileDialogs::askFile(QWidget* parent, const FileRequest& request)
{
    QString start = request.folder;
    if (!request.proposedName.isEmpty())
        start = request.proposedName;
    const QStringList filters = nameFilters(request.filter);
    // An index outside the list falls back to the first filter, or to an empty string when there
    // are none.
    QString chosen = filters.value(request.filterIndex, filters.value(0));
    const QString joined = filters.join(QStringLiteral(";;"));
    if (!request.save)
        return QFileDialog::getOpenFileName(parent, request.title, start, joined, &chosen);
    // The window checks a chosen name itself and asks again, so no overwrite question here.
    const QString path = QFileDialog::getSaveFileName(parent, request.title, start, joined, &chosen,
                                                      QFileDialog::DontConfirmOverwrite);
    return withFilterExtension(path, chosen);
}

FileDialogs& fileDialogs(FileDialogs* chosen)
{
    static QtFileDialogs toolkit; // keeps nothing between dialogs
    return chosen ? *chosen : toolkit;
}

} // namespace editor
