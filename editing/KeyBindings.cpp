#include "editing/KeyBindings.h"

#include <algorithm>

namespace editing {

namespace {

constexpr int kCtrlAlone = 17;

using enum KeyPlace;

// The cataloguing window. Its own handler takes a key first everywhere but in
// the grid; the content box's rows answer the keys that reach it (held keys).
// In an open cell editor Ctrl+A and Ctrl+Z are the editor's select all and undo,
// and Ctrl+E is not offered. Ctrl+F names the toolbar's button from the window.
constexpr KeyBinding kCataloguing[] = {
    {'D', shiftmask::Ctrl, Window | Grid | CellEditor | ContentBox, "pop_delete"},
    {'A', shiftmask::Ctrl, Window | Grid | ContentBox, "pop_addzd"},
    {'Z', shiftmask::Ctrl, Window | Grid | ContentBox, "pop_addsubzd"},
    {'S', shiftmask::Ctrl, Window | Grid | CellEditor | ContentBox, "mnusaveas1"},
    {'T', shiftmask::Ctrl, Window | Grid | CellEditor | ContentBox, "mnuSubmit"},
    {'F', shiftmask::Ctrl, unsigned(Window), "tool:USubmit"},
    {'F', shiftmask::Ctrl, Grid | CellEditor | ContentBox, "USubmit"},
    {'P', shiftmask::Ctrl, Window | Grid | CellEditor, "mnupy"},
    {'E', shiftmask::Ctrl, unsigned(Grid), "pop_edit"},
};

// The authority window. Its handler serves the grid and every box but the open
// cell editor and an editable content box, which share rows of their own: there
// Ctrl+S saves and Ctrl+Z adds a subfield, where the window adds one with Ctrl+S
// and submits with Ctrl+M.
constexpr KeyBinding kAuthority[] = {
    {'D', shiftmask::Ctrl, Window | CellEditor | ContentBox, "pop_delete"},
    {'A', shiftmask::Ctrl, Window | CellEditor | ContentBox, "pop_addzd"},
    {'S', shiftmask::Ctrl, unsigned(Window), "pop_addsubzd"},
    {'M', shiftmask::Ctrl, unsigned(Window), "mnuSubmit"},
    {'Z', shiftmask::Ctrl, CellEditor | ContentBox, "pop_addsubzd"},
    {'S', shiftmask::Ctrl, CellEditor | ContentBox, "mnuFileSave"},
    {'T', shiftmask::Ctrl, CellEditor | ContentBox, "mnuSubmit"},
};

} // namespace

QString boundCommand(std::span<const KeyBinding> table, int key, int modifiers, KeyPlace place)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const KeyBinding& row) {
        return row.key == key && row.modifiers == modifiers && (row.places & unsigned(place)) != 0;
    });
    return it == table.end() ? QString() : QLatin1String(it->command);
}

std::span<const KeyBinding> cataloguingKeys()
{
    return kCataloguing;
}

std::span<const KeyBinding> authorityKeys()
{
    return kAuthority;
}

CtrlTextKey ctrlTextKey(int key)
{
    switch (key) {
    case 'A':
    case 'C': return CtrlTextKey::Passes;
    case 'V':
    case 'X':
    case 'Z': return CtrlTextKey::Edits;
    case kCtrlAlone: return CtrlTextKey::Alone;
    default: return CtrlTextKey::Dropped;
    }
}

} // namespace editing
