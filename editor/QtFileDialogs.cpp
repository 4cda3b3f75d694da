#include "editor/QtFileDialogs.h"

#include <QFileDialog>

namespace editor {

QString QtFileDialogs::nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts.at(i).trimmed() + QStringLiteral(" (") + parts.at(i + 1).trimmed() + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

QString QtFileDialogs::askFile(QWidget* parent, const FileRequest& request)
{
    QString start = request.folder;
    if (!request.proposedName.isEmpty())
        start = request.proposedName;
    const QString filters = nameFilters(request.filter);
    // The window checks a chosen name itself and asks again, so no overwrite question here.
    return request.save
        ? QFileDialog::getSaveFileName(parent, request.title, start, filters, nullptr,
                                       QFileDialog::DontConfirmOverwrite)
        : QFileDialog::getOpenFileName(parent, request.title, start, filters);
}

FileDialogs& fileDialogs()
{
    static QtFileDialogs toolkit;
    FileDialogs* installed = installedFileDialogs();
    return installed ? *installed : toolkit;
}

} // namespace editor
