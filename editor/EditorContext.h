#pragma once
// What every logic class of the cataloguing window works on: the window's
// state, the grid and tree models that show the record, the settings store
// (read at each use, never cached), the message sink, the editor colours and
// the clock that dates new records and the window's copy of the program's
// cataloguing services (CataloguingServices, editor/EditorServices.h).
// The context owns nothing; the window (or a test) owns all of it and keeps it
// alive while the logic runs.

#include "editing/GridColumns.h"
#include "editor/EditorServices.h"
#include "editor/EditorState.h"
#include "shell/ShellState.h"

#include <QDate>

#include <functional>

namespace platform {
class GridModel;
class KeyedTreeModel;
class MessageSink;
class SettingsStore;
}

namespace editor {

struct EditorContext
{
    EditorState& state;
    platform::GridModel& grid;
    platform::KeyedTreeModel& tree;
    platform::SettingsStore& settings;
    platform::MessageSink& messages;
    shell::EditorColours colours;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    CataloguingServices services;

    // The clipboard shared by every window of the program.
    editing::FieldClip& clipboard() const { return *services.clipboard; }
};

// Grid columns of the record grid (editing/GridColumns.h).
using editing::ColCaption;
using editing::ColCode;
using editing::ColContent;
using editing::ColIndicators;
using editing::ColMark;
using editing::ColStatus;
using editing::ColTag;
using editing::GridColumn;
using editing::GridColumnCount;

} // namespace editor
