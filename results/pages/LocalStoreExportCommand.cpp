#include "results/pages/LocalStoreExportCommand.h"

#include "results/local/LocalStoreExport.h"
#include "results/pages/BatchDialogs.h"
#include "results/present/PresentTexts.h"
#include "shell/ExportSelection.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellHelpers.h"

namespace results {

bool exportLocalStoreCommand(QWidget* window, shell::LocalStore& store,
                             platform::MessageSink& messages, const QString& downloadFolder)
{
    const shell::ExportDialogResult choice = shell::showExportSelection(window);
    if (!choice.outputok)
        return false;
    const QString suffix =
        shell::ExportSelection::fileSuffix(choice.selection, shell::charsetCode(choice.outputlanguage));
    const QString path = askExportFileName(window, downloadFolder,
                                           presenttexts::selectionExportFilter(suffix), QString());
    if (path.isEmpty())
        return false;
    return LocalStoreExport(store, messages)
        .exportlocalstore(choice.selection, choice.outputlanguage, choice.deleteafter, path)
        .written;
}

} // namespace results
