#pragma once
// The one translation between the toolkit's keys and the key codes and
// modifier masks the window's key rules are written in (the Windows virtual
// key codes: 8 Backspace, 13 Enter, 37-40 arrows, 46 Delete, 48-57 digits,
// 65-90 letters, 96-105 keypad digits, 112-123 function keys, 229 the input
// method; mask 1 Shift, 2 Ctrl, 4 Alt). The content box, the tag and
// indicator boxes and the grid's key handlers all read keys through it, so a
// rule written for one code means the same key everywhere.
//
// Committed input-method text counts as a typed key: it maps to code 229
// (ProcessKey) carrying its text, so editability checks, change marks and the
// authority lookup see it like any other typed key; so does a key that types a
// character without a code of its own. Owns nothing; trusts
// nothing about the event beyond what Qt reports.

#include "editing/KeyBindings.h"

#include <QString>
#include <Qt>

class QInputMethodEvent;
class QKeyEvent;

namespace editor {

namespace vk {
enum Code : int {
    None = 0,
    Back = 8,
    Tab = 9,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18, // Alt
    Escape = 27,
    Space = 32,
    Prior = 33,
    Next = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    Help = 47,
    Digit0 = 48,
    KeyA = 65,
    KeyC = 67,
    KeyD = 68,
    KeyE = 69,
    KeyF = 70,
    KeyP = 80,
    KeyS = 83,
    KeyT = 84,
    KeyV = 86,
    KeyX = 88,
    KeyZ = 90,
    Numpad0 = 96,
    F1 = 112,
    F12 = 123,
    ProcessKey = 229, // the input method's key
};
}

// Modifier masks as the key rules compare them: exactly one of these, or a
// combination (which the rules treat as "no modifier"). The windows' key
// tables are written in the same masks.
namespace shiftmask = editing::shiftmask;

// One key as the rules see it.
struct KeyStroke
{
    int code = vk::None; // virtual key code
    int shift = 0;       // modifier mask
    QString text;        // the character(s) it types; the commit text for code 229

    bool ctrlOnly() const { return shift == shiftmask::Ctrl; }
    bool altOnly() const { return shift == shiftmask::Alt; }
    bool typesText() const { return !text.isEmpty(); }
};

// The virtual key code of a Qt key (keypad digits by the keypad flag); 0 when
// the key has none. Shifted symbols map to their key on a US layout ("!" is 49).
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key of a virtual key code (Qt::Key_unknown when none).
Qt::Key qtKey(int code);
// The mask of the Shift, Ctrl and Alt modifiers (keypad and others ignored).
int shiftMaskOf(Qt::KeyboardModifiers modifiers);
// The Qt modifiers of a mask.
Qt::KeyboardModifiers modifiersOf(int mask);

KeyStroke keyStroke(const QKeyEvent& event);
// Committed text of an input-method event as a typed key (code 229); code 0
// when it commits nothing (pre-edit only).
KeyStroke keyStroke(const QInputMethodEvent& event);

// Whether code falls in one of the closed ranges [first, last] of a table.
struct KeyRange
{
    int first;
    int last;
};
bool inRanges(int code, std::initializer_list<KeyRange> ranges);

} // namespace editor
