#pragma once
// The entry points of the shell's own windows that other windows' menus open:
// statistics, user administration, export selection, about box, local record
// viewer and the start picture. Each runs its window modally (the splash
// excepted) on the program-wide store, settings and message sink.

#include "shell/LocalRecordTable.h"
#include "shell/ShellState.h"

#include <QString>

#include <functional>

class QWidget;

namespace shell {

class LocalStore;

// The statistics window for "upsum" (uploads) or "downsum" (downloads).
void showStatistics(QWidget* parent, const QString& statisticstr);

// The user administration window; without a logged-in user holding the
// checking right it first offers the local login that demands it.
void openUserAdministration(QWidget* parent);

// The export dialog's results, kept between showings as its public fields.
struct ExportDialogResult
{
    bool outputok = false;
    MarcSelection selection;
    QString outputlanguage;     // "GBK", "unicode(UCS-2)", "unicode(UTF-8)"
    bool deleteafter = false;
};
// Refuses to open (with a message) when nobody is logged in to the local store.
ExportDialogResult showExportSelection(QWidget* parent);

void showAbout(QWidget* parent);

// Both versions of a local store row side by side.
void showRecordComparison(QWidget* parent, const MarcRow& row);

// The start picture; when it closes it shows the main window, which
// mainWindow creates when there is none yet (a new MDIMainForm by default).
QWidget* showSplash(std::function<QWidget*()> mainWindow = {});

} // namespace shell
