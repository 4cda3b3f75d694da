/*
 * Collects the user's choices in two dialogs and then runs the export under a progress box. The
 * second function needs no dialog of its own, so it can also run with choices made elsewhere. A
 * cancel in either dialog returns before the store is read or a file is touched.
 */
#include "results/pages/LocalStoreExportCommand.h"

#include "results/local/LocalStoreExport.h"
#include "results/pages/BatchDialogs.h"
#include "results/pages/LocalWorkProgress.h"
#include "results/present/PresentTexts.h"
#include "shell/ExportSelection.h"
#include "shell/ProgramServices.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellHelpers.h"

#include <QDir>

namespace results {

bool exportLocalStoreCommand(QWidget* window, const shell::ProgramServices& services,
                             const QString& downloadFolder)
{
    const shell::ExportDialogResult choice = shell::showExportSelection(services, window);
    if (!choice.outputok)
        return false;
    const QString suffix = shell::ExportSelection::fileSuffix(choice.selection,
                                                              shell::charsetCode(choice.outputlanguage));
    // mkpath makes missing parent folders too and does nothing when the folder is there, so the
    // save dialog has a folder to start in.
    QDir().mkpath(downloadFolder);
    const QString path = askExportFileName(window, downloadFolder, presenttexts::selectionExportFilter(suffix),
                                           QString());
    if (path.isEmpty())
        return false;
    return exportLocalStoreWithProgress(window, services.store, services.messages, choice, path);
}

bool exportLocalStoreWithProgress(QWidget* window, shell::LocalStore& store, platform::MessageSink& messages,
                                  const shell::ExportDialogResult& choice, const QString& path)
{
    // Long work: the window shows how far it is and offers to cancel.
    LocalWorkProgress progress(window);
    // This callback and the closing one below hold the box by reference, so neither may be kept
    // beyond this call.
    const auto step = [&progress](int done, int total) {
        return progress.step(QStringLiteral("正在导出临时库记录……"), done, total);
    };
    // The closing callback deletes the box early; the destructor's own close then finds a null
    // QPointer and does nothing.
    return LocalStoreExport(store, messages)
        .exportlocalstore(choice.selection, choice.outputlanguage, choice.deleteafter, path, step,
                          [&progress] { progress.close(); })
        .written;
}

} // namespace results
