#pragma once
// The search window's "export the local store" command (mnuoutputdata): the
// export dialog's selection, the save dialog offering only the file type of
// that selection and set, and the export itself (LocalStoreExport, which
// appends only to a file of the same set and deletes only what it wrote),
// run with a progress window that can cancel it. Owns nothing.

#include <QString>

class QWidget;

namespace platform {
class MessageSink;
}

namespace shell {
class LocalStore;
struct ExportDialogResult;
struct ProgramServices;
} // namespace shell

namespace results {

// On the services' local store, login and sink. False when the dialog was
// cancelled or nothing was written.
bool exportLocalStoreCommand(QWidget* window, const shell::ProgramServices& services,
                             const QString& downloadFolder);

// The export of what the dialogs chose, with the window's progress box; the
// box is gone before the closing message ("共导出N记录", a cancel, a failure).
bool exportLocalStoreWithProgress(QWidget* window, shell::LocalStore& store, platform::MessageSink& messages,
                                  const shell::ExportDialogResult& choice, const QString& path);

} // namespace results
