#pragma once
// The key commands of the editor windows, kept as data. Each window has one
// table; a row names a key, the modifiers held with it, the places of the
// window where it applies and the command it runs there. One lookup reads
// every table, so what tells the windows (and a window's places) apart is
// rows, never code: a key that runs different commands in two places is two
// rows.
//
// Keys are virtual key codes: a letter is its capital's code (65-90, the same
// value as the toolkit's letter key), 17 is Ctrl alone. Modifiers are the
// masks 1 Shift, 2 Ctrl, 4 Alt, compared whole (Ctrl+Shift+S is not Ctrl+S).
// Owns nothing; trusts the table it is given.

#include <QString>

#include <span>

namespace editing {

// Modifier masks as the key rules compare them.
namespace shiftmask {
enum Mask : int { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
}

// Where in a window a key arrives.
enum class KeyPlace : unsigned {
    Window = 1,     // a widget with no rows of its own (tree, tag and indicator boxes), first in line
    Grid = 2,       // the record grid with no cell editor open
    CellEditor = 4, // the grid's open cell editor
    ContentBox = 8, // the content box of the normal layout
};

constexpr unsigned operator|(KeyPlace a, KeyPlace b)
{
    return unsigned(a) | unsigned(b);
}
constexpr unsigned operator|(unsigned a, KeyPlace b)
{
    return a | unsigned(b);
}

struct KeyBinding
{
    int key;
    int modifiers;
    unsigned places; // KeyPlace bits
    const char* command;
};

// The command bound to key with exactly these modifiers in place; "" when no row binds it.
QString boundCommand(std::span<const KeyBinding> table, int key, int modifiers, KeyPlace place);

// The cataloguing window's table and the authority window's.
std::span<const KeyBinding> cataloguingKeys();
std::span<const KeyBinding> authorityKeys();

// What a Ctrl key no row binds does in a text editor: select all and copy pass
// and change nothing; paste, cut and undo change the text as typing does; Ctrl
// alone goes to the editor as a plain key; any other is dropped.
enum class CtrlTextKey { Passes, Edits, Alone, Dropped };
CtrlTextKey ctrlTextKey(int key);

} // namespace editing
