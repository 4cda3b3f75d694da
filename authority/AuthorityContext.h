#pragma once
// What the authority window's logic works on: the window's state, its grid and
// tree models, the settings store, the message sink and the program's row
// colours. The window makes one and keeps everything in it alive; tests make
// their own over plain models.

#include "authority/AuthorityState.h"

namespace platform {
class GridModel;
class KeyedTreeModel;
class MessageSink;
class SettingsStore;
}
namespace shell {
struct EditorColours;
}
namespace editing {
struct FieldClip;
}

namespace authority {

struct AuthorityContext
{
    AuthorityState& state;
    platform::GridModel& grid;
    platform::KeyedTreeModel& tree;
    platform::SettingsStore& settings;
    platform::MessageSink& messages;
    const shell::EditorColours& colours;
    // The program-wide field clipboard, shared with the cataloguing windows;
    // none in tests that copy nothing.
    editing::FieldClip* clipboard = nullptr;
};

// Grid columns.
enum GridColumn { ColMarker = 0, ColCaption = 1, ColTag = 2, ColIndicator = 3, ColCode = 4, ColContent = 5 };

} // namespace authority
