#pragma once
// The entry points of the shell's own windows that other windows' menus open:
// statistics, user administration, export selection, about box, local record
// viewer and the start picture. Each runs its window modally (the splash
// excepted) on the services, or the settings and sink, it is given.

#include "shell/LocalRecordTable.h"
#include "shell/ShellState.h"

#include <QString>

#include <functional>

class QWidget;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class LocalStore;
struct ProgramServices;

// The statistics window for "upsum" (uploads) or "downsum" (downloads).
void showStatistics(const ProgramServices& services, QWidget* parent, const QString& statisticstr);

// The user administration window; without a logged-in user holding the
// checking right it first offers the local login that demands it.
void openUserAdministration(const ProgramServices& services, QWidget* parent);

// The export dialog's results, kept between showings as its public fields.
struct ExportDialogResult
{
    bool outputok = false;
    MarcSelection selection;
    QString outputlanguage; // "GBK", "unicode(UCS-2)", "unicode(UTF-8)"
    bool deleteafter = false;
};
// Refuses to open (with a message) when nobody is logged in to the local
// store; the dialog works on the store, login and sink of services.
ExportDialogResult showExportSelection(const ProgramServices& services, QWidget* parent);

void showAbout(const ProgramServices& services, QWidget* parent);

// Both versions of a local store row side by side, on the given store and sink.
void showRecordComparison(QWidget* parent, const MarcRow& row, platform::SettingsStore& settings,
                          platform::MessageSink& messages);

// The start picture; when it closes it shows the main window, which
// mainWindow creates when there is none yet (by default a new MDIMainForm
// over the given window creators).
QWidget* showSplash(const WindowFactory& windows, std::function<QWidget*()> mainWindow = {});

} // namespace shell
