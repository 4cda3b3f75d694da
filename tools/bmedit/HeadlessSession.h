#pragma once
// bmedit --headless: the script's commands on one window's logic without
// widgets (EditorState, the grid and tree models, the editing engine, the
// cell cycle and the grid's keys on a HeadlessGrid), opened as the window
// opens them (the record's kind from the file name, a handed-over record's
// from its format) and numbered for "window N" in the order opened. Commands
// that need widgets (shot, focus on a box) print "not available".

#include "record/colfield.h"

#include <QDate>
#include <QString>

class QTextStream;

namespace platform {
class SettingsStore;
}

namespace shell {
struct EditorColours;
}

namespace bmedit {

// The first record of an ISO 2709 file, its character set by the extension
// (…u UCS-2, …f UTF-8, else GBK); null when none can be read.
ColfieldPtr firstRecord(const QString& path, const QString& format);

// Runs the script on stdin; colours are the row colours the windows' grids use.
int runHeadless(platform::SettingsStore& store, const shell::EditorColours& colours, const QDate& today,
                QTextStream& out);

} // namespace bmedit
